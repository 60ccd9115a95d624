#!/usr/bin/env bash
# Checks the PHP of the tree (the downloader, its tests and fixtures, the
# benchmark) against phpcs.xml: PSR-12 with the exceptions written there.
# `phpcbf` at the top of the tree fixes most of what this reports.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v phpcs >/dev/null; then
  echo "phpcs is missing: install the package php-codesniffer (scripts/install-deps.sh)" >&2
  exit 1
fi
phpcs --standard=phpcs.xml --no-colors --report=full "$@"
