#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh native|asan|windows|fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?preset}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
