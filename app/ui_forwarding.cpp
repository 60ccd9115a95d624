// The shared operations that only hand their call to the installed window.
// They are the same in every window build; the toolkit's own operations (the
// box, the pump) live beside each build's windows.
#include "app/command_window.h"
#include "app/ui_operations.h"
#include "util/ansi.h"

void ShowMessage(const std::string& text, int flags) {
  ShowMessage(text, flags, util::Ansi("信息："));
}

void SetStatusText(const std::string& text) {
  if (CommandWindow* window = InstalledCommandWindow()) window->ShowStatusText(text);
}

void SetProgressDisplay(const ProgressView* view) {
  if (CommandWindow* window = InstalledCommandWindow()) window->ShowProgress(view);
}

void SetPollPeriod(int milliseconds) {
  if (CommandWindow* window = InstalledCommandWindow()) window->SetPollPeriod(milliseconds);
}

std::string GetEditText(EditBox box) {
  CommandWindow* window = InstalledCommandWindow();
  return window ? window->EditText(box) : std::string();
}

bool IsMainWindowOpen() {
  CommandWindow* window = InstalledCommandWindow();
  return window && window->IsOpen();
}

std::string GetStatusText() {
  CommandWindow* window = InstalledCommandWindow();
  return window ? window->StatusText() : std::string();
}
