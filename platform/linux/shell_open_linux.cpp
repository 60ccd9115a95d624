#include <sys/stat.h>

#include "platform/ansi_text.h"
#include "platform/linux/native_path.h"
#include "platform/linux/process_spawn.h"
#include "platform/linux/program_search.h"
#include "platform/shell_open.h"

namespace platform {
namespace {

// "http:", "mailto:" and the like: a scheme of two or more characters, so a
// drive letter never counts.
bool HasUrlScheme(std::string_view target) {
  size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!is_alpha(target[0])) return false;
  for (char c : target.substr(0, colon))
    if (!is_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// The desktop's opener is xdg-open. The child is reaped when it ends (see
// ChildProcess), so nothing is left behind.
void OpenWithDesktop(const std::string& target, const SpawnOptions& options) {
  std::string opener = FindRunnable(ProgramSearchPaths("xdg-open", SearchOrder::kPathOnly));
  if (opener.empty()) return;
  // A target that is not ANSI text is refused: it would name something else.
  const std::optional<std::string> native = ToNativePath(target);
  if (!native) return;
  struct stat st;
  std::string item;
  if (stat(native->c_str(), &st) == 0)
    item = AbsolutePath(*native);  // also never read as an option
  else if (HasUrlScheme(target))
    item = AnsiToUtf8Exact(target).value_or("");  // a web address: only the text is converted
  else
    return;  // a missing file: the shell's failure is silent, no desktop error window
  SpawnProgram(opener, {"xdg-open", item}, options);
}

}  // namespace

void ShellOpen(std::string_view verb, const std::string& target, const std::string& parameters,
               const std::string& directory, ShowCommand show) {
  if (target.empty() || verb == "find" || verb == "print") return;
  // Parameters that are not ANSI text would reach the program as another
  // text; nothing is started, not even the desktop's opener on the program.
  if (!AnsiToUtf8Exact(parameters)) return;
  SpawnOptions options{show, {}};
  if (!directory.empty()) {
    // Started anywhere but in the folder asked for, a program could do harm.
    const std::optional<std::string> native = ToNativePath(directory);
    if (!native) return;
    options.working_folder = *native;
  }
  if (verb.empty() || verb == "open") {
    std::string found = FindRunnable(ProgramSearchPaths(target, SearchOrder::kCurrentFolderFirst));
    // A document with execute bits (as on a mounted Windows drive) does not
    // start, and is opened instead.
    if (!found.empty() && StartFoundProgram(target, found, parameters, options).IsValid()) return;
  }
  OpenWithDesktop(target, options);
}

}  // namespace platform
