/*
 * Sets a process environment variable to a folder path, in ANSI form.
 */
#include "platform/environment.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool SetEnvironmentFolder(const std::string& name, const std::string& folder) {
  return SetEnvironmentVariableA(name.c_str(), folder.c_str()) != FALSE;
}

}  // namespace platform
