#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/known_folders.h"
#include "platform/linux/native_path.h"
#include "platform/linux/private_folder.h"
#include "platform/linux/unique_fd.h"

namespace platform {
namespace {

std::string Home() {
  const char* home = getenv("HOME");
  return home != nullptr ? home : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string XdgBase(const char* variable, const char* fallback) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return Home() + fallback;
}

// A folder named in user-dirs.dirs (XDG_DESKTOP_DIR="$HOME/Desktop"), or the
// fallback below the home folder when the file does not name it.
std::string XdgUserDir(const std::string& key, const char* fallback) {
  std::ifstream file(XdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(key + "=\"", 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
    if (value.rfind("$HOME", 0) == 0) return Home() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return Home() + fallback;
}

enum class Source { kNone, kUserDir, kXdgBase, kFixed };

struct FolderRule {
  Source source;
  const char* key;       // the XDG variable, or the fixed path
  const char* fallback;  // below the home folder, when the variable is not set
  const char* below;     // appended to the folder found
};

// Indexed by KnownFolder. The documents and the desktop come from the XDG
// user folders, the rest from the XDG base folders or fixed places. There is
// no counterpart of the favourites, and the menu has no separate programs
// folder, so kPrograms is the menu's folder again.
constexpr FolderRule kFolderRules[] = {
    {Source::kUserDir, "XDG_DOCUMENTS_DIR", "/Documents", ""},
    {Source::kNone, "", "", ""},
    {Source::kUserDir, "XDG_DESKTOP_DIR", "/Desktop", ""},
    {Source::kXdgBase, "XDG_DATA_HOME", "/.local/share", "/fonts"},
    {Source::kXdgBase, "XDG_DATA_HOME", "/.local/share", "/applications"},
    {Source::kXdgBase, "XDG_DATA_HOME", "/.local/share", "/applications"},
    {Source::kXdgBase, "XDG_CONFIG_HOME", "/.config", "/autostart"},
    {Source::kXdgBase, "XDG_DATA_HOME", "/.local/share", ""},
    {Source::kFixed, "/usr", "", ""},
    {Source::kFixed, "/usr/bin", "", ""},
    {Source::kNone, "", "", ""},  // kTemp has its own rule
};
static_assert(std::size(kFolderRules) == static_cast<size_t>(KnownFolder::kTemp) + 1);

std::string NativeFolder(KnownFolder folder) {
  const FolderRule& rule = kFolderRules[static_cast<size_t>(folder)];
  switch (rule.source) {
    case Source::kUserDir:
      return XdgUserDir(rule.key, rule.fallback) + rule.below;
    case Source::kXdgBase:
      return XdgBase(rule.key, rule.fallback) + rule.below;
    case Source::kFixed:
      return rule.key;
    case Source::kNone:
      break;
  }
  return {};
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// Opening the folder without following links and checking the open folder
// leaves no window in which a planted link could be swapped in.
bool MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || st.st_uid != geteuid()) return false;
  // A narrower mode comes from the umask and is widened to 0700; a folder
  // that others could enter or write to may hold their files, and is refused.
  if ((st.st_mode & 07777) == 0700) return true;
  return (st.st_mode & 07077) == 0 && fchmod(fd.get(), 0700) == 0;
}

std::string GetKnownFolder(KnownFolder folder) {
  if (folder == KnownFolder::kTemp) return GetTempFolder();
  std::string native = NativeFolder(folder);
  struct stat st;
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return FromNativePath(WithoutTrailingSlashes(native));
}

// A folder of the user's that no one else may write to: nobody can plant a
// file or a link in it.
static bool IsClosedToOthers(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0022) == 0;
}

std::string GetDownloadFolder() {
  if (Home().empty()) return {};
  std::string native = XdgUserDir("XDG_DOWNLOAD_DIR", "/Downloads");
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) native = Home() + "/Downloads";
  return FromNativePath(WithoutTrailingSlashes(native));
}

std::string GetStateFolder(const std::string& name) {
  const char* value = getenv("XDG_STATE_HOME");
  if ((value == nullptr || value[0] != '/') && Home().empty()) return {};
  std::string folder = name;
  for (char& c : folder)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return FromNativePath(WithoutTrailingSlashes(XdgBase("XDG_STATE_HOME", "/.local/state")) + "/" +
                        folder);
}

std::string GetTempFolder() {
  // TMPDIR is used as it is only when it is private; a shared one (such as
  // /tmp itself) gets a private folder of the user's inside it.
  // A TMPDIR that names no folder is passed over for the private folder in
  // /tmp, rather than leaving no temporary folder at all.
  std::string base = "/tmp";
  const char* tmpdir = getenv("TMPDIR");
  struct stat st;
  if (tmpdir != nullptr && tmpdir[0] != '\0' && stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode)) {
    base = WithoutTrailingSlashes(tmpdir);
    if (IsClosedToOthers(base)) return FromNativePath(base);
  }
  std::string private_folder = base + "/temp-" + std::to_string(geteuid());
  if (!MakePrivateFolder(private_folder)) return {};
  return FromNativePath(private_folder);
}

}  // namespace platform
