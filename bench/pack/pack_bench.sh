#!/usr/bin/env bash
# Packing a folder: tolmera-pack against `zip -r -6` and `7zz a -tzip -mx=5`
# (7z when 7zz is missing) on the same folders, in one run: wall time, peak
# memory (maximum resident set) and output size, with ratios to ours.
#   mixed   512 MiB: text, program libraries, incompressible data and one
#           128 MiB file of all three (the single large file)
#   small   20,000 small files in 200 folders
#   empty   (with --scale) 1,000,000 empty files, packed and listed
# Our size is the archive's: the installer less the stub and the container's
# fixed part. The machine's other work skews times: run it on a quiet one.
#   bench/pack/pack_bench.sh [--scale]   (after scripts/build.sh native)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pack=$root/build/native/tools/pack/tolmera-pack
unzip_tool=$root/build/native/tools/unzip/tolmera-unzip
[[ -x $pack ]] || { echo "build the native preset first" >&2; exit 1; }
seven=$(command -v 7zz || command -v 7z) || { echo "7-Zip missing: scripts/deps.sh peers" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip missing: scripts/deps.sh peers" >&2; exit 1; }
scale=${1:-}

work=$(mktemp -d /tmp/tolmera-pack-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$scale" <<'PY'
import os, random, struct, sys
work, scale = sys.argv[1], sys.argv[2]
rng = random.Random(11)
words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(5000)]

def text(size):
    out, n = [], 0
    while n < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(4, 14))) + "\n"
        out.append(line); n += len(line)
    return "".join(out).encode()[:size]

def libraries(limit):
    """Program code: the system's shared libraries, in name order."""
    blobs, total = [], 0
    base = "/usr/lib/x86_64-linux-gnu"
    for name in sorted(os.listdir(base)):
        path = os.path.join(base, name)
        if ".so" in name and os.path.isfile(path) and not os.path.islink(path):
            data = open(path, "rb").read()[: limit - total]
            blobs.append((name, data)); total += len(data)
            if total >= limit: break
    return blobs

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f: f.write(data)

MiB = 1 << 20
mixed = os.path.join(work, "mixed")
for i in range(64): write(f"{mixed}/docs/part{i:02}.txt", text(2 * MiB))
for name, data in libraries(128 * MiB): write(f"{mixed}/lib/{name}", data)
for i in range(16): write(f"{mixed}/media/clip{i:02}.bin", os.urandom(4 * MiB))
big = text(48 * MiB) + b"".join(d for _, d in libraries(48 * MiB)) + os.urandom(32 * MiB)
write(f"{mixed}/big/all-in-one.dat", big)
extra = 512 * MiB - sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(mixed) for f in fs)
if extra > 0: write(f"{mixed}/docs/rest.txt", text(extra))

small = os.path.join(work, "small")
for i in range(20000):
    write(f"{small}/d{i // 100:03}/f{i:05}.txt", text(rng.randint(50, 8000)))

if scale == "--scale":
    empty = os.path.join(work, "empty")
    for d in range(1000):
        folder = f"{empty}/d{d:03}"
        os.makedirs(folder)
        for i in range(1000): open(f"{folder}/f{i:04}", "wb").close()

# The smallest PE image the builder takes as a stub.
stub = bytearray(1024)
stub[0:2] = b"MZ"; stub[0x3C] = 64
stub[64:72] = b"PE\0\0\x64\x86\x01\x00"
struct.pack_into("<II", stub, 64 + 24 + 16, 512, 512)
open(os.path.join(work, "stub.exe"), "wb").write(stub)
PY

stub_size=$(stat -c %s "$work/stub.exe")
container_fixed=$((351760 + 6))
declare -A seconds memory bytes

run() {  # run NAME FOLDER OUTPUT COMMAND...: measures one packing
  local name=$1 folder=$2 output=$3; shift 3
  rm -f "$output"
  (cd "$folder" && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1)
  read -r seconds[$name] memory[$name] < "$work/time"
  bytes[$name]=$(stat -c %s "$output")
}

for set in mixed small ${scale:+empty}; do
  folder=$work/$set
  sync
  run ours "$folder" "$work/ours.exe" "$pack" . -q -o "$work/ours.exe" --stub "$work/stub.exe"
  bytes[ours]=$((bytes[ours] - stub_size - container_fixed))
  if [[ $set == empty ]]; then
    /usr/bin/time -f "%e %M" -o "$work/time" "$unzip_tool" -l "$work/ours.exe" >/dev/null
    read -r list_s list_kb < "$work/time"
    echo "empty: 1,000,000 files packed in ${seconds[ours]} s, peak $((memory[ours] / 1024)) MiB;" \
         "listed in $list_s s, peak $((list_kb / 1024)) MiB"
    continue
  fi
  run zip "$folder" "$work/zip.zip" zip -q -r -6 "$work/zip.zip" .
  run 7z "$folder" "$work/7z.zip" "$seven" a -tzip -mx=5 -bd -bso0 "$work/7z.zip" .
  echo "== $set ($(du -sh --apparent-size "$folder" | cut -f1), $(find "$folder" -type f | wc -l) files)"
  printf "%-10s %10s %12s %14s %12s %12s\n" tool seconds "peak MiB" bytes "time ratio" "size ratio"
  for tool in ours zip 7z; do
    printf "%-10s %10s %12s %14s %12s %12s\n" "$tool" "${seconds[$tool]}" "$((memory[$tool] / 1024))" "${bytes[$tool]}" \
      "$(python3 -c "print(round(${seconds[$tool]} / max(${seconds[ours]}, 0.01), 2))")" \
      "$(python3 -c "print(round(${bytes[$tool]} / ${bytes[ours]}, 4))")"
  done
done
echo "(ratios: the tool's figure over ours; above 1 means ours is faster or smaller)"
