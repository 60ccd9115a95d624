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
window_manager=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  [ -n "$wine_started" ] && wineserver -k 2>/dev/null
  [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null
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
# A window manager (openbox, when installed) gives the keyboard focus to the
# window that Wine activates, as Windows does: a message box gets the keys,
# and the main window gets them back when it closes. Its own frames are
# asked away: Wine draws the captions and frames as Windows does. Without
# one, Wine places the windows itself and keys reach no message box; the
# tests that press real keys then skip. QUENLO_WINDOW_MANAGER tells them.
x11_driver='HKCU\Software\Wine\X11 Driver'
ready=
if command -v openbox >/dev/null; then
  ready=$(mktemp -u)
  openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
  window_manager=$!
  for _ in $(seq 100); do
    [ -e "$ready" ] && break
    kill -0 "$window_manager" 2>/dev/null || break
    sleep 0.1
  done
fi
if [ -n "$ready" ] && [ -e "$ready" ]; then
  rm -f "$ready"
  export QUENLO_WINDOW_MANAGER=openbox
  wine reg add "$x11_driver" /v Managed /d Y /f >/dev/null
  wine reg add "$x11_driver" /v Decorated /d N /f >/dev/null
else
  wine reg add "$x11_driver" /v Managed /d N /f >/dev/null
fi
# Wine looks for its own fonts in a folder that does not resolve in Debian's
# build, so Marlett, which draws the caption's buttons, is named to it here:
# without it the close box is an "r".
marlett=/usr/share/wine/fonts/marlett.ttf
if [ -e "$marlett" ]; then
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
    /v 'Marlett (TrueType)' /d "Z:${marlett//\//\\}" /f >/dev/null
fi

# Wine starts its service processes with the first program and keeps them
# while any program runs. They would hold the output of the first test open,
# and ctest waits for that; so a program of our own holds them up for the
# whole run, outside ctest.
wine build-win/tests/stand_in.exe hold >/dev/null 2>&1 &
holder=$!

ctest --test-dir build-win --output-on-failure "$@"
