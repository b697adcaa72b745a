#!/usr/bin/env bash
# The real modules: dotmag.auf cross-built for 32-bit Windows and
# dotmag.auf2 for 64-bit Windows, their export and import tables checked,
# and each one's test host run under Wine in a virtual X display against
# the portable build's reference frames.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v i686-w64-mingw32-g++ >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  exec scripts/missing_tools.sh "windows step" "the mingw-w64 i686 or x86-64 cross compiler is not installed"
fi
scripts/build_module.sh
tests/e2e/check_module_file.sh build/windows/dotmag.auf
tests/e2e/check_module_file.sh build/windows64/dotmag.auf2

# Debian's wine64 puts its loader beside wine's own, not on the PATH.
has_wine64() { command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ]; }
if ! command -v wine >/dev/null || ! has_wine64 || ! command -v xvfb-run >/dev/null; then
  exec scripts/missing_tools.sh "end-to-end run under Wine" "wine, wine64 or xvfb-run is not installed"
fi

# The portable build's output for the sample frames, and the golden
# frames' pictures (read with the tool's PNG code).
cmake -S . -B build/win-reference -DCMAKE_BUILD_TYPE=Release \
  -DDOTMAG_BUILD_BENCH=OFF -DDOTMAG_BUILD_TOOLS=ON >/dev/null
scripts/cmake_build.sh build/win-reference --target dotmag_reference_frames dotmag_rgba_reference

# Two plug-in folders, each with a copy of the module, beside the test host.
run=build/windows/e2e
rm -rf "$run"
mkdir -p "$run/plugins" "$run/plugins2"
cp build/windows/dotmag.auf "$run/plugins/"
cp build/windows/dotmag.auf "$run/plugins2/"
cp build/windows/tests/e2e/winhost.exe "$run/"
build/win-reference/tests/e2e/dotmag_reference_frames "$run/reference_frames.bin" \
  "$run/golden_pictures.bin"

# A private 32-bit prefix, without the Mono and Gecko installers.
export WINEPREFIX="$root/build/windows/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the Wine prefix (slow the first time)"
  timeout 600 xvfb-run -a sh -c 'wineboot --init && wineserver -w' >/dev/null 2>&1 ||
    echo "wineboot did not finish cleanly; trying the run anyway"
fi

# The test host runs in a Japanese locale: Wine's ANSI code page is then
# 932, as on the editor users' Windows.
cd "$run"
timeout 600 xvfb-run -a sh -c 'LC_ALL=ja_JP.UTF-8 wine winhost.exe plugins plugins2 reference_frames.bin golden_pictures.bin
  status=$?; wineserver -w; exit $status'

# Random frames of a hostile host, the buffers between guard pages: the
# default seed, then seeds 1, 2 and 77 at 6000 frames a pass side by side,
# each into its own log, shown after. The seed is printed, and
# `wine winrandom.exe plugins SEED FRAMES` replays a run; a frame that
# faults or hangs ends its run with a failure status.
cp "$root/build/windows/tests/e2e/winrandom.exe" .
timeout 600 xvfb-run -a sh -c 'status=0 pids=
  wine winrandom.exe plugins || status=1
  for seed in 1 2 77; do
    wine winrandom.exe plugins $seed 6000 >winrandom-$seed.log 2>&1 & pids="$pids $!"
  done
  for pid in $pids; do wait $pid || status=1; done
  cat winrandom-1.log winrandom-2.log winrandom-77.log
  wineserver -w; exit $status'

# The successor's module in its 64-bit test host, in a 64-bit prefix of its
# own, against the engine's RGBA output; it prints the module's frame times
# beside those the reference writer prints for the engine (not checked).
run64=$root/build/windows64/e2e
rm -rf "$run64"
mkdir -p "$run64/plugins"
cp "$root/build/windows64/dotmag.auf2" "$run64/plugins/"
cp "$root/build/windows64/tests/successor/successor_host.exe" "$run64/"
"$root/build/win-reference/tests/successor/dotmag_rgba_reference" "$run64/rgba_reference.bin"
export WINEPREFIX="$root/build/windows64/wineprefix" WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the 64-bit Wine prefix (slow the first time)"
  timeout 600 xvfb-run -a sh -c 'wineboot --init && wineserver -w' >/dev/null 2>&1 ||
    echo "wineboot did not finish cleanly; trying the run anyway"
fi
cd "$run64"
timeout 600 xvfb-run -a sh -c 'wine successor_host.exe plugins rgba_reference.bin
  status=$?; wineserver -w; exit $status'
