#!/usr/bin/env bash
# The remuxer on a big FLV: quenlo-mp4's speed and peak memory, beside a plain
# copy of the same file (the I/O floor: the remuxer reads the FLV and writes
# about as much). Both run on a warm page cache, one after the other.
#   bench/mp4_remux.sh [build-folder] [megabytes]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_big_flv" "$work/in.flv" "$megabytes"
bytes=$(stat -c %s "$work/in.flv")
cat "$work/in.flv" >/dev/null  # into the page cache, for both runs alike

# Wall seconds and peak RSS (KB) of a command, from GNU time.
measure() {
  /usr/bin/time -v "$@" 2>"$work/time" >/dev/null || { cat "$work/time"; exit 1; }
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  echo "$wall $rss"
}

report() {
  local name=$1 wall=$2 rss=$3
  awk -v n="$name" -v w="$wall" -v r="$rss" -v b="$bytes" \
    'BEGIN { printf "%-12s %7.2f s  %8.1f MB/s  peak RSS %6.1f MB\n", n, w, b / 1048576 / w, r / 1024 }'
}

echo "FLV: $((bytes / 1048576)) MB"
read -r wall rss < <(measure cp "$work/in.flv" "$work/copy.flv")
report "cp" "$wall" "$rss"
rm -f "$work/copy.flv"
read -r wall rss < <(measure "$build/quenlo-mp4" "$work/in.flv" "$work/out.mp4")
report "quenlo-mp4" "$wall" "$rss"
echo "MP4: $(($(stat -c %s "$work/out.mp4") / 1048576)) MB"
