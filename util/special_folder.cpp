// Placeholder until the launch operations land.
#include "util/special_folder.h"

std::string GetSpecialFolder(int) { return {}; }
