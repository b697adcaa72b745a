#!/usr/bin/env bash
# Builds the release package and checks what a user unpacks: exactly the
# two modules, the two readmes and the licence; the modules' exports and
# Windows-only imports; readmes that Notepad opens right; one version in
# the zip's name, the modules and the readmes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v i686-w64-mingw32-g++ >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  ! command -v zip >/dev/null; then
  exec scripts/missing_tools.sh "package step" "the mingw-w64 i686 or x86-64 cross compiler or zip is not installed"
fi
zip_file=$(scripts/package.sh)
version=${zip_file#dist/dotmag-}
version=${version%.zip}
passed=0
failed=0

expect() {  # what, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "PASS $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    failed=$((failed + 1))
  fi
}

same() { [ "$1" = "$2" ] || { echo "  got '$1', wanted '$2'"; return 1; }; }
starts_with_bom() { [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ]; }
every_line_crlf() { ! grep -q $'[^\r]$' "$1" && ! grep -q '^$' "$1"; }
valid_utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }
# The modes as the tool lists them from the module's table.
cmake -S . -B build/portable -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/portable -j"$(nproc)" --target dotmag >/dev/null
mode_names=$(build/portable/tools/dotmag --list-modes | cut -d' ' -f2)
names_every_mode() {
  local mode
  for mode in $mode_names; do
    grep -qw "$mode" "$1" || { echo "  $1 does not name $mode"; return 1; }
  done
}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip_file" -d "$unpacked"

echo "unzip -l $zip_file:"
unzip -l "$zip_file"
expect "the package holds exactly dotmag.auf, dotmag.auf2, readme.txt, readme_en.txt and LICENSE.txt" \
  same "$(unzip -Z1 "$zip_file" | LC_ALL=C sort | paste -sd' ')" \
  "LICENSE.txt dotmag.auf dotmag.auf2 readme.txt readme_en.txt"
for module in dotmag.auf dotmag.auf2; do
  expect "the packaged $module passes the module file checks" \
    tests/e2e/check_module_file.sh "$unpacked/$module"
done
expect "dotmag.auf's information text carries the version of the zip's name ($version)" \
  same "$(grep -a -o 'dotmagver[0-9A-Za-z._-]*' "$unpacked/dotmag.auf" | sort -u | paste -sd' ')" \
  "dotmagver$version"
# dotmag.auf2's texts are UTF-16.
expect "dotmag.auf2's information text carries the same version" \
  same "$(strings -el "$unpacked/dotmag.auf2" | grep -o 'dotmag ver[0-9A-Za-z._-]*' | sort -u | paste -sd' ')" \
  "dotmag ver$version"
for readme in readme.txt readme_en.txt; do
  file="$unpacked/$readme"
  expect "$readme is not empty" test -s "$file"
  expect "$readme is UTF-8 with a byte-order mark" eval 'starts_with_bom "$file" && valid_utf8 "$file"'
  expect "$readme has CRLF line ends" every_line_crlf "$file"
  expect "$readme names dotmag $version" grep -q "dotmag $version" "$file"
  expect "$readme names all nine modes" names_every_mode "$file"
  expect "$readme names both modules" eval 'grep -q "dotmag\.auf[^2]" "$file" && grep -q "dotmag\.auf2" "$file"'
done
expect "readme.txt is in Japanese" grep -q "導入" "$unpacked/readme.txt"
expect "LICENSE.txt is the MIT licence of the dotmag developers" \
  eval 'grep -q "^MIT License" "$unpacked/LICENSE.txt" && grep -q "dotmag developers" "$unpacked/LICENSE.txt"'

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
