#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/known_folders.h"
#include "platform/linux/native_path.h"
#include "platform/linux/private_folder.h"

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

}  // namespace

std::string GetKnownFolder(KnownFolder folder) {
  if (folder == KnownFolder::kTemp) return GetTempFolder();
  std::string native = NativeFolder(folder);
  struct stat st;
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return FromNativePath(WithoutTrailingSlashes(native));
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

}  // namespace platform
