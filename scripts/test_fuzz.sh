#!/usr/bin/env bash
# The libFuzzer targets, each run for a bounded time from a copy of its
# committed seed corpus: the frame callback (60 s), the tool's PNG reader
# and its YUV4MPEG2 reader (35 s each). A broken contract or a sanitizer
# report fails the step; the input that caused it is left in build/fuzz/.
# It ends on one line with each target's executions and coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  exec scripts/missing_tools.sh "fuzz step" "clang is not installed"
fi
frame_seconds="${DOTMAG_FUZZ_SECONDS:-60}"
parser_seconds="${DOTMAG_FUZZ_PARSER_SECONDS:-35}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTMAG_FUZZ=ON \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_TOOLS=OFF -DDOTMAG_BUILD_BENCH=OFF >/dev/null
scripts/cmake_build.sh build/fuzz --target frame_fuzzer png_fuzzer y4m_fuzzer

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

# run_fuzzer NAME SEED_FOLDER SECONDS [LIBFUZZER OPTIONS...]
run_fuzzer() {
  local name=$1 seeds=$2 seconds=$3
  shift 3
  local corpus=build/fuzz/corpus-$name log=build/fuzz/$name.log status=0
  rm -rf "$corpus"
  cp -r "$seeds" "$corpus"
  "build/fuzz/fuzz/${name}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$name-" "$@" "$corpus" >"$log" 2>&1 || status=$?
  local runs coverage
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz $name: FAILED after ${runs:-?} executions; input kept as build/fuzz/$name-crash-* (see $log)"
    return 1
  fi
  echo "fuzz $name: ${runs} executions in ${seconds} s, ${coverage}, no fault"
  summaries+=("$name ${runs} executions, ${coverage}")
}
summaries=()

# Frames: inputs up to 1024 bytes (160 distinct pixels) from the start,
# more kinds of neighbourhoods per run than growing the length slowly.
run_fuzzer frame fuzz/corpus "$frame_seconds" -max_len=1024 -len_control=0
run_fuzzer png fuzz/png_corpus "$parser_seconds" -max_len=4096
run_fuzzer y4m fuzz/y4m_corpus "$parser_seconds" -max_len=4096
# One line for the three, the last, which ./test.sh shows for the step.
summary=$(printf '%s; ' "${summaries[@]}")
echo "fuzz: ${summary%; }; no fault"
