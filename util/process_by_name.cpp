// Placeholder until the process operations land.
#include "util/process_by_name.h"

std::uint32_t FindProcessIdByName(const std::string&, bool) { return 0; }
bool IsProcessRunning(const std::string&, bool) { return false; }
bool TerminateProcessByName(const std::string&, bool) { return false; }
bool TerminateProcessByName() { return false; }
