#!/usr/bin/env bash
# The picture command's peak memory (resident set) and time on pictures
# whose enlargement is larger than the host's buffers may be, which go
# through the module in stripes, beside one that fits a single frame.
# Outputs go to /dev/null. Usage: scripts/bench_memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOTMAG_BUILD_BENCH=ON \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_TOOLS=ON >/dev/null
scripts/cmake_build.sh build/bench --target dotmag >/dev/null
dotmag=build/bench/tools/dotmag
pictures=build/bench/memory
mkdir -p "$pictures"

picture() {  # WIDTH HEIGHT [--alpha]: the picture's path, made once
  local path="$pictures/$1x$2${3:-}.png"
  [ -f "$path" ] || scripts/make_large_picture.py "$1" "$2" "$path" ${3:-}
  echo "$path"
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %-8s %-12s %9s %8s\n' source mode output "peak MB" seconds
measure() {  # WIDTH HEIGHT MODE FACTOR [--alpha]
  local in
  in=$(picture "$1" "$2" "${5:-}")
  local report
  report=$( { /usr/bin/time -f '%M %e' "$dotmag" --mode "$3" "$in" /dev/null; } 2>&1)
  local kb seconds
  read -r kb seconds <<<"$(tail -n 1 <<<"$report")"
  printf '%-18s %-8s %-12s %9d %8s\n' "$1x$2${5:+ RGBA}" "$3" "$(($1 * $4))x$(($2 * $4))" \
    $((kb / 1024)) "$seconds"
}

measure 1920 1080 hq4x 4
for mode in 4x scale4x hq4x; do measure 4000 4000 $mode 4; done
measure 4000 4000 hq4x 4 --alpha
measure 8192 8192 2x 2 --alpha
for mode in 2x hq2x; do measure 8192 8192 $mode 2; done
