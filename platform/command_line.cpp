#include "platform/command_line.h"

#include "platform/ansi_text.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false;
  bool quoted = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c) && !quoted) {
      if (in_arg) args.push_back(std::move(current));
      current.clear();
      in_arg = false;
      ++i;
      continue;
    }
    in_arg = true;
    if (c == '\\') {
      size_t run = 0;
      while (i < line.size() && line[i] == '\\') ++run, ++i;
      if (i < line.size() && line[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current.push_back('"');
          ++i;
        }
        // With an even run the quote is read next and toggles.
      } else {
        current.append(run, '\\');
      }
    } else if (c == '"') {
      quoted = !quoted;
      ++i;
    } else {
      const size_t length = CharacterLength(line, i);
      current.append(line.substr(i, length));
      i += length;
    }
  }
  if (in_arg) args.push_back(std::move(current));
  return args;
}

std::vector<ProgramCandidate> ProgramCandidates(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty()) return {};
  if (line[0] == '"') {
    size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return {{std::string(line.substr(1)), {}}};
    return {{std::string(line.substr(1, close - 1)), line.substr(close + 1)}};
  }
  // Every blank run ends one more candidate; the whole line is the last.
  std::vector<ProgramCandidate> candidates;
  bool after_blank = false;
  for (const Character c : Characters(line)) {
    const bool blank = c.IsOneOf(" \t");
    if (blank && !after_blank)
      candidates.push_back({std::string(line.substr(0, c.at)), line.substr(c.at)});
    after_blank = blank;
  }
  // The end of the last character that is not blank: a blank at the end may
  // be the second byte of a lead byte.
  size_t end = 0;
  for (const Character c : Characters(line))
    if (!c.IsOneOf(" \t")) end = c.at + c.bytes.size();
  if (candidates.empty() || candidates.back().program.size() != end)
    candidates.push_back({std::string(line.substr(0, end)), line.substr(end)});
  return candidates;
}

}  // namespace platform
