#!/usr/bin/env bash
# Cross-builds Quenlo for 32-bit Windows into build-win/, laid out as the
# install: quenlo.exe, 工具.exe, 使用说明.txt and php\ (tolvex.dll,
# adobehds.php with its modules, and a note on the PHP to put there); and
# packs what ships into build-win/Quenlo-<version>-win32.zip and the
# installer build-win/Quenlo-<version>-setup.exe. With --test, also runs the Windows
# tests under Wine (scripts/install-windows-deps.sh installs Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=0
[[ "${1:-}" == "--test" ]] && run_tests=1

for tool in i686-w64-mingw32-g++-posix rsvg-convert icotool zip makensis; do
  if ! command -v "$tool" >/dev/null; then
    scripts/install-windows-deps.sh
    break
  fi
done

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" -DQUENLO_WERROR="${QUENLO_WERROR:-OFF}"
cmake --build build-win -j"$jobs"
ls -l build-win/Quenlo-*-win32.zip build-win/Quenlo-*-setup.exe

if ((run_tests)); then
  scripts/windows-tests.sh
fi
