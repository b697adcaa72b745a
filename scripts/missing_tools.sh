#!/usr/bin/env bash
# Ends a step whose tools are not installed. Run on its own, the step is
# skipped, saying so; under ./test.sh, which installs every tool first and
# sets DOTMAG_REQUIRE_TOOLS=1, it fails.
# Usage: exec scripts/missing_tools.sh STEP REASON
if [ "${DOTMAG_REQUIRE_TOOLS:-}" = 1 ]; then
  echo "FAILED: $1 ($2)"
  exit 1
fi
echo "SKIPPED: $1 ($2)"
