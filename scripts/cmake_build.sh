#!/usr/bin/env bash
# cmake --build with the given arguments, as many jobs at once as
# job_count.sh says. Under a make jobserver, such as the one ./test.sh
# shares among the steps it runs side by side, the build takes its jobs
# from that pool instead. Usage: cmake_build.sh BUILD_DIR [ARGUMENTS...]
set -euo pipefail
case "${MAKEFLAGS:-}" in
  *--jobserver-auth=*) exec cmake --build "$@" ;;
esac
exec cmake --build "$@" -j"$("$(dirname "$0")/job_count.sh")"
