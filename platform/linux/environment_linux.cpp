/*
 * Sets an environment variable to a folder in native form; false when the path has none or setenv
 * fails.
 */
#include <cstdlib>

#include "platform/environment.h"
#include "platform/linux/native_path.h"

namespace platform {

bool SetEnvironmentFolder(const std::string& name, const std::string& folder) {
  const std::optional<std::string> native = ToNativePath(folder);
  return native && setenv(name.c_str(), native->c_str(), /*overwrite=*/1) == 0;
}

}  // namespace platform
