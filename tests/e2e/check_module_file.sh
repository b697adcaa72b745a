#!/usr/bin/env bash
# Checks a built module, which imports only DLLs that Windows ships:
# dotmag.auf, a 32-bit Windows DLL whose one export is the undecorated
# GetFilterTable, or dotmag.auf2, a 64-bit one exporting GetFilterPluginTable
# and UninitializePlugin.
# Usage: check_module_file.sh MODULE_FILE
set -euo pipefail
module=$1
case "$module" in
  *.auf2)
    objdump=x86_64-w64-mingw32-objdump
    format="pei-x86-64 020b" bits=64
    wanted_exports="GetFilterPluginTable UninitializePlugin"
    wanted_imports="api-ms-win-core-synch-l1-2-0.dll kernel32.dll msvcrt.dll user32.dll" ;;
  *)
    objdump=i686-w64-mingw32-objdump
    format="pei-i386 010b" bits=32
    wanted_exports="GetFilterTable"
    wanted_imports="kernel32.dll msvcrt.dll shlwapi.dll user32.dll" ;;
esac
dump=$("$objdump" -p "$module")
passed=0
failed=0

expect() {  # what, actual, wanted
  if [ "$2" = "$3" ]; then
    echo "PASS $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: got '$2', wanted '$3'"
    failed=$((failed + 1))
  fi
}

field() { awk -v name="$1" '$1 == name {print $2; exit}' <<<"$dump"; }
file_format=$(awk '/file format/ {print $NF; exit}' <<<"$dump")
magic=$(field Magic)
characteristics=$(field Characteristics)
# Every entry of the export name table, by its last field (the name).
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  awk '/^[[:space:]]+\[/ {print $NF}' | paste -sd' ')
imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u | paste -sd' ')

expect "$module is a $bits-bit PE file" "$file_format $magic" "$format"
expect "$module is a DLL" "$(( characteristics & 0x2000 ))" "$(( 0x2000 ))"
expect "$module exports $wanted_exports alone, undecorated" "$exports" "$wanted_exports"
expect "$module imports Windows' own DLLs and no other" "$imports" "$wanted_imports"

echo "module file: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
