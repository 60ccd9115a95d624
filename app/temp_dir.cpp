#include "app/temp_dir.h"

std::string TempDir;
