#include "app/side_commands.h"

#include "app/about_window.h"
#include "app/maker_contact.h"
#include "app/other_windows_disabled.h"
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

void ContactCommand() { OpenWebAddress(util::Ansi(kMakerContactPage)); }

void StartAdvancedCommand() {
  ShowMessage(util::Ansi("此功能暂不开放！"), kIconInformation, "sorry");
}
