#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the portable unit tests,
# the same under the sanitizers, the real 32-bit module under Wine, the
# release package, and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh build test windows

for step in unit sanitize windows package fuzz; do
  script="scripts/test_${step}.sh"
  [ -x "$script" ] || continue
  echo "== ${step}"
  "$script"
done
