#pragma once

#include <functional>
#include <string>

#include "app/command_window.h"

// The user-interface operations that the commands share. They run on the
// window thread and take effect at once. Every text is ANSI. They act on the
// main window installed at start-up (command_window.h) and do nothing while
// there is none; none reports an error.

// Icon flags of ShowMessage.
inline constexpr int kIconStop = 16;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;

// Shows a box with the text, the icon of the flags, a single OK button and the
// title ("信息：" when the title is omitted); returns when the user has closed
// it. The box is task-modal: every other window of the program is disabled
// while it is open, while timers go on ticking.
void ShowMessage(const std::string& text, int flags, const std::string& title);
void ShowMessage(const std::string& text, int flags);

// Replaces the text of the status bar's only field; empty text empties it.
void SetStatusText(const std::string& text);

// Shows a download's progress beside the status text: a bar and its figures.
// nullptr takes them away.
void SetProgressDisplay(const ProgressView* view);

// Sets PollTimer's period in milliseconds. A negative period counts as 0,
// which stops the timer. The period it has already keeps the running interval.
void SetPollPeriod(int milliseconds);

// The box's current text, converted to ANSI; empty when the box is empty.
std::string GetEditText(EditBox box);

// Handles the events that are pending, user input included, and returns as
// soon as none is left; never waits for one. Any handler may run inside it.
void PumpMessages();

// While one lives, PumpMessages-driven work (the folder copy) handles every
// pending event but the user's input, which waits until it is gone: the
// timer, repaints and the program's own events go on.
class UserInputBlocker {
 public:
  UserInputBlocker();
  ~UserInputBlocker();
  UserInputBlocker(const UserInputBlocker&) = delete;
  UserInputBlocker& operator=(const UserInputBlocker&) = delete;
};

// True while the main window is open (shown and not closed).
bool IsMainWindowOpen();

// For tests: the status bar's text, as SetStatusText stored it.
std::string GetStatusText();

// For tests: called with each box's text, flags and title while the box is
// open (modal, the other windows disabled, timers ticking). When it returns,
// the box closes as if OK had been pressed. An empty hook leaves the boxes to
// the user.
using MessageHook =
    std::function<void(const std::string& text, int flags, const std::string& title)>;
void SetMessageHook(MessageHook hook);
// The hook that ShowMessage answers boxes with; empty when none is set.
const MessageHook& CurrentMessageHook();

// Supplied by each window build, beside its windows: handles the pending
// events but the user's input (keys, the mouse), which stays queued; timers,
// repaints and the program's own events go on. Returns once none is left.
void PumpMessagesExceptInput();
