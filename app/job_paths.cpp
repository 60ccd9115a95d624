/*
 * Builds a JobPaths from the looked-up temporary folder.
 */
#include "app/job_paths.h"

#include "util/folder_lookup.h"

JobPaths JobPaths::Find() { return JobPaths(GetSpecialFolder(kFolderTemp)); }
