// The batch interpreter program: what the command interpreter does with a
// ".bat" or ".cmd" file, without any shell. The system layer starts it like
// any other program, so nothing of the starter's state comes along:
//   quenlo-batch <batch file, native path> <its name as asked, ANSI> [<parameter, ANSI>...]
// Exits with the code of the last command run, or 1 when none ran or the
// file cannot be read.
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/batch_interpreter.h"

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::vector<std::string> params(argv + 2, argv + argc);
  const std::optional<std::vector<platform::BatchCommand>> commands =
      platform::LoadBatchFile(argv[1], params);
  if (!commands) return 1;
  return platform::RunBatchCommands(*commands) & 0xFF;
}
