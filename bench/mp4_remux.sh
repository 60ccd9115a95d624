#!/usr/bin/env bash
# The remuxer on a big FLV: quenlo-mp4's speed and peak memory, beside plain
# copies of the same file (the I/O floor: the remuxer reads the FLV and writes
# about as much): cp, which copies inside the kernel (copy_file_range, as cat
# does too), and dd with 1 MB blocks, which reads and writes through a program
# as the remuxer must (it leaves the tag headers out). All run on a warm page
# cache, in turns, `rounds` times; the best round of each is shown.
#   bench/mp4_remux.sh [build-folder] [megabytes] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-1024}
rounds=${3:-3}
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

declare -A best_wall best_rss
names=(cp dd quenlo-mp4)
for ((round = 0; round < rounds; round++)); do
  for name in "${names[@]}"; do
    case $name in
      cp) command=(cp "$work/in.flv" "$work/out") ;;
      dd) command=(dd if="$work/in.flv" of="$work/out" bs=1M status=none) ;;
      quenlo-mp4) command=("$build/quenlo-mp4" "$work/in.flv" "$work/out") ;;
    esac
    read -r wall rss < <(measure "${command[@]}")
    if [ -z "${best_wall[$name]:-}" ] || awk -v a="$wall" -v b="${best_wall[$name]}" 'BEGIN { exit !(a < b) }'; then
      best_wall[$name]=$wall
      best_rss[$name]=$rss
    fi
    [ "$name" = quenlo-mp4 ] && mp4_bytes=$(stat -c %s "$work/out")
    rm -f "$work/out"
  done
done
echo "FLV: $((bytes / 1048576)) MB, MP4: $((mp4_bytes / 1048576)) MB, best of $rounds"
for name in "${names[@]}"; do report "$name" "${best_wall[$name]}" "${best_rss[$name]}"; done
