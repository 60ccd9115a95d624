/*
 * Holds the temp-directory prefix; WorkFolder joins it with hds_tmp by plain concatenation.
 */
#include "app/temp_dir.h"

std::string TempDir;

std::string WorkFolder() { return TempDir + "hds_tmp"; }
