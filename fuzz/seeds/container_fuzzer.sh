#!/usr/bin/env bash
# Seeds for container_fuzzer: small installers made by the builder around a
# minimal PE image, one-file and split.
set -euo pipefail
out=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
pack=$root/build/native/tools/pack/tolmera-pack
[[ -x "$pack" ]] || "$root/scripts/build.sh" native >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/stub.exe" <<'PY'
import struct, sys
image = bytearray(1024)
image[0:2] = b"MZ"; image[0x3C] = 64
image[64:68] = b"PE\0\0"; image[68:70] = b"\x64\x86"; image[70:72] = b"\x01\x00"
struct.pack_into("<II", image, 64 + 24 + 16, 512, 512)
open(sys.argv[1], "wb").write(image)
PY
printf 'hello' > "$tmp/hello.txt"
(cd "$tmp" && zip -q -X app.zip hello.txt)
"$pack" --stub "$tmp/stub.exe" --zip "$tmp/app.zip" -o "$out/one-file.exe"
"$pack" --stub "$tmp/stub.exe" --zip "$tmp/app.zip" -o "$tmp/split.exe" --split 30000
cp "$tmp/split.exe" "$out/split-first.exe"
cp "$tmp/split.000" "$out/split-part.000"
