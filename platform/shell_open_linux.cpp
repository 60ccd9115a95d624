#include <sys/stat.h>

#include "platform/ansi_text.h"
#include "platform/batch_interpreter.h"
#include "platform/command_line.h"
#include "platform/native_path.h"
#include "platform/program_search.h"
#include "platform/shell_open.h"

namespace platform {
namespace {

// Starts the program file; false when it turned out not to be startable (a
// document with execute bits, as on a mounted Windows drive).
bool StartProgram(const std::string& target, const std::string& found,
                  const std::string& parameters, const SpawnOptions& options) {
  std::vector<std::string> args = SplitCommandLine(parameters);
  if (IsBatchFile(found)) {
    args.insert(args.begin(), target);
    std::optional<std::vector<BatchCommand>> commands = LoadBatchFile(found, args);
    return commands && StartBatchInterpreter(std::move(*commands), options).IsValid();
  }
  std::vector<std::string> argv = {ProgramArgumentZero(target, found)};
  for (const std::string& arg : args) argv.push_back(AnsiToUtf8(arg));
  return SpawnProgram(found, argv, options).IsValid();
}

void OpenWithDesktop(const std::string& target, const SpawnOptions& options) {
  std::string opener = FindRunnable(ProgramSearchPaths("xdg-open", SearchOrder::kPathOnly));
  if (opener.empty()) return;
  std::string native = ToNativePath(target);
  struct stat st;
  std::string item;
  if (stat(native.c_str(), &st) == 0)
    item = AbsolutePath(native);  // also never read as an option
  else
    item = AnsiToUtf8(target);  // a web address: only the text is converted
  SpawnProgram(opener, {"xdg-open", item}, options);
}

}  // namespace

void ShellOpen(std::string_view verb, const std::string& target, const std::string& parameters,
               const std::string& directory, ShowCommand show) {
  if (target.empty() || verb == "find" || verb == "print") return;
  SpawnOptions options{show, directory.empty() ? std::string() : ToNativePath(directory)};
  if (verb.empty() || verb == "open") {
    std::string found = FindRunnable(ProgramSearchPaths(target, SearchOrder::kCurrentFolderFirst));
    if (!found.empty() && StartProgram(target, found, parameters, options)) return;
  }
  OpenWithDesktop(target, options);
}

}  // namespace platform
