// What a window build supplies to the commands of app/ (app/qt, app/win32),
// for the targets that link the toolkit-free library without any windows.
// The code under test never shows or pumps anything: a call is a fault.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/download_report.h"
#include "app/ui_operations.h"

namespace {

[[noreturn]] void NoWindow(const char* operation) {
  std::fprintf(stderr, "%s called, but this program has no window\n", operation);
  std::abort();
}

}  // namespace

void ShowMessage(const std::string&, int, const std::string&) { NoWindow("ShowMessage"); }
void PumpMessages() { NoWindow("PumpMessages"); }
void PumpMessagesExceptInput() { NoWindow("PumpMessagesExceptInput"); }

// The texts are the build's own choice; any will do where nothing is shown.
const PhpWords& PhpSetupWords() {
  static const PhpWords words = {"no PHP", "no curl", "no certificate", ""};
  return words;
}
