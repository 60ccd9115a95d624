#!/usr/bin/env bash
# Configures and builds into build/, which is then a runnable install.
set -euo pipefail
cd "$(dirname "$0")/.."
# QUENLO_WERROR=ON (as CI sets it) turns every compiler warning into an error.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLO_WERROR="${QUENLO_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
