#!/usr/bin/env bash
# Draws Quenlo's main window offscreen into docs/main-window.png and, during
# a download, docs/download-progress.png: the README's pictures. Installs a CJK font first when the system has none, so the
# Chinese texts show as they do on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! fc-list :lang=zh-cn | grep -q .; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends fonts-noto-cjk
fi
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target window_picture
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/tests/window_picture docs/main-window.png
QT_QPA_PLATFORM=offscreen build/tests/window_picture docs/download-progress.png progress
echo "docs/main-window.png docs/download-progress.png"
