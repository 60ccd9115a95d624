/*
 * Maps the numeric folder codes to the platform's known folders through a fixed table, and
 * forwards the download, state and display-path calls unchanged. Special-folder paths get a
 * trailing backslash here unless the platform path already ends in one.
 */
#include "util/folder_lookup.h"

#include "platform/display_path.h"
#include "platform/known_folders.h"
#include "util/ansi_scan.h"

namespace {

struct FolderSource {
  int code;
  platform::KnownFolder folder;
};

// Searched in order by code; a code missing from the table gives empty text.
constexpr FolderSource kFolderSources[] = {
    {kFolderDocuments, platform::KnownFolder::kDocuments},
    {kFolderFavorites, platform::KnownFolder::kFavorites},
    {kFolderDesktop, platform::KnownFolder::kDesktop},
    {kFolderFonts, platform::KnownFolder::kFonts},
    {kFolderStartMenu, platform::KnownFolder::kStartMenu},
    {kFolderPrograms, platform::KnownFolder::kPrograms},
    {kFolderStartup, platform::KnownFolder::kStartup},
    {kFolderAppData, platform::KnownFolder::kAppData},
    {kFolderWindows, platform::KnownFolder::kSystemRoot},
    {kFolderSystem, platform::KnownFolder::kSystemPrograms},
    {kFolderTemp, platform::KnownFolder::kTemp},
};

}  // namespace

std::string GetDownloadFolder() { return platform::GetDownloadFolder(); }

std::string GetStateFolder(const std::string& name) { return platform::GetStateFolder(name); }

std::string ToDisplayPath(const std::string& path) { return platform::ToDisplayPath(path); }

std::string GetSpecialFolder(int folder_code) {
  for (const FolderSource& source : kFolderSources) {
    if (source.code != folder_code) continue;
    // An empty result from the platform stays empty, which the header treats as a failed lookup.
    std::string path = platform::GetKnownFolder(source.folder);
    // A path that ends in a double-byte character whose second byte is 0x5C
    // still needs its separator, or the folder's name would run into what
    // follows it.
    if (!path.empty() && !util::EndsWithBackslash(path)) path.push_back('\\');
    return path;
  }
  return {};
}
