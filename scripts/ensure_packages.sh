#!/usr/bin/env bash
# Installs the Debian packages that the given command groups need, when
# any is missing: with apt-get when run as root, otherwise by saying what
# to install. Usage: ensure_packages.sh GROUP...  (groups: build test windows)
set -euo pipefail

packages_for() {
  case "$1" in
    build) echo "cmake make g++ libpng-dev pkg-config" ;;
    test) echo "googletest libgtest-dev libbenchmark-dev clang zip unzip freedroid-data crawl-tiles-data" ;;
    windows) echo "g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine32:i386 wine64 wine xvfb xauth" ;;
    *) echo "ensure_packages.sh: unknown group $1" >&2; exit 2 ;;
  esac
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
is_root() { [ "$(id -u)" -eq 0 ]; }

# The clang run-time (sanitizers and libFuzzer) is packaged for each major
# version of clang: the one of the clang package installed, or else of the
# one apt would install. Prints nothing while apt knows no clang.
clang_runtime() {
  local version
  if installed clang; then
    version=$(dpkg-query -W -f='${Version}' clang)
  else
    version=$(apt-cache policy clang 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  fi
  version=${version#*:}
  version=${version%%[!0-9]*}
  [ -n "$version" ] && echo "libclang-rt-$version-dev"
  return 0
}

wanted=()
for group in "$@"; do
  for p in $(packages_for "$group"); do wanted+=("$p"); done
done

missing=()
for p in "${wanted[@]}"; do
  installed "$p" || missing+=("$p")
done

# The i386 architecture for the missing :i386 packages, and fresh package
# lists: a fresh machine's may be empty or old.
prepare_apt() {
  local p
  for p in "${missing[@]}"; do
    case "$p" in *:i386) dpkg --add-architecture i386 ;; esac
  done
  apt-get update -qq
}

# The lists are made ready before the candidate version of clang is read.
prepared=
if is_root && [ ${#missing[@]} -gt 0 ]; then
  prepare_apt
  prepared=1
fi
case " ${wanted[*]} " in
  *" clang "*)
    runtime=$(clang_runtime)
    if [ -n "$runtime" ] && ! installed "$runtime"; then missing+=("$runtime"); fi ;;
esac
[ ${#missing[@]} -eq 0 ] && exit 0

if ! is_root; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing ${missing[*]}"
[ -n "$prepared" ] || prepare_apt
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
