/*
 * Takes the name between the first '(' and the last ')', then counts the blank-separated words
 * after it as fields 3 onward.
 */
#include <charconv>

#include "platform/linux/proc_stat.h"

namespace platform {

bool ParseStat(std::string_view stat, StatFields& out) {
  size_t open = stat.find('(');
  size_t close = stat.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return false;
  out.comm = stat.substr(open + 1, close - open - 1);
  // starttime is the 20th field after the name.
  std::string_view rest = stat.substr(close + 1);
  // The pid and the name are fields 1 and 2.
  int field = 2;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i == rest.size()) break;  // blanks at the end start no field
    size_t end = rest.find(' ', i);
    if (end == std::string_view::npos) end = rest.size();
    ++field;
    if (field == 3) out.state = rest[i];
    if (field == 22) {
      // A start time that is not a number, or that overflows 64 bits, fails the parse.
      auto [ptr, ec] = std::from_chars(rest.data() + i, rest.data() + end, out.start_time);
      return ec == std::errc() && out.state != 0;
    }
    i = end;
  }
  return false;
}

}  // namespace platform
