#!/usr/bin/env bash
# Builds the release package dist/dotmag-<version>.zip: the 32-bit release
# module dotmag.auf, the successor's 64-bit one dotmag.auf2, the Japanese
# and English readmes and the licence, at the top of the zip. The version is DOTMAG_VERSION of engine/version.h, the text that the
# registration table shows as "dotmagver<version>". Prints the zip's path.
#
# The readmes are UTF-8 with a byte-order mark and CRLF line ends: Notepad
# on every Windows version then shows them right, on Japanese and other
# systems alike, and the repository keeps them as plain UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(sed -n 's/^#define DOTMAG_VERSION "\(.*\)"$/\1/p' engine/version.h)
if [ -z "$version" ]; then
  echo "package.sh: no DOTMAG_VERSION in engine/version.h" >&2
  exit 1
fi

scripts/build_module.sh >&2

# windows_text SOURCE TARGET [bom]: the version filled in, CRLF line ends.
windows_text() {
  { [ "${3:-}" = bom ] && printf '\xef\xbb\xbf'
    sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1"; } >"$2"
}

stage=build/package
rm -rf "$stage"
mkdir -p "$stage" dist
cp build/windows/dotmag.auf build/windows64/dotmag.auf2 "$stage/"
windows_text packaging/readme_ja.txt "$stage/readme.txt" bom
windows_text packaging/readme_en.txt "$stage/readme_en.txt" bom
windows_text LICENSE "$stage/LICENSE.txt"

zip_file=dist/dotmag-$version.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$root/$zip_file" dotmag.auf dotmag.auf2 readme.txt readme_en.txt LICENSE.txt)
echo "$zip_file"
