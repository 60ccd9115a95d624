#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "platform/linux/process_spawn.h"
#include "platform/linux/program_search.h"

extern char** environ;

namespace platform {
namespace {

// The argument list in the form exec wants; the strings must outlive it.
std::vector<char*> ExecArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

// posix_spawn attributes that give the child a clean start: no blocked
// signals, SIGPIPE and SIGCHLD at their defaults, standard handles on
// /dev/null, and for a hidden child a session of its own without a terminal.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;

  explicit SpawnSetup(const SpawnOptions& options) {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    if (options.show == kSwHide) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    // A started program shares no handle with its starter, its standard ones
    // included, as with a GUI program on Windows: nothing it leaves running
    // holds the starter's output open.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Handles are not inherited, as with the Windows call.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!options.working_folder.empty())
      posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str());
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

ChildProcess SpawnProgram(const std::string& path, const std::vector<std::string>& argv,
                          const SpawnOptions& options) {
  if (path.empty() || argv.empty()) return {};
  SpawnSetup setup(options);
  std::vector<char*> exec_argv = ExecArgv(argv);
  // A relative program path would otherwise be read in the new working folder.
  std::string program = options.working_folder.empty() ? path : AbsolutePath(path);
  pid_t pid = -1;
  // glibc's posix_spawn reports a failed exec as its result.
  if (posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, exec_argv.data(), environ) !=
      0)
    return {};
  return ChildProcess(pid);
}

ChildProcess StartFoundProgram(std::string_view name, const std::string& found,
                               std::string_view arguments, const SpawnOptions& options) {
  std::vector<std::string> args = SplitCommandLine(arguments);
  if (IsBatchFile(found)) {
    args.insert(args.begin(), std::string(name));
    return StartBatchInterpreter(found, args, options);
  }
  std::vector<std::string> argv = {ProgramArgumentZero(name, found)};
  for (const std::string& arg : args) {
    // An argument that is not ANSI text would reach the program as another.
    std::optional<std::string> utf8 = AnsiToUtf8Exact(arg);
    if (!utf8) return {};
    argv.push_back(std::move(*utf8));
  }
  return SpawnProgram(found, argv, options);
}

}  // namespace platform
