#!/usr/bin/env bash
# Builds the tree with AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test once, in a
# PID namespace of its own, so that the tests that look for processes by name
# see only their own. Every sanitized program writes its reports into
# build-asan/sanitizer-reports/, the children whose output a test throws away
# included; any report there fails the run, even when every test passed.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build-asan
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLO_WERROR="${QUENLO_WERROR:-OFF}" \
  -DQUENLO_SANITIZE=address,undefined "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
suppressions="$PWD/tests/sanitizer/leak-suppressions.txt"
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

# A PID namespace needs root, or a user namespace that maps the user to
# itself. bash, not ctest, is its first process: the first process inherits
# every orphan, and bash collects them, so no ended test process lingers as a
# zombie.
namespace=(unshare --pid --fork --mount-proc)
[ "$(id -u)" -ne 0 ] && namespace=(unshare --map-current-user --pid --fork --mount-proc)
status=0
"${namespace[@]}" bash -c 'cd "$1" && shift && ctest --output-on-failure -j"$(nproc)" "$@"; exit $?' \
  bash "$build" "$@" || status=$?

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  for report in "${found[@]}"; do
    echo "=== $report"
    cat "$report"
  done
  echo "test-sanitized: ${#found[@]} sanitizer report(s), listed above." >&2
  exit 1
fi
exit "$status"
