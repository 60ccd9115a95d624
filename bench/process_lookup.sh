#!/usr/bin/env bash
# IsProcessRunning("php.exe") against `pgrep -x php.exe` over the same
# process table.
#
#   bench/process_lookup.sh [build-folder] [iterations]
#
# pgrep is a program of its own, so its figure includes starting it; the
# second pgrep figure takes the cost of starting a trivial program (true)
# off, which leaves roughly its walk of the table.
set -euo pipefail
build=${1:-build}
iterations=${2:-2000}

"$build/bench/process_lookup_bench" "$((iterations * 10))" php.exe

per_run_us() {  # command... -> mean microseconds per run
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < iterations; i++)); do "$@" >/dev/null || true; done
  end=$(date +%s%N)
  echo $(((end - start) / iterations / 1000))
}

pgrep_us=$(per_run_us pgrep -x php.exe)
true_us=$(per_run_us /bin/true)
echo "pgrep -x php.exe: ${pgrep_us} us per run (${iterations} runs)"
echo "pgrep -x php.exe less the start of a program (/bin/true, ${true_us} us): $((pgrep_us - true_us)) us"
