#!/usr/bin/env bash
# Makes the signed installers that the end-to-end tests install: the folder
# OUT/source packed by the Windows build of tolmera-pack (run under Wine, in
# the test stage's prefix), then signed in place by osslsigncode with a
# certificate made here: OUT/one/Setup.exe, and OUT/split/Setup.exe whose
# container continues in Setup.000, Setup.001 (only the first file signed).
# Without osslsigncode or openssl it makes nothing and the tests skip.
#   make_signed_installers.sh TOLMERA-PACK.EXE TOLMERA-STUB.EXE OUT
set -euo pipefail
pack=$1 stub=$2 out=$3
rm -rf "$out"
command -v osslsigncode >/dev/null && command -v openssl >/dev/null || exit 0
mkdir -p "$out/source/Документы/Пустая папка" "$out/one" "$out/split" "$out/keys"
printf 'Прочтите меня\r\n' > "$out/source/readme.txt"
python3 -c "import random,sys; r=random.Random(5); sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(400000)))" \
  > "$out/source/Документы/Отчёт за год.bin"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tolmera-Test \
  -keyout "$out/keys/key.pem" -out "$out/keys/cert.pem" >/dev/null 2>&1
windows() { winepath -w "$1"; }
wine "$pack" "$(windows "$out/source")" --name "Моя программа.zip" -q \
  --stub "$(windows "$stub")" -o "$(windows "$out/one/Setup.exe")"
wine "$pack" "$(windows "$out/source")" --name "Моя программа.zip" -q --split 200k \
  --stub "$(windows "$stub")" -o "$(windows "$out/split/Setup.exe")"
for installer in "$out/one/Setup.exe" "$out/split/Setup.exe"; do
  osslsigncode sign -certs "$out/keys/cert.pem" -key "$out/keys/key.pem" -in "$installer" -out "$installer.signed" >/dev/null
  osslsigncode verify -CAfile "$out/keys/cert.pem" -in "$installer.signed" | grep -q "Signature verification: ok"
  mv "$installer.signed" "$installer"
done
