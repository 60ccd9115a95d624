#include "app/side_commands.h"

#include "app/ui_operations.h"
#include "util/ansi.h"
#include "util/launch.h"

namespace {
constexpr int kOperationOpen = 4;
}  // namespace

void InstructionsCommand() { ShellExecuteOperation(kOperationOpen, util::Ansi(kInstructionsFile)); }

void SniffToolCommand() { ShellExecuteOperation(kOperationOpen, util::Ansi(kSniffToolFile)); }

void StartAdvancedCommand() {
  ShowMessage(util::Ansi("此功能暂不开放！"), kIconInformation, "sorry");
}
