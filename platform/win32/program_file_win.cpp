#include "platform/program_file.h"
#include "platform/win32/windows_api.h"

namespace platform {

std::string GetProgramFilePath() {
  // The buffer grows until the whole path fits: a path cut short would name
  // another folder.
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return buffer.substr(0, length);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentFolder(const std::string& folder) {
  if (folder.empty()) return false;
  return SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

}  // namespace platform
