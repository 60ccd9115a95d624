#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/linux/native_path.h"
#include "platform/linux/private_folder.h"
#include "platform/linux/unique_fd.h"

namespace platform {
namespace {

// A folder of the user's that no one else may write to: nobody can plant a
// file or a link in it.
bool IsClosedToOthers(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0022) == 0;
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
