#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each for a bounded
# time on its seed corpus (fuzz/corpus/<target>/, plus seeds made here).
#   scripts/fuzz.sh [SECONDS per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

scripts/deps.sh build fuzz
scripts/build.sh fuzz

work="$PWD/build/fuzz/corpus"
mkdir -p "$work"
for fuzzer in build/fuzz/fuzz/*_fuzzer build/fuzz/fuzz/*/*_fuzzer; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  corpus="$work/$name"
  mkdir -p "$corpus"
  [[ -d "fuzz/corpus/$name" ]] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  [[ -x "fuzz/seeds/$name.sh" ]] && "fuzz/seeds/$name.sh" "$corpus"
  echo "=== $name: ${seconds}s ==="
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 |
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY)' || true
  # libFuzzer exits non-zero on a finding; pipefail passes that on.
done
