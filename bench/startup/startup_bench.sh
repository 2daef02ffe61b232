#!/usr/bin/env bash
# How long the stub takes from start to its visible window, for an installer
# of about 2 MiB and one of about 2 GiB (a stored 2 GiB file), under Wine and
# Xvfb. The container follows the stub's image directly, so both should be
# the same; prints the median of 3 runs each and their ratio.
#   bench/startup/startup_bench.sh   (after scripts/build.sh native windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
pack=build/native/tools/pack/tolmera-pack
stub=build/windows/wizard/win32/tolmera-stub.exe
[[ -x $pack && -f $stub ]] || { echo "build the native and windows presets first" >&2; exit 1; }

work=$(mktemp -d /tmp/tolmera-startup.XXXXXX)
source scripts/lib/wine.sh
trap 'wine_stop; rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, sys, zipfile
work = sys.argv[1]
def make(name, size):
    with zipfile.ZipFile(os.path.join(work, name), "w", zipfile.ZIP_STORED, allowZip64=True) as z:
        with z.open("data.bin", "w", force_zip64=size > 0x7FFFFFFF) as f:
            block = os.urandom(1 << 20)
            for _ in range(size >> 20):
                f.write(block)
make("small.zip", 2 << 20)
make("large.zip", 2 << 30)
PY
$pack --stub "$stub" --zip "$work/small.zip" -o "$work/Small.exe"
$pack --stub "$stub" --zip "$work/large.zip" -o "$work/Large.exe"
ls -la "$work"/*.exe

wine_start --display
time_to_window() {  # prints milliseconds from start to the visible window
  local exe=$1 title=$2 start now
  start=$(date +%s%N)
  wine "$exe" >/dev/null 2>&1 &
  local tries=0
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    sleep 0.01
    if (( ++tries > 3000 )); then echo "no window for $exe" >&2; return 1; fi
  done
  now=$(date +%s%N)
  echo $(((now - start) / 1000000))
  wineserver -k; wineserver -w
}
median() { sort -n | sed -n 2p; }
wine "$work/Small.exe" >/dev/null 2>&1 & sleep 3; wineserver -k; wineserver -w   # warm the prefix
small=$(for _ in 1 2 3; do time_to_window "$work/Small.exe" "Установка - small"; done | median)
large=$(for _ in 1 2 3; do time_to_window "$work/Large.exe" "Установка - large"; done | median)
echo "start to window: 2 MiB installer ${small} ms, 2 GiB installer ${large} ms, ratio $(python3 -c "print(round($large/$small, 2))")"
