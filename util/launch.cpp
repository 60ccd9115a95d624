// Placeholder until the launch operations land.
#include "util/launch.h"

bool RunCommandLine(const std::string&, bool, std::optional<int>) { return false; }
void ShellExecuteOperation(std::optional<int>, const std::string&, std::optional<std::string>,
                           std::optional<std::string>, std::optional<int>) {}
void OpenWebAddress(const std::string&) {}
