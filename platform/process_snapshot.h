#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The running processes, as the process snapshot of the Windows "A" calls
// lists them: an identifier and the executable file name.
namespace platform {

struct ProcessEntry {
  std::uint32_t pid = 0;
  // The file name the process was started by (no folder), as ANSI text.
  std::string exe_name;
  // When the process started, in the OS's own unit; tells a process apart
  // from a later one that got the same pid.
  std::uint64_t start_time = 0;
  // True when the process runs as the user that runs this program. The list
  // holds every user's processes, as the system's snapshot does.
  bool owned_by_current_user = false;
};

// One walk over the processes in the order the system lists them. A process
// that has ended is not listed, even while its parent has not yet collected
// it; a process that ends during the walk is skipped.
// A walk that cannot read the list, or a process's entry for another reason
// than the process's end (no file handles left, for one), stops and reports
// it: "none listed" must not pass for "none running".
class ProcessSnapshot {
 public:
  ProcessSnapshot();
  ~ProcessSnapshot();
  ProcessSnapshot(const ProcessSnapshot&) = delete;
  ProcessSnapshot& operator=(const ProcessSnapshot&) = delete;

  // False when the process list could not be opened.
  [[nodiscard]] bool IsValid() const;

  // Fills entry with the next process; false when none is left or the walk
  // failed.
  [[nodiscard]] bool Next(ProcessEntry& entry);

  // True once the walk has failed: processes may run that it did not list.
  [[nodiscard]] bool Failed() const;

 private:
  struct Walk;
  std::unique_ptr<Walk> walk_;
};

// Ends the process at once, without giving it a chance to clean up,
// provided it is still the one the entry describes (a pid taken over by a
// newer process is left alone). False when it has gone, or when this user
// may not end it. Does not wait for it.
[[nodiscard]] bool KillProcess(const ProcessEntry& entry);

}  // namespace platform
