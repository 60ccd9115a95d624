/*
 * Reads the running program's path from the /proc/self/exe link and changes the current folder,
 * converting paths to and from native form.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/linux/native_path.h"
#include "platform/program_file.h"

namespace platform {

std::string GetNativeProgramFilePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // A link that fills the whole buffer may be cut short, so it is refused.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
  return std::string(buffer, n);
}

std::string GetProgramFilePath() {
  std::string native = GetNativeProgramFilePath();
  return native.empty() ? std::string() : FromNativePath(native);
}

bool SetCurrentFolder(const std::string& folder) {
  const std::optional<std::string> native = ToNativePath(folder);
  return !folder.empty() && native && chdir(native->c_str()) == 0;
}

}  // namespace platform
