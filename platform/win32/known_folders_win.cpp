#include "platform/known_folders.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Indexed by KnownFolder; -1 for the folders that have calls of their own.
constexpr int kCsidls[] = {
    CSIDL_PERSONAL,
    CSIDL_FAVORITES,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_FONTS,
    CSIDL_STARTMENU,
    CSIDL_PROGRAMS,
    CSIDL_STARTUP,
    CSIDL_APPDATA,
    -1,
    -1,
    -1,
};
static_assert(std::size(kCsidls) == static_cast<size_t>(KnownFolder::kTemp) + 1);

std::string WithoutTrailingSeparator(std::string path) {
  // "C:\" keeps its separator: without it, it would name the drive's
  // current folder.
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string SystemFolder(UINT(WINAPI* call)(LPSTR, UINT)) {
  char buffer[MAX_PATH];
  const UINT length = call(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(buffer, length);
}

// The system's temporary folder is already the user's own (see docs/behaviour.md).
std::string TempFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  return WithoutTrailingSeparator(std::string(buffer, length));
}

}  // namespace

std::string GetKnownFolder(KnownFolder folder) {
  if (folder == KnownFolder::kTemp) return TempFolder();
  std::string path;
  if (folder == KnownFolder::kSystemRoot) {
    path = SystemFolder(GetWindowsDirectoryA);
  } else if (folder == KnownFolder::kSystemPrograms) {
    path = SystemFolder(GetSystemDirectoryA);
  } else {
    char buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, buffer, kCsidls[static_cast<size_t>(folder)], FALSE))
      return {};
    path = buffer;
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return {};
  return WithoutTrailingSeparator(path);
}

std::string GetDownloadFolder() {
  // The profile's Downloads folder, as Explorer names it on every version.
  char profile[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, profile, CSIDL_PROFILE, FALSE) || profile[0] == '\0')
    return {};
  return WithoutTrailingSeparator(profile) + "\\Downloads";
}

std::string GetStateFolder(const std::string& name) {
  char local[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, local, CSIDL_LOCAL_APPDATA, FALSE) || local[0] == '\0')
    return {};
  return WithoutTrailingSeparator(local) + "\\" + name;
}

}  // namespace platform
