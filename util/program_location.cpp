// Placeholder until the launch operations land.
#include "util/program_location.h"

void InitProgramLocation() {}
std::string GetRunDirectory() { return {}; }
std::string GetExecutableName() { return {}; }
void SplitProgramPath(const std::string& path, std::string& run_dir, std::string& exe_name) {
  run_dir.clear();
  exe_name = path;
}
