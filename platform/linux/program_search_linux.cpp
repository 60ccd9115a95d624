/*
 * Turns a program name into the native paths to try, in the chosen folder order, with the Windows
 * extensions added when the name has none, and picks the first that is a runnable regular file. A
 * name holding either slash skips the search folders and is tried as given.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/linux/native_path.h"
#include "platform/linux/program_search.h"

namespace platform {
namespace {

// The empty extension comes first, so a file named exactly as asked wins over one with ".exe" in
// the same folder.
constexpr std::string_view kExtensions[] = {"", ".exe", ".bat", ".cmd"};
// Used only when PATH is unset; a PATH that is set but empty adds no folders.
constexpr std::string_view kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// Both folder separators count in a program name, as they do on Windows.
constexpr std::string_view kNameSeparators = "\\/";

bool HasExtension(std::string_view name) {
  size_t sep = LastSeparator(name, kNameSeparators);
  std::string_view file = sep == std::string_view::npos ? name : name.substr(sep + 1);
  return file.find('.') != std::string_view::npos;
}

std::vector<std::string> SearchFolders(SearchOrder order) {
  std::vector<std::string> folders;
  if (order == SearchOrder::kProgramFolderFirst) {
    std::string program = GetNativeProgramFilePath();
    size_t slash = program.rfind('/');
    // The folder keeps its trailing slash, so folder plus name makes a path; an empty program path
    // adds no folder.
    if (slash != std::string::npos) folders.push_back(program.substr(0, slash + 1));
  }
  if (order != SearchOrder::kPathOnly) folders.push_back("");  // the current folder
  const char* path = getenv("PATH");
  std::string_view dirs = path != nullptr ? path : kDefaultPath;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // An empty entry means the current folder, which was tried already.
    if (!dir.empty()) folders.push_back(std::string(dir) + "/");
    // With no colon, this was the last entry; after a trailing colon the rest is empty and the
    // loop ends.
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::vector<std::string> ProgramSearchPaths(std::string_view name, SearchOrder order) {
  const std::optional<std::string> native_name = ToNativePath(name);
  if (name.empty() || !native_name) return {};
  const std::string& native = *native_name;
  std::vector<std::string_view> extensions = {kExtensions[0]};
  if (!HasExtension(name)) extensions.assign(std::begin(kExtensions), std::end(kExtensions));

  std::vector<std::string> folders;
  if (HoldsSeparator(name, kNameSeparators))
    folders.push_back("");
  else
    folders = SearchFolders(order);

  std::vector<std::string> paths;
  // Folders vary slowest: with PATH "/a" and the current folder first, "tool" gives "tool",
  // "tool.exe", "tool.bat", "tool.cmd", then "/a/tool" and so on.
  for (const std::string& folder : folders)
    for (std::string_view extension : extensions)
      paths.push_back(folder + native + std::string(extension));
  return paths;
}

bool IsBatchFile(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view ext = path.substr(path.size() - 4);
  return EqualsIgnoringAsciiCase(ext, ".bat") || EqualsIgnoringAsciiCase(ext, ".cmd");
}

bool IsRunnableFile(const std::string& native_path) {
  struct stat st;
  if (stat(native_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A batch file needs only to be readable, since the interpreter runs it; access checks the real
  // user rather than the effective one.
  return access(native_path.c_str(), IsBatchFile(native_path) ? R_OK : X_OK) == 0;
}

std::string ProgramArgumentZero(std::string_view name, const std::string& found_path) {
  if (HoldsSeparator(name, kNameSeparators)) return found_path;
  size_t slash = found_path.rfind('/');
  return slash == std::string::npos ? found_path : found_path.substr(slash + 1);
}

std::string AbsolutePath(const std::string& native_path) {
  if (native_path.empty() || native_path[0] == '/') return native_path;
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return native_path;
  std::string absolute = std::string(cwd) + "/" + native_path;
  free(cwd);
  return absolute;
}

std::string FindRunnable(const std::vector<std::string>& native_paths) {
  for (const std::string& path : native_paths)
    if (IsRunnableFile(path)) return path;
  return {};
}

}  // namespace platform
