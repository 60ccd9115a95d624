#include "util/program_location.h"

#include "platform/ansi_text.h"
#include "platform/program_file.h"

namespace {

// Written once by InitProgramLocation, before any window exists; read after.
std::string& RunDir() {
  static std::string run_dir;
  return run_dir;
}

std::string& ExeName() {
  static std::string exe_name;
  return exe_name;
}

}  // namespace

void SplitProgramPath(const std::string& path, std::string& run_dir, std::string& exe_name) {
  // Scanned character by character: the second byte of a double-byte
  // character may be 0x5C and is no separator.
  const size_t last = platform::LastSeparator(path);
  if (last == std::string::npos) {
    run_dir.clear();
    exe_name = path;
  } else {
    run_dir = path.substr(0, last);
    exe_name = path.substr(last + 1);
  }
}

void InitProgramLocation() {
  // The whole path is kept, however long: a path cut at a fixed length would
  // name the wrong folder.
  SplitProgramPath(platform::GetProgramFilePath(), RunDir(), ExeName());
  // If this fails, the inherited current folder stays.
  (void)platform::SetCurrentFolder(RunDir());
}

std::string GetRunDirectory() { return RunDir(); }

std::string GetExecutableName() { return ExeName(); }
