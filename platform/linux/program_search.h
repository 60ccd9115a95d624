#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finding the file that a command's program name stands for.
namespace platform {

enum class SearchOrder {
  // As the system's process creation does: the running program's folder,
  // then the current folder, then PATH.
  kProgramFolderFirst,
  // As the command interpreter does: the current folder, then PATH.
  kCurrentFolderFirst,
  // PATH alone, for the system's own helper programs.
  kPathOnly,
};

// The native paths to try for an ANSI program name, in order; none for a name
// that is not ANSI text. A name with a folder is taken as given (relative to
// the current folder); otherwise each folder of the search order is tried. A name without an
// extension is tried as it is, then with ".exe", ".bat" and ".cmd" in each place.
std::vector<std::string> ProgramSearchPaths(std::string_view name, SearchOrder order);

// True for a regular file that can be started: executable, or a readable
// batch file.
bool IsRunnableFile(const std::string& native_path);

// True when the path ends in ".bat" or ".cmd", letters of any case.
bool IsBatchFile(std::string_view path);

// argv[0] for a program found by ProgramSearchPaths: the path it was found at
// when the name holds a folder ("php/php.exe"), otherwise its file name.
std::string ProgramArgumentZero(std::string_view name, const std::string& found_path);

// The native path made absolute against the current folder, links left as
// they are (a program is named after the path it is started by).
std::string AbsolutePath(const std::string& native_path);

// The first of the paths that is a runnable file, or empty text.
std::string FindRunnable(const std::vector<std::string>& native_paths);

}  // namespace platform
