#!/usr/bin/env bash
# A gcc -wrapper that runs the link with lld instead of GNU ld (this
# toolchain's gcc names its linker by absolute path, so -fuse-ld cannot).
# GNU ld keeps every function that has unwind data (its PE script keeps all
# of .pdata, which points at the code), so --gc-sections drops little; lld
# keeps a function's .pdata and .xdata only when the function itself is kept.
# collect2's arguments are ld's, less the LTO plugin's (no LTO here).
# Other subcommands run as they are.
if [[ $(basename "$1") == collect2 ]]; then
  shift
  args=()
  skip=0
  for arg in "$@"; do
    if ((skip)); then skip=0; continue; fi
    case $arg in
      -plugin) skip=1 ;;
      -plugin-opt=*) ;;
      *) args+=("$arg") ;;
    esac
  done
  exec ld.lld "${args[@]}"
fi
exec "$@"
