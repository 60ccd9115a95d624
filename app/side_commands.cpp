#include "app/side_commands.h"

#include "app/about_window.h"
#include "app/maker_contact.h"
#include "app/other_windows_disabled.h"
#include "app/qt_text.h"
#include "app/ui_operations.h"
#include "util/ansi.h"
#include "util/launch.h"

namespace {
constexpr int kOperationOpen = 4;
}  // namespace

void InstructionsCommand() { ShellExecuteOperation(kOperationOpen, util::Ansi(kInstructionsFile)); }

void SniffToolCommand() { ShellExecuteOperation(kOperationOpen, util::Ansi(kSniffToolFile)); }

void AboutCommand() {
  AboutWindow about;
  OtherWindowsDisabled disabled(&about);
  about.exec();
}

void ContactCommand() {
  // Until a distributor fills in its page, the instructions answer: they end
  // with how to give feedback.
  const QString page = ReadMakerContact().page;
  if (page.isEmpty()) {
    InstructionsCommand();
    return;
  }
  OpenWebAddress(ToAnsi(page));
}

void StartAdvancedCommand() {
  ShowMessage(util::Ansi("此功能暂不开放！"), kIconInformation, "sorry");
}
