#!/usr/bin/env bash
# Prints how many compiler or test jobs to run at once: DOTMAG_JOBS when it
# is set, otherwise one for each core, but no more than one for each 1.5 GiB
# of available memory (the heaviest compilation, the hq4x kernels under the
# sanitizers, takes about 1.7 GB).
set -euo pipefail

if [ -n "${DOTMAG_JOBS:-}" ]; then
  if ! [[ "$DOTMAG_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "job_count.sh: DOTMAG_JOBS must be a positive whole number, not '$DOTMAG_JOBS'" >&2
    exit 2
  fi
  echo "$DOTMAG_JOBS"
  exit 0
fi

jobs=$(nproc)
available_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
if [ -n "$available_kb" ]; then
  by_memory=$((available_kb / (1536 * 1024)))
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
echo $((jobs > 0 ? jobs : 1))
