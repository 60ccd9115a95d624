#pragma once

#include <string>

// FolderCode: 1 documents, 2 favourites, 3 desktop, 4 fonts, 5 start menu,
// 6 start menu programs, 7 startup, 8 application data, 9 the system's own
// folder, 10 the system folder, 11 the temporary folder.
enum FolderCode : int {
  kFolderDocuments = 1,
  kFolderFavorites = 2,
  kFolderDesktop = 3,
  kFolderFonts = 4,
  kFolderStartMenu = 5,
  kFolderPrograms = 6,
  kFolderStartup = 7,
  kFolderAppData = 8,
  kFolderWindows = 9,
  kFolderSystem = 10,
  kFolderTemp = 11,
};

// The folder's path ending in exactly one backslash, or empty text for an
// unknown code or a failed lookup.
std::string GetSpecialFolder(int folder_code);

// The user's download folder, without a trailing backslash; it may not exist
// yet. Empty text when it is not known.
std::string GetDownloadFolder();

// The folder where the program `name` keeps what must outlive a reboot for
// the user (it may not exist yet), without a trailing backslash; empty text
// when it is not known.
std::string GetStateFolder(const std::string& name);

// A path as the user of this system writes it, for the texts that name one.
std::string ToDisplayPath(const std::string& path);
