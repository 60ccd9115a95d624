/*
 * Turns a batch file into commands and runs them without a shell, or hands a batch to an external
 * interpreter. BatchCommandLines splits the text into lines, strips '@' prefixes, skips labels,
 * rem lines and echo settings, and expands %-parameters and environment variables. LoadBatchFile
 * takes each line's first program candidate, its search paths, and its arguments in UTF-8 and,
 * where they hold a separator, in native form. RunBatchCommands resolves each program in turn,
 * recurses into a nested batch, and otherwise spawns the program and waits. StartBatchInterpreter
 * instead starts an interpreter found by FindBatchInterpreter on the batch.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "platform/linux/native_path.h"
#include "platform/linux/process_spawn.h"
#include "platform/linux/program_search.h"
#include "platform/linux/unique_fd.h"
#include "platform/program_file.h"

extern char** environ;

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Lines the interpreter reads but does not run. An echo setting only matters
// to an interpreter that shows the commands, which this one never does.
bool IsSkipped(std::string_view line) {
  // The line arrives trimmed on the left, so a label's ':' is its first byte; an empty line is
  // skipped as well.
  if (line.empty() || line.front() == ':') return true;  // labels and "::"
  // The first word ends at a blank, so "rem" and "REM x" are skipped but "remark" is run.
  size_t word_end = 0;
  while (word_end < line.size() && !IsBlank(line[word_end])) ++word_end;
  if (EqualsIgnoringAsciiCase(line.substr(0, word_end), "rem")) return true;
  // Only the exact words with one blank between them match; "echo  off" with two blanks is treated
  // as a command.
  std::string_view trimmed = TrimRight(line);
  return EqualsIgnoringAsciiCase(trimmed, "echo off") ||
         EqualsIgnoringAsciiCase(trimmed, "echo on");
}

// The environment is case-insensitive for the command interpreter.
std::string EnvironmentValue(std::string_view ansi_name) {
  const std::optional<std::string> exact_name = AnsiToUtf8Exact(ansi_name);
  // A name that is not ANSI text expands to nothing, as an unset variable does.
  if (!exact_name) return {};
  const std::string& name = *exact_name;
  // An exact match comes first; otherwise the first entry in environment order whose name matches
  // without regard to case wins.
  if (const char* value = getenv(name.c_str())) return Utf8ToAnsi(value);
  for (char** env = environ; *env != nullptr; ++env) {
    std::string_view entry(*env);
    size_t eq = entry.find('=');
    if (eq != std::string_view::npos && EqualsIgnoringAsciiCase(entry.substr(0, eq), name))
      return Utf8ToAnsi(entry.substr(eq + 1));
  }
  return {};
}

// Replaces %0 to %9 by the parameters (nothing past the last one), %* by parameters 1 onward
// joined by single blanks, %% by one '%', and %name% by the environment value. Example: with
// params {"b.bat", "f.txt"}, "type %1 %%x" becomes "type f.txt %x".
std::string ExpandVariables(std::string_view line, const std::vector<std::string>& params) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A double-byte character is copied whole, so a trailing byte equal to '%' starts no
    // expansion.
    if (CharacterLength(line, i) == 2) {
      out.append(line.substr(i, 2));
      i += 2;
      continue;
    }
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (next == '%') {
      out.push_back('%');
      i += 2;
    } else if (next >= '0' && next <= '9') {
      size_t index = next - '0';
      if (index < params.size()) out += params[index];
      i += 2;
    } else if (next == '*') {
      for (size_t p = 1; p < params.size(); ++p) out += (p > 1 ? " " : "") + params[p];
      i += 2;
    } else {
      // Everything up to the next '%' is the variable name, blanks included.
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // a lone '%' is dropped, as in a batch file
      } else {
        out += EnvironmentValue(line.substr(i + 1, close - i - 1));
        i = close + 1;
      }
    }
  }
  return out;
}

bool Exists(const std::string& native_path) {
  struct stat st;
  return stat(native_path.c_str(), &st) == 0;
}

// Reads to end of file, retrying interrupted reads; nullopt when the open or any other read fails.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd.get(), buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    text.append(buffer, n);
  }
  return text;
}

}  // namespace

// Lines end at '\n' with an optional '\r' before it, and a last line without a newline is kept.
// Skipping is decided before expansion, so a variable that expands to "rem" still runs, while a
// line that expands to blanks only is dropped.
std::vector<std::string> BatchCommandLines(std::string_view text,
                                           const std::vector<std::string>& params) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimLeft(line);
    while (!line.empty() && line.front() == '@') line = TrimLeft(line.substr(1));
    if (IsSkipped(line)) continue;
    std::string expanded = ExpandVariables(line, params);
    if (TrimLeft(expanded).empty()) continue;
    lines.push_back(std::move(expanded));
  }
  return lines;
}

// nullopt only when the file cannot be read; a line with no program candidate, or with an argument
// that is not ANSI text, is left out of the list.
std::optional<std::vector<BatchCommand>> LoadBatchFile(const std::string& native_path,
                                                       const std::vector<std::string>& params) {
  std::optional<std::string> text = ReadWholeFile(native_path);
  if (!text) return std::nullopt;
  std::vector<BatchCommand> commands;
  for (const std::string& line : BatchCommandLines(*text, params)) {
    std::vector<ProgramCandidate> candidates = ProgramCandidates(line);
    if (candidates.empty()) continue;
    // The interpreter reads the program name up to the first blank or the
    // closing quote; it does not try longer names with spaces.
    const ProgramCandidate& first = candidates.front();
    BatchCommand command;
    command.program = first.program;
    command.program_paths = ProgramSearchPaths(first.program, SearchOrder::kCurrentFolderFirst);
    // An argument that is not ANSI text would reach the program as another
    // text: the command is passed over, as one whose program is missing.
    bool convertible = true;
    for (const std::string& arg : SplitCommandLine(first.rest)) {
      std::optional<std::string> utf8 = AnsiToUtf8Exact(arg);
      if (!utf8) convertible = false;
      BatchArgument argument{utf8.value_or(""), {}};
      // Only an argument holding a separator gets a native form, left empty when it has none, so
      // RunBatchCommands passes the text instead.
      if (HoldsSeparator(arg)) argument.native = ToNativePath(arg).value_or("");
      command.arguments.push_back(std::move(argument));
    }
    if (convertible) commands.push_back(std::move(command));
  }
  return commands;
}

// Returns the code of the last program that ran or nested batch that loaded, and 1 when none did.
// A program not found, or one that fails to start, leaves the code as it was.
int RunBatchCommands(const std::vector<BatchCommand>& commands) {
  int last_code = 1;
  for (const BatchCommand& command : commands) {
    // The search happens only when the command's turn comes, after earlier commands have finished.
    std::string found = FindRunnable(command.program_paths);
    if (found.empty()) continue;
    if (IsBatchFile(found)) {
      // The nested batch gets the program name as written as %0, and its arguments converted back
      // to ANSI as %1 onward.
      std::vector<std::string> params = {command.program};
      for (const BatchArgument& arg : command.arguments) params.push_back(Utf8ToAnsi(arg.text));
      if (std::optional<std::vector<BatchCommand>> nested = LoadBatchFile(found, params))
        last_code = RunBatchCommands(*nested);
      continue;
    }
    std::vector<std::string> argv = {ProgramArgumentZero(command.program, found)};
    for (const BatchArgument& arg : command.arguments)
      argv.push_back(!arg.native.empty() && Exists(arg.native) ? arg.native : arg.text);
    ChildProcess child = SpawnProgram(found, argv);
    if (child.IsValid()) last_code = child.Wait();
  }
  return last_code;
}

// Tries a php folder beside the running program, then the folder QUENLO_TEST_PHP_DIR names when it
// is absolute; the first executable kBatchInterpreterName wins, and empty text means none was
// found.
std::string FindBatchInterpreter() {
  const std::string program = GetNativeProgramFilePath();
  const size_t slash = program.rfind('/');
  std::vector<std::string> places;
  if (slash != std::string::npos) places.push_back(program.substr(0, slash) + "/php/");
  // Tests run outside a shipped tree and name the build's php folder; a
  // shipped program carries no path of the machine it was built on.
  const char* test_folder = getenv("QUENLO_TEST_PHP_DIR");
  if (test_folder != nullptr && test_folder[0] == '/')
    places.push_back(std::string(test_folder) + "/");
  for (const std::string& place : places) {
    const std::string path = place + kBatchInterpreterName;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

ChildProcess StartBatchInterpreter(const std::string& batch_path,
                                   const std::vector<std::string>& params,
                                   const SpawnOptions& options) {
  const std::string interpreter = FindBatchInterpreter();
  // Without an interpreter a default ChildProcess is returned and nothing starts.
  if (interpreter.empty()) return {};
  // The interpreter may start in another folder: the batch is named in full.
  std::vector<std::string> argv = {interpreter, AbsolutePath(batch_path)};
  argv.insert(argv.end(), params.begin(), params.end());
  return SpawnProgram(interpreter, argv, options);
}

}  // namespace platform
