#!/usr/bin/env bash
# The main job: builds everything, makes a demo installer from samples/demo and
# starts it under Wine, on the screen when there is one; otherwise under Xvfb,
# where it saves a screenshot of the Welcome page and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh build wine
scripts/build.sh native
scripts/build.sh windows

out="$root/build/demo"
rm -rf "$out" && mkdir -p "$out"
python3 scripts/lib/zip_folder.py samples/demo "$out/Tolmera Demo.zip"
build/native/tools/pack/tolmera-pack --stub build/windows/wizard/win32/tolmera-stub.exe \
  --zip "$out/Tolmera Demo.zip" -o "$out/Setup.exe"
echo "demo installer: $out/Setup.exe"

source scripts/lib/wine.sh
trap wine_stop EXIT
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  wine_start --display
  echo "starting the installer on $DISPLAY; close its window to finish"
  wine "$out/Setup.exe"
  exit 0
fi

wine_start --display
wine "$out/Setup.exe" &
for _ in $(seq 1 200); do
  window=$(xdotool search --name "Установка - Tolmera Demo" 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "${window:-}" ]] || { echo "demo: the wizard window did not appear" >&2; exit 1; }
sleep 1
mkdir -p "$root/artifacts"
import -display "$DISPLAY" -window root "$root/artifacts/demo-welcome.png"
echo "screenshot of the Welcome page: $root/artifacts/demo-welcome.png"
