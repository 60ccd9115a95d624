#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need on
# Debian 12: MinGW-w64 for 32-bit Windows (posix threads), GoogleTest's
# sources, what makes the icon (rsvg-convert, icotool), the zip and the
# installer (zip, makensis), 32-bit Wine with its own fonts (Marlett draws the
# caption's close box), Xvfb with a window manager (openbox) and a way to
# press real keys on it (xdotool), and a Chinese locale, in which Wine's ANSI
# code page is 936.
set -euo pipefail

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake g++-mingw-w64-i686-posix libgtest-dev
  librsvg2-bin icoutils zip nsis
  wine wine32:i386 fonts-wine xvfb xauth locales
  openbox xdotool
)
# Another apt-get or an unattended upgrade may hold the package manager's
# locks: wait for them rather than fail. apt waits for dpkg's lock itself
# (DPkg::Lock::Timeout), but not for those of the package lists and the
# download folder, which another update or install holds while it fetches:
# while apt says that one of those is held, try again, for as long.
apt_get() {
  local deadline=$((SECONDS + 600)) errors
  errors=$(mktemp)
  until $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors"; do
    if ! grep -q 'Could not get lock' "$errors" || ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    sleep 1
  done
  cat "$errors" >&2
  rm -f "$errors"
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  apt_get update -qq
  [ ${#missing[@]} -gt 0 ] &&
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  $sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
