#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, on a private Xvfb display, in a
# Wine prefix of the build's own (build-win/wineprefix) with a Chinese locale.
set -euo pipefail
cd "$(dirname "$0")/.."

export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix" WINEARCH=win32
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # No desktop integration and no Mono/Gecko prompts on the first start.
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" xvfb-run -a wineboot -i >/dev/null 2>&1
  wineserver -w
fi

xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build-win --output-on-failure "$@"
wineserver -k 2>/dev/null || true
