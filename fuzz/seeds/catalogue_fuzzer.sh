#!/usr/bin/env bash
# Seeds for catalogue_fuzzer: small archives of each shape the catalogue
# reads, made by Info-ZIP zip and Python's zipfile: plain, stored, streamed
# (descriptors of 16 and 24 bytes), ZIP64, an archive inside an entry, a
# prefix with and without adjusted offsets, the installer's trailer, empty;
# each as one file and as a set of two volumes.
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
printf 'hello hello hello hello\n' > a.txt
mkdir -p dir && printf 'PK\003\004 inside data' > dir/b.bin && : > empty.txt
zip -q -X plain.zip a.txt dir dir/b.bin empty.txt
zip -q -X -0 stored.zip a.txt dir/b.bin
zip -q -X -fz- - a.txt dir/b.bin | cat > streamed16.zip
zip -q -X - a.txt empty.txt | cat > streamed24.zip
zip -q -X -fz zip64.zip a.txt empty.txt
zip -q -X -0 nested.zip stored.zip a.txt
printf 'MZ stub bytes ....................' > stub
cat stub plain.zip > prefixed.zip
cp prefixed.zip adjusted.zip && zip -q -A adjusted.zip
{ cat stub stored.zip; printf '\001\000\000\000\000\000'; } > installer.exe
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("python64.zip", "w", zipfile.ZIP_DEFLATED, allowZip64=True) as z:
    with z.open("Ωmega/α.txt", "w", force_zip64=True) as f:
        f.write(b"x" * 300)
    z.writestr("dir/", "")
with zipfile.ZipFile("empty.zip", "w"):
    pass
PY
# The target's first byte chooses one file (even) or a volume set (odd), the
# second how many volumes.
for f in plain.zip stored.zip streamed16.zip streamed24.zip zip64.zip nested.zip prefixed.zip adjusted.zip \
         installer.exe python64.zip empty.zip; do
  { printf '\000\000'; cat "$f"; } > "$out/$f"
  { printf '\001\001'; cat "$f"; } > "$out/set-$f"
done
