#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, on a private Xvfb display, in a
# Wine prefix of the build's own (build-win/wineprefix) with a Chinese locale
# (Wine's ANSI code page is then 936). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix" WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A display of our own. Xvfb is started here rather than through xvfb-run,
# whose clean-up can turn a passing run into a failing exit code. Xvfb picks
# a free display number and writes it to the descriptor it is given.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
holder=
wine_started=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  [ -n "$wine_started" ] && wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  rm -f "$display_file"
  echo "windows-tests: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(tr -dc 0-9 <"$display_file")"
rm -f "$display_file"

# The prefix is made (or brought up to date) first, and waited for, so that
# no two Wine programs set it up at the same time.
wine_started=1
wine wineboot --init >/dev/null 2>&1
wineserver -w
# Xvfb has no window manager: Wine draws the captions and frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

# Wine starts its service processes with the first program and keeps them
# while any program runs. They would hold the output of the first test open,
# and ctest waits for that; so a program of our own holds them up for the
# whole run, outside ctest.
wine build-win/tests/stand_in.exe hold >/dev/null 2>&1 &
holder=$!

ctest --test-dir build-win --output-on-failure "$@"
