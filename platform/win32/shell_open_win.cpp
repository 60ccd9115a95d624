#include "platform/shell_open.h"
#include "platform/win32/windows_api.h"

namespace platform {

void ShellOpen(std::string_view verb, const std::string& target, const std::string& parameters,
               const std::string& directory, ShowCommand show) {
  const std::string verb_text(verb);
  // The shell's result is not looked at: every caller ignores a failure.
  ShellExecuteA(nullptr, verb_text.empty() ? nullptr : verb_text.c_str(), target.c_str(),
                parameters.empty() ? nullptr : parameters.c_str(),
                directory.empty() ? nullptr : directory.c_str(), show);
}

}  // namespace platform
