#pragma once

#include <string>

// The user's private temporary folder, behind GetKnownFolder(kTemp).
namespace platform {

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
