#!/usr/bin/env bash
# All the tests: the native suite, the same suite under AddressSanitizer +
# UndefinedBehaviorSanitizer, and the Windows build under Wine (its unit
# suites and the wizard's end-to-end tests, with an X display: the caller's
# or a private Xvfb). Wine runs in the Russian locale (ANSI 1251, OEM 866).
# Screenshots of the end-to-end tests go to artifacts/e2e/.
#
# Last, each libFuzzer target runs for a bounded time on its seed corpus.
#
#   scripts/test.sh [native] [asan] [windows] [fuzz]    (default: all four)
set -euo pipefail
cd "$(dirname "$0")/.."

stages=("$@")
[[ ${#stages[@]} -gt 0 ]] || stages=(native asan windows fuzz)
jobs=$(nproc)

scripts/deps.sh build wine peers

for stage in "${stages[@]}"; do
  echo "=== $stage ==="
  case "$stage" in
    native|asan)
      scripts/build.sh "$stage"
      ctest --preset "$stage" -j "$jobs"
      ;;
    windows)
      scripts/build.sh windows
      (
        source scripts/lib/wine.sh
        readonly_mount=""
        release() {
          if [[ -n "$readonly_mount" ]]; then umount "$readonly_mount" 2>/dev/null || true; fi
          wine_stop
        }
        trap release EXIT
        wine_start --display
        # Drive E: as removable media for the end-to-end tests (an installer
        # run from it); the prefix's server restarts to read the drive type.
        removable="$(dirname "$WINEPREFIX")/removable"
        mkdir -p "$removable"
        ln -sfn "$removable" "$WINEPREFIX/dosdevices/e:"
        wine reg add 'HKLM\Software\Wine\Drives' /v e: /d floppy /f >/dev/null 2>&1
        # Drive R: on a read-only mount, where the system allows a bind mount
        # (root): a destination there cannot be written. Without it the test
        # case is left out.
        readonly_dir="$(dirname "$WINEPREFIX")/readonly"
        mkdir -p "$readonly_dir"
        if mount --bind "$readonly_dir" "$readonly_dir" 2>/dev/null; then
          readonly_mount="$readonly_dir"
          if mount -o remount,bind,ro "$readonly_dir" 2>/dev/null; then
            ln -sfn "$readonly_dir" "$WINEPREFIX/dosdevices/r:"
          fi
        fi
        wineserver -k || true; wineserver -w
        rm -rf artifacts/e2e
        # One Wine process tree at a time: the end-to-end tests share the
        # prefix's temporary folder.
        ctest --test-dir build/windows --output-on-failure -j 1
      )
      ;;
    fuzz)
      scripts/fuzz.sh "${TOLMERA_FUZZ_SECONDS:-20}"
      ;;
    *)
      echo "test.sh: unknown stage '$stage'" >&2
      exit 2
      ;;
  esac
done
