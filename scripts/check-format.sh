#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (with
# the repository's .clang-format) makes of it, and shows the difference.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r -d '' file; do
  if ! clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
    status=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ "$status" -ne 0 ]; then
  echo "Some files are not formatted: run clang-format -i on them." >&2
fi
exit "$status"
