#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the portable unit tests,
# the same under the sanitizers, the real 32-bit module under Wine, the
# release package, and a bounded fuzz run. Each step is a script,
# scripts/test_STEP.sh; the steps run side by side, their builds sharing one
# pool of compiler jobs, and each writes its output to build/logs/STEP.log.
# The terminal shows a line as each step starts and ends, the output of what
# failed, and the summary; -v (or VERBOSE=1) shows every step's output too,
# each line led by the step's name. Every step runs; the exit status is
# non-zero when any failed. DOTMAG_JOBS sets the size of the pool.
set -uo pipefail
cd "$(dirname "$0")" || exit 1

steps=(unit sanitize windows package fuzz)
# A step that starts only when another has ended: package rebuilds the
# module in build/windows, the tree that the windows step builds and runs.
declare -A after=([package]=windows)

verbose=
[ "${VERBOSE:-0}" != 0 ] && verbose=1
# CMake's makefiles would print every command line.
unset VERBOSE
case "${1:-}" in
  -v | --verbose) verbose=1 ;;
  "") ;;
  *) echo "usage: ./test.sh [-v]" >&2; exit 2 ;;
esac

scripts/ensure_packages.sh build test windows || exit 1
# Every tool is there now: a step that finds one missing fails.
export DOTMAG_REQUIRE_TOOLS=1
# The golden frames' game pictures are installed now: missing, they fail.
export DOTMAG_REQUIRE_GAME_DATA=1

jobs=$(scripts/job_count.sh) || exit 1
export DOTMAG_JOBS=$jobs
max_running=$((jobs < ${#steps[@]} ? jobs : ${#steps[@]}))
logs=build/logs
mkdir -p "$logs"

# The steps' builds share the pool through GNU make's jobserver: a pipe of
# tokens, one taken for each job beyond the first of each make. Each running
# step may hold one job without a token, so the pool keeps the total at $jobs.
share_jobs() {
  local dir
  dir=$(mktemp -d) && mkfifo "$dir/jobs" || exit 1
  exec {pool}<>"$dir/jobs"
  rm -r "$dir"
  local tokens=$((jobs - max_running))
  [ "$tokens" -gt 0 ] && printf "%${tokens}s" "" | tr ' ' + >&"$pool"
  export MAKEFLAGS="-j$jobs --jobserver-auth=$pool,$pool"
}

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# What the step's log counts: "N tests passed" or "F of N tests failed",
# from ctest's summaries and lines "NAME: P passed, F failed" (Wine's with
# CRLF line ends); nothing when it counts no test.
counted_tests() {
  awk '
    { sub(/\r$/, "") }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ { failed += $4; total += $NF }
    /^([[:alnum:] _-]+: )?[0-9]+ passed, [0-9]+ failed$/ {
      sub(/^.*: /, ""); failed += $3; total += $1 + $3
    }
    END {
      if (total == 0) exit
      if (failed == 0) print total " tests passed"
      else print failed " of " total " tests failed"
    }' "$1"
}

# The log's last line, without a leading "NAME: ".
last_line() { tail -n 1 "$1" | sed -e 's/\r$//' -e 's/^[[:alnum:] _-]*: //'; }

# The part of a failed step's log that tells why: each failing ctest test
# with its own output (at most 80 lines), each failed check with its detail
# lines; when there are none, the first error and what follows it; then the
# log's last lines.
failure_excerpt() {
  awk '
    {
      sub(/\r$/, ""); line[NR] = $0
      noise[NR] = $0 ~ /^\[ *[0-9]+%\] |^ *Start +[0-9]+: |^ *[0-9]+\/[0-9]+ Test +#.* Passed /
    }
    function keep(from, to,   i) { for (i = from; i <= to && i <= NR; i++) kept[i] = 1 }
    END {
      for (i = 1; i <= NR; i++) {
        if (line[i] ~ /Test +#[0-9]+: .*(\*\*\*|Not Run)/) {
          for (j = i + 1; j <= NR; j++)
            if (line[j] ~ /^ *Start +[0-9]+: |^ *[0-9]+\/[0-9]+ Test +#|^[0-9]+% tests passed/) break
          keep(i, (j - 1 < i + 80) ? j - 1 : i + 80); found = 1
        } else if (line[i] ~ /^FAIL/) {
          for (j = i + 1; j <= NR && line[j] ~ /^  /; j++) ;
          keep(i, j - 1); found = 1
        }
      }
      if (!found)
        for (i = 1; i <= NR; i++)
          if (line[i] ~ /error:|ERROR|Error/) { keep(i, i + 40); break }
      for (i = NR; i >= 1 && n < 12; i--) if (!noise[i]) { kept[i] = 1; n++ }
      # The progress lines of make and ctest tell nothing here.
      for (i = 1; i <= NR; i++) {
        if (noise[i]) continue
        if (!kept[i]) { gap = 1; continue }
        if (gap && shown) print "    ..."
        print "    " line[i]; shown = 1; gap = 0
      }
    }' "$1"
}

declare -A step_of=() started=() ended=()
passed=0
failed=0
failures=()
waiting=("${steps[@]}")

start_step() {
  local step=$1 log=$logs/$1.log
  if [ -n "$verbose" ]; then
    (
      "scripts/test_$step.sh" </dev/null 2>&1 | tee "$log" | sed -u "s/^/$step | /"
      exit "${PIPESTATUS[0]}"
    ) &
  else
    "scripts/test_$step.sh" </dev/null >"$log" 2>&1 &
  fi
  step_of[$!]=$step
  started[$step]=$SECONDS
  printf '%-9s started: log %s\n' "$step" "$log"
}

end_step() {
  local step=$1 status=$2 log=$logs/$1.log took counts
  took=$(minutes $((SECONDS - started[$step])))
  ended[$step]=1
  counts=$(counted_tests "$log")
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    printf '%-9s passed in %s: %s\n' "$step" "$took" "${counts:-$(last_line "$log")}"
  else
    failed=$((failed + 1))
    failures+=("$step")
    case "$counts" in *failed) ;; *) counts="exit status $status" ;; esac
    printf '%-9s FAILED in %s: %s; log %s\n' "$step" "$took" "$counts" "$log"
    failure_excerpt "$log"
  fi
}

# Starts, in order, the waiting steps whose prerequisite has ended, while
# fewer than max_running run.
start_ready_steps() {
  local step still=()
  for step in "${waiting[@]}"; do
    local prerequisite=${after[$step]:-}
    if [ ${#step_of[@]} -ge "$max_running" ] ||
      { [ -n "$prerequisite" ] && [ -z "${ended[$prerequisite]:-}" ]; }; then
      still+=("$step")
    else
      start_step "$step"
    fi
  done
  waiting=("${still[@]}")
}

stop_steps() {
  local pid
  for pid in "${!step_of[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  exit 130
}

# Each step in a process group of its own, so that an interrupt stops it whole.
set -m
trap stop_steps INT TERM
share_jobs
if [ -n "$verbose" ]; then
  echo "${#steps[@]} steps side by side, $jobs jobs at once; their output below and in $logs/"
else
  echo "${#steps[@]} steps side by side, $jobs jobs at once; their output in $logs/ (./test.sh -v shows it)"
fi
start_ready_steps
while [ ${#step_of[@]} -gt 0 ]; do
  unset pid
  wait -n -p pid
  status=$?
  if [ -z "${pid:-}" ]; then
    echo "test.sh: lost track of the steps still running: ${step_of[*]}" >&2
    exit 1
  fi
  step=${step_of[$pid]}
  unset "step_of[$pid]"
  end_step "$step" "$status"
  start_ready_steps
done

echo "all steps in $(minutes "$SECONDS"); logs in $logs/"
[ ${#failures[@]} -gt 0 ] && echo "failed steps: ${failures[*]}"
echo "steps: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
