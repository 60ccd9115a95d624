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
  virtual void ShowStatusText(const std::string& text) = 0;
  // Shows a download's progress beside the status text; nullptr takes it away.
  virtual void ShowProgress(const ProgressView* view) = 0;
  // The status bar's text.
  virtual std::string StatusText() const = 0;
  // PollTimer's period in milliseconds; 0 stops it.
  virtual void SetPollPeriod(int milliseconds) = 0;
  // The box's current text.
  virtual std::string EditText(EditBox box) const = 0;
  // True while the window is shown and has not been closed.
  virtual bool IsOpen() const = 0;

 protected:
  CommandWindow() = default;
  // A window that goes while installed leaves none installed.
  virtual ~CommandWindow();
};

// Makes `window` the one that the shared operations act on; nullptr leaves
// none, and the operations then do nothing.
void InstallCommandWindow(CommandWindow* window);

// The installed window, or nullptr.
CommandWindow* InstalledCommandWindow();
