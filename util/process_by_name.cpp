#include "util/process_by_name.h"

#include <optional>

#include "platform/ansi_text.h"
#include "platform/process_launch.h"
#include "platform/process_snapshot.h"
#include "util/program_location.h"

namespace {

// Folds ASCII capitals only. A byte of 0x81 to 0xFE starts a double-byte
// character: it and the byte after it stay as they are, even when that second
// byte looks like a capital.
std::string FoldCase(const std::string& name) {
  std::string folded;
  folded.reserve(name.size());
  for (const platform::Character c : platform::Characters(name)) {
    if (c.bytes.size() == 1)
      folded.push_back(platform::FoldAscii(c.bytes[0]));
    else
      folded.append(c.bytes);
  }
  return folded;
}

// Process names never hold a folder; a name with one matches nothing, even
// where a Linux name happens to hold the separator byte.
bool HoldsFolder(const std::string& name) { return platform::HoldsSeparator(name, "\\/"); }

// The first of the user's own processes, in the snapshot's order, whose name
// matches. Another user's process of the same name is not the user's
// download, and not this program's to end. Without one, `failed` tells
// whether the snapshot could not be read whole.
std::optional<platform::ProcessEntry> FindFirstMatch(const std::string& name, bool caseSensitive,
                                                     bool* failed = nullptr) {
  if (name.empty() || HoldsFolder(name)) return std::nullopt;
  platform::ProcessSnapshot snapshot;
  const std::string wanted = caseSensitive ? name : FoldCase(name);
  platform::ProcessEntry entry;
  while (snapshot.Next(entry)) {
    if (!entry.owned_by_current_user) continue;
    if ((caseSensitive ? entry.exe_name : FoldCase(entry.exe_name)) == wanted) return entry;
  }
  if (failed != nullptr) *failed = snapshot.Failed();
  return std::nullopt;
}

}  // namespace

std::uint32_t FindProcessIdByName(const std::string& name, bool caseSensitive) {
  std::optional<platform::ProcessEntry> entry = FindFirstMatch(name, caseSensitive);
  return entry ? entry->pid : 0;
}

bool IsProcessRunning(const std::string& name, bool caseSensitive) {
  return FindFirstMatch(name, caseSensitive).has_value();
}

ProcessPresence GetProcessPresence(const std::string& name, bool caseSensitive) {
  bool failed = false;
  if (FindFirstMatch(name, caseSensitive, &failed)) return ProcessPresence::kRunning;
  return failed ? ProcessPresence::kUnknown : ProcessPresence::kAbsent;
}

bool TerminateProcessByName(const std::string& name, bool caseSensitive) {
  // Only the first match is tried, even when it may not be ended and a later
  // one could be.
  std::optional<platform::ProcessEntry> entry = FindFirstMatch(name, caseSensitive);
  return entry && platform::KillProcess(*entry);
}

bool TerminateProcessByName() { return TerminateProcessByName(GetExecutableName(), false); }

std::string BatchInterpreterName() { return platform::BatchInterpreterProcessName(); }
