#!/usr/bin/env bash
# The main job: builds what the demo needs (the builder and the stub), makes a
# demo installer from the folder samples/demo and starts it under Wine, on the
# screen when there is one; otherwise under Xvfb, where it saves a screenshot
# of the Welcome page and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh build wine
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target tolmera-pack
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tolmera-stub

out="$root/build/demo"
rm -rf "$out" && mkdir -p "$out"
build/native/tools/pack/tolmera-pack samples/demo --name "Tolmera Demo.zip" -o "$out/Setup.exe" \
  --stub build/windows/wizard/win32/tolmera-stub.exe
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
