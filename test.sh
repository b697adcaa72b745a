#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the portable unit tests,
# the same under the sanitizers, the real 32-bit module under Wine, the
# release package, and a bounded fuzz run. Every step runs; the exit status
# is non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh build test windows || exit 1
# The golden frames' game pictures are installed now: missing, they fail.
export DOTMAG_REQUIRE_GAME_DATA=1

passed=0
failed=0
failures=()
for step in unit sanitize windows package fuzz; do
  script="scripts/test_${step}.sh"
  echo "== ${step}"
  if "$script"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$step")
  fi
done

[ ${#failures[@]} -gt 0 ] && echo "failed steps: ${failures[*]}"
echo "steps: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
