#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Quenlo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev
  php-cli php-curl php-xml
  nodejs                          # the https test server, speaking HTTP/2 and HTTP/1.1
  xdg-utils dbus procps
  fontconfig fonts-wqy-microhei   # a Chinese font: without one every text is boxes
  qt6-translations-l10n           # Qt's own texts in Chinese (确定 on the boxes)
  desktop-file-utils              # checks the desktop entry that the install lays out
  clang-format git                # CI's format check
  php-codesniffer                 # CI's PHP style check (phpcs.xml)
  ccache                          # quick rebuilds
  python3 chromium                # the remuxed MP4s played in a browser (tests/media)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
