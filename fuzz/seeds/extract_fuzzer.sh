#!/usr/bin/env bash
# Seeds for extract_fuzzer: small archives of every kind the extraction
# decodes, made by Info-ZIP zip, 7-Zip and Python's zipfile, all with the
# fuzzer's password "secret" where encrypted: stored, deflated, streamed
# (descriptors), traditional encryption, AES-128/256, ZIP64, folders, and
# names that must stay inside the destination.
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir -p src/dir && cd src
printf 'hello hello hello hello\n' > a.txt
head -c 3000 /dev/urandom > dir/b.bin
: > empty.txt
zip -q -r -X ../deflated.zip .
zip -q -r -X -0 ../stored.zip .
zip -q -r -X - . > ../streamed.zip
zip -q -r -X -P secret ../traditional.zip .
if command -v 7z >/dev/null; then
  7z a -tzip -bd -bso0 -psecret -mem=AES128 ../aes128.zip .
  7z a -tzip -bd -bso0 -mx=0 -psecret -mem=AES256 ../aes256-stored.zip .
fi
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("../zip64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("dir/c.txt", "w", force_zip64=True) as f:
        f.write(b"zip64 " * 50)
    z.writestr("folder/", "")
with zipfile.ZipFile("../names.zip", "w") as z:
    for name in ["../up.txt", "/lead.txt", "a//b.txt", "C:drive.txt", "nul.txt", "x/../../y.txt"]:
        z.writestr(name, name)
PY
cp ../*.zip "$out"/
