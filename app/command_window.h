#pragma once

#include <string>

struct ProgressView;

enum class EditBox { kManifest, kFragment };

// The main window as the commands see it: what the shared operations of
// ui_operations.h need from it, every text in ANSI. The composition root
// installs the open window at start-up; the commands never reach the window
// in any other way. A window that draws more for them (a progress bar, say)
// adds its call here.
class CommandWindow {
 public:
  CommandWindow(const CommandWindow&) = delete;
  CommandWindow& operator=(const CommandWindow&) = delete;

  // Replaces the text of the status bar's only field.
  void ShowStatusText(const std::string& text);
  // Shows a download's progress beside the status text; nullptr takes it away.
  virtual void ShowProgress(const ProgressView* view) = 0;
  // The status bar's text, as last shown.
  const std::string& StatusText() const { return status_text_; }
  // PollTimer's period in milliseconds; 0 (or less) stops it. The period it
  // has already keeps the running interval: restarting a running timer would
  // push its next tick away.
  void SetPollPeriod(int milliseconds);
  // The period PollTimer runs with; 0 while stopped.
  int PollPeriod() const { return poll_period_; }
  // The box's current text.
  virtual std::string EditText(EditBox box) const = 0;
  // True while the window is shown and has not been closed.
  virtual bool IsOpen() const = 0;

 protected:
  CommandWindow() = default;
  // A window that goes while installed leaves none installed.
  virtual ~CommandWindow();
  // Draws the status bar's text.
  virtual void RenderStatusText(const std::string& text) = 0;
  // Stops PollTimer, then starts it with the period unless that is 0.
  virtual void RestartPollTimer(int milliseconds) = 0;
  // For a window whose timer went with it.
  void ForgetPollPeriod() { poll_period_ = 0; }

 private:
  std::string status_text_;
  int poll_period_ = 0;
};

// Makes `window` the one that the shared operations act on; nullptr leaves
// none, and the operations then do nothing.
void InstallCommandWindow(CommandWindow* window);

// The installed window, or nullptr.
CommandWindow* InstalledCommandWindow();
