// The shared operations that are the same in every window build: those that
// only hand their call to the installed window, the test hook and the input
// blocker. The toolkit's own (the box, the pump) live beside each build's
// windows.
#include "app/ui_operations.h"

#include "app/command_window.h"
#include "util/ansi.h"
#include "util/message_pump.h"

namespace {

MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

}  // namespace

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

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

const MessageHook& CurrentMessageHook() { return Hook(); }

UserInputBlocker::UserInputBlocker() { SetMessagePump(PumpMessagesExceptInput); }

UserInputBlocker::~UserInputBlocker() { SetMessagePump(nullptr); }
