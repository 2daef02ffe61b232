#!/usr/bin/env bash
# Installs, when missing, the Debian packages a task needs.
#   scripts/deps.sh build     compilers, CMake, zlib and GoogleTest (native and mingw-w64)
#   scripts/deps.sh wine      Wine, Xvfb and the X tools the Windows runs need
#   scripts/deps.sh peers     the peer archivers that make and read test archives (zip, 7-Zip,
#                             bsdtar) and osslsigncode with openssl for the signing tests
#   scripts/deps.sh fuzz      clang for the fuzz targets
# Several groups may be named at once. Needs root (or sudo) only when something is missing.
set -euo pipefail

declare -A group
group[build]="cmake ninja-build g++ make zlib1g-dev googletest libgtest-dev mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev lld python3 zip unzip libssl-dev"
group[wine]="wine wine64 xvfb xdotool x11-utils imagemagick locales xauth"
group[peers]="zip unzip p7zip-full 7zip libarchive-tools python3 osslsigncode openssl"
group[fuzz]="clang libclang-rt-14-dev zip python3"

wanted=()
for g in "$@"; do
  [[ -n "${group[$g]:-}" ]] || { echo "deps.sh: unknown group '$g'" >&2; exit 2; }
  for p in ${group[$g]}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
  done
done
[[ ${#wanted[@]} -eq 0 ]] && exit 0

echo "deps.sh: installing ${wanted[*]}" >&2
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
