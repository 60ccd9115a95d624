#!/usr/bin/env bash
# Builds Quenlo and makes its Debian package, quenlo_<version>-1_<arch>.deb,
# in build/. Install it with `apt-get install ./build/quenlo_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
cpack -G DEB
ls -1 "$PWD"/quenlo_*.deb
