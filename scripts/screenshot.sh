#!/usr/bin/env bash
# Draws Quenlo's main window (idle, and during a download), its About window
# and the sniffing tool offscreen into docs/, with the fonts that the set-up
# installs and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target window_picture
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/tests/window_picture docs
ls docs/*.png
