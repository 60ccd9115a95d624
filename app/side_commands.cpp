#include "app/side_commands.h"

#include "app/document_opened.h"
#include "app/ui_operations.h"
#include "util/ansi.h"
#include "util/folder_lookup.h"
#include "util/launch.h"
#include "util/program_location.h"

namespace {
constexpr int kOperationOpen = 4;
}  // namespace

std::string InstructionsNotOpenedStatusText(const std::string& file_path) {
  return util::Ansi("没有程序能打开使用说明，它在：") + file_path;
}

std::string PageNotOpenedStatusText(const std::string& address) {
  return util::Ansi("没有浏览器能打开联系页面，地址：") + address;
}

void InstructionsCommand() {
  // Watched, so that a desktop with no program for text files still tells
  // the user where the instructions are.
  const std::string file = util::Ansi(kInstructionsFile);
  OpenForUser(file, [file] {
    SetStatusText(InstructionsNotOpenedStatusText(ToDisplayPath(GetRunDirectory() + "\\" + file)));
  });
}

void SniffToolCommand() { ShellExecuteOperation(kOperationOpen, util::Ansi(kSniffToolFile)); }

void StartAdvancedCommand() {
  ShowMessage(util::Ansi("此功能暂不开放！"), kIconInformation, "sorry");
}
