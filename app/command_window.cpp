/*
 * Holds the installed window in a file-level pointer, and records the status text and poll period
 * before the derived window draws or restarts its timer.
 */
#include "app/command_window.h"

#include <algorithm>

namespace {
CommandWindow* installed = nullptr;
}  // namespace

CommandWindow::~CommandWindow() {
  if (installed == this) installed = nullptr;
}

void CommandWindow::ShowStatusText(const std::string& text) {
  status_text_ = text;
  RenderStatusText(text);
}

void CommandWindow::SetPollPeriod(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  // When the period is unchanged there is no restart, so a running timer's next tick is not pushed
  // away.
  if (milliseconds == poll_period_) return;
  poll_period_ = milliseconds;
  RestartPollTimer(milliseconds);
}

void InstallCommandWindow(CommandWindow* window) { installed = window; }

CommandWindow* InstalledCommandWindow() { return installed; }
