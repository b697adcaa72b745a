#!/usr/bin/env bash
# The main job on the bundled sample: builds the dotmag tool and enlarges
# samples/sprite.png in every mode into out/sprite-<mode>.png, and a
# contact sheet of the nine side by side with their names,
# out/sprite-all.png.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh build

build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DDOTMAG_BUILD_TESTS=OFF -DDOTMAG_BUILD_BENCH=OFF >/dev/null
scripts/cmake_build.sh "$build" --target dotmag dotmag_contact_sheet >/dev/null

mkdir -p out
written=()
sheet=()
# The tool names the modes: number, name and factor a line.
for mode in $("$build/tools/dotmag" --list-modes | cut -d' ' -f2); do
  file="out/sprite-${mode}.png"
  printf '%-8s ' "$mode"
  "$build/tools/dotmag" --mode "$mode" --verbose samples/sprite.png "$file" 2>&1
  written+=("$file")
  sheet+=("$mode=$file")
done
"$build/tools/dotmag_contact_sheet" out/sprite-all.png "${sheet[@]}"
written+=(out/sprite-all.png)
echo "Wrote:"
ls -l "${written[@]}"
