#!/usr/bin/env bash
# Configures and builds into build/, which is then a runnable install.
set -euo pipefail
cd "$(dirname "$0")/.."
# QUENLO_WERROR=ON (as CI sets it) turns every compiler warning into an error.
# ccache, where installed, keeps rebuilds and other checkouts of the tree quick.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLO_WERROR="${QUENLO_WERROR:-OFF}" \
  "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
