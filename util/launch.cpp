#include "util/launch.h"

#include <algorithm>

#include "platform/environment.h"
#include "platform/process_launch.h"
#include "platform/shell_open.h"

namespace {

using platform::ShowCommand;

// ShowMode 1..6, as each launching operation passes it on.
struct ShowModeRow {
  ShowCommand run_command_line;
  ShowCommand shell_execute;
};

constexpr ShowModeRow kShowModes[] = {
    {platform::kSwHide, platform::kSwHide},
    {platform::kSwShowNormal, platform::kSwShowNormal},
    {platform::kSwShowMinimized, platform::kSwShowMinimized},
    {platform::kSwShowMaximized, platform::kSwShowMaximized},
    {platform::kSwShowNoActivate, platform::kSwShowNa},
    {platform::kSwMinimize, platform::kSwMinimize},
};
constexpr int kMinShowMode = 1;
constexpr int kMaxShowMode = 6;
constexpr int kDefaultShowMode = 2;
// How long a start without wait may take for the program to get ready.
constexpr int kInputIdleBoundMs = 1000;

// OperationCode 1..5.
constexpr const char* kOperationVerbs[] = {"edit", "explore", "find", "open", "print"};

}  // namespace

bool RunCommandLine(const std::string& command_line, bool wait, std::optional<int> show_mode) {
  int mode = show_mode ? std::clamp(*show_mode, kMinShowMode, kMaxShowMode) : kDefaultShowMode;
  platform::SpawnOptions options;
  options.show = kShowModes[mode - 1].run_command_line;
  platform::ChildProcess child = platform::CreateProcessFromCommandLine(command_line, options);
  if (!child.IsValid()) return false;
  if (wait) {
    child.Wait();
  } else {
    platform::WaitForInputIdle(child, kInputIdleBoundMs);
  }
  return true;
}

bool SetEnvironmentFolder(const std::string& name, const std::string& folder) {
  return platform::SetEnvironmentFolder(name, folder);
}

void ShellExecuteOperation(std::optional<int> operation, const std::string& target,
                           std::optional<std::string> parameters,
                           std::optional<std::string> directory, std::optional<int> show_mode) {
  const char* verb = "";
  if (operation && *operation >= 1 && *operation <= static_cast<int>(std::size(kOperationVerbs)))
    verb = kOperationVerbs[*operation - 1];
  // Unlike RunCommandLine, a mode out of range is not clamped: it shows normally.
  ShowCommand show = platform::kSwShowNormal;
  if (show_mode && *show_mode >= kMinShowMode && *show_mode <= kMaxShowMode)
    show = kShowModes[*show_mode - 1].shell_execute;
  platform::ShellOpen(verb, target, parameters.value_or(""), directory.value_or(""), show);
}

void OpenWebAddress(const std::string& address) {
  // The browser window that owned the request on Windows (one titled
  // "Microsoft Internet Explorer") has no counterpart here: xdg-open hands
  // the address to the user's browser, which needs no owner window.
  platform::ShellOpen("open", address, "", "", platform::kSwShowNormal);
}
