#pragma once

#include <string>

// The user's and the system's well-known folders, as Windows-form ANSI paths
// without a trailing separator. Empty text when the folder is not there.
namespace platform {

// Each OS maps these to its own folders; one without a counterpart is always
// empty text.
enum class KnownFolder {
  kDocuments,       // the user's documents
  kFavorites,       // the user's favourites
  kDesktop,         // the user's desktop
  kFonts,           // the user's fonts
  kStartMenu,       // the user's menu entries
  kPrograms,        // the user's program entries in the menu
  kStartup,         // what starts when the user logs in
  kAppData,         // the programs' data of the user
  kSystemRoot,      // the installed system
  kSystemPrograms,  // the system's programs
  kTemp,            // the user's temporary folder (see below)
};

// The folder's path when it exists as a folder; otherwise empty text.
// kTemp is never a folder that other users may write to, where they could
// plant files or links for the program to trip over (see
// docs/behaviour.md); empty text when no such folder can be had.
std::string GetKnownFolder(KnownFolder folder);

// The user's download folder, which may not exist yet; empty text when the
// user's home is not known. A folder that the user's settings name is taken
// only while it exists.
std::string GetDownloadFolder();

// The folder where the program `name` keeps what must outlive a reboot for
// the user: $XDG_STATE_HOME/<name in small letters> (else
// ~/.local/state/<name ...>), or %LOCALAPPDATA%\<name>. It may not exist
// yet; empty text when the user's folders are not known.
std::string GetStateFolder(const std::string& name);

}  // namespace platform
