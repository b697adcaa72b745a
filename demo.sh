#!/usr/bin/env bash
# The main job on the bundled sample: builds the dotmag tool and enlarges
# samples/sprite.png in every mode into out/sprite-<mode>.png.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh build

build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target dotmag >/dev/null

mkdir -p out
written=()
# The tool names the modes: number, name and factor a line.
for mode in $("$build/tools/dotmag" --list-modes | cut -d' ' -f2); do
  file="out/sprite-${mode}.png"
  printf '%-8s ' "$mode"
  "$build/tools/dotmag" --mode "$mode" samples/sprite.png "$file"
  written+=("$file")
done
echo "Wrote:"
ls -l "${written[@]}"
