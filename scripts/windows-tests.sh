#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, on a private Xvfb display, in a
# Wine prefix of the build's own (build-win/wineprefix) with a Chinese locale
# (Wine's ANSI code page is then 936). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix" WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ -z "${QUENLO_ON_XVFB:-}" ]; then
  QUENLO_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# Wine starts its service processes with the first program and keeps them
# while any program runs. They would hold the output of the first test open,
# and ctest waits for that; so a program of our own holds them up for the
# whole run, outside ctest.
wine build-win/tests/stand_in.exe hold >/dev/null 2>&1 &
holder=$!
trap 'kill $holder 2>/dev/null; wineserver -k 2>/dev/null || true' EXIT
# Xvfb has no window manager: Wine draws the captions and frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

ctest --test-dir build-win --output-on-failure "$@"
