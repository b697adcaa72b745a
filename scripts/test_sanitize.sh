#!/usr/bin/env bash
# The portable module and its unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report stops the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTMAG_SANITIZE=ON \
  -DDOTMAG_BUILD_BENCH=OFF -DDOTMAG_BUILD_TOOLS=ON >/dev/null
scripts/cmake_build.sh build/sanitize
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
ctest --test-dir build/sanitize -j"$(scripts/job_count.sh)" --timeout 60 --output-on-failure
