#pragma once

#include <string>

// The user's and the system's well-known folders, as Windows-form ANSI paths
// without a trailing separator. Empty text when the folder is not there.
namespace platform {

enum class KnownFolder {
  kDocuments,       // XDG_DOCUMENTS_DIR, else ~/Documents
  kFavorites,       // no Linux counterpart: always empty
  kDesktop,         // XDG_DESKTOP_DIR, else ~/Desktop
  kFonts,           // the user's font folder: $XDG_DATA_HOME/fonts
  kStartMenu,       // the user's menu entries: $XDG_DATA_HOME/applications
  kPrograms,        // the same folder: Linux menus have no separate programs folder
  kStartup,         // $XDG_CONFIG_HOME/autostart
  kAppData,         // $XDG_DATA_HOME (~/.local/share)
  kSystemRoot,      // the installed system: /usr
  kSystemPrograms,  // the system's programs: /usr/bin
  kTemp,            // see GetTempFolder
};

// The folder's path when it exists as a folder; otherwise empty text.
std::string GetKnownFolder(KnownFolder folder);

// The user's temporary folder: $TMPDIR when it is a folder that only the user
// can write to. Otherwise a folder private to the user, temp-<uid>, inside
// $TMPDIR when that is a folder, else inside /tmp; it is made with mode 0700
// when missing and used only while it is a real folder (not a link) owned by
// the user with mode 0700. Never a shared folder such as /tmp itself: another
// user could plant files or links there. Empty text when the check fails.
std::string GetTempFolder();

// Makes the folder (native path) with mode 0700 when missing, and tells
// whether it is a real folder, not a link, owned by this user, with mode
// 0700. A narrower mode (from the umask) is widened to 0700; a folder that
// others may enter is refused.
bool MakePrivateFolder(const std::string& native_path);

}  // namespace platform
