#pragma once

#include <cstdint>
#include <string_view>

// The fields of /proc/<pid>/stat that the process snapshot reads.
namespace platform {

struct StatFields {
  std::string_view comm;  // a view into the text parsed
  char state = 0;
  std::uint64_t start_time = 0;
};

// Reads "pid (comm) S ppid ... starttime ...". The name may hold spaces and
// ')', so it ends at the last ')'. False when the text has no name in
// parentheses, or ends before starttime (field 22) or it is no number.
bool ParseStat(std::string_view stat, StatFields& out);

}  // namespace platform
