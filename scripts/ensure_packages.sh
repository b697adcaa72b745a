#!/usr/bin/env bash
# Installs the Debian packages that the given command groups need, when
# any is missing: with apt-get when run as root, otherwise by saying what
# to install. Usage: ensure_packages.sh GROUP...  (groups: build test windows)
set -euo pipefail

packages_for() {
  case "$1" in
    build) echo "cmake make g++ libpng-dev pkg-config" ;;
    test) echo "googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev zip unzip freedroid-data" ;;
    windows) echo "g++-mingw-w64-i686 wine32:i386 wine xvfb xauth" ;;
    *) echo "ensure_packages.sh: unknown group $1" >&2; exit 2 ;;
  esac
}

wanted=()
for group in "$@"; do
  for p in $(packages_for "$group"); do wanted+=("$p"); done
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
for p in "${missing[@]}"; do
  case "$p" in *:i386) dpkg --add-architecture i386 ;; esac
done
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
