// Showing a collected video on Windows: Explorer itself.
#include "app/video_shown.h"
#include "util/launch.h"

void StartExplorer(const std::string& argument, std::function<void()> not_shown) {
  // Explorer itself: `explorer /n,/select,"<path>"`, the path quoted as the
  // command line needs it. Only a failed start is known here; Explorer's
  // exit code says nothing about what it showed.
  const std::string select = "/n,/select,";
  std::string command_line = "explorer ";
  if (argument.rfind(select, 0) == 0)
    command_line += select + "\"" + argument.substr(select.size()) + "\"";
  else
    command_line += argument;
  if (!RunCommandLine(command_line) && not_shown) not_shown();
}
