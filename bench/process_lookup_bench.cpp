// The cost of one IsProcessRunning over this machine's process table.
//
//   build/bench/process_lookup_bench [iterations] [name]
//
// Prints the mean time per call, in microseconds, for the name and for a name
// that no process has: that walk covers the whole table, the poll timer's
// worst case (pgrep always walks it all). bench/process_lookup.sh sets this
// beside pgrep over the same table.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_snapshot.h"
#include "util/process_by_name.h"

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 10000;
  const std::string name = argc > 2 ? argv[2] : "php.exe";

  int processes = 0;
  platform::ProcessSnapshot snapshot;
  platform::ProcessEntry entry;
  while (snapshot.Next(entry)) ++processes;

  for (const std::string& wanted : {name, std::string("quenlo-no-such-process")}) {
    bool found = false;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i) found = IsProcessRunning(wanted);
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("IsProcessRunning(\"%s\"): %.1f us per call over %d processes (%s, %ld calls)\n",
                wanted.c_str(), spent.count() / iterations, processes,
                found ? "found" : "not found", iterations);
  }
  return 0;
}
