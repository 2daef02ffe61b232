#!/usr/bin/env bash
# A gcc -wrapper that links the stub small: collect2's link runs with lld
# instead of GNU ld, against the win32 thread model's runtime.
#
# GNU ld keeps every function that has unwind data (its PE script keeps all
# of .pdata, which points at the code), so --gc-sections drops little; lld
# keeps a function's .pdata and .xdata only when it keeps the function (this
# toolchain's gcc names its linker by absolute path, so -fuse-ld cannot
# choose lld).
#
# The stub starts no threads. The posix thread model's runtime needs
# winpthreads (27 KiB) for the thread-local storage of exception handling
# alone; the win32 model's (the same GCC, built on the Windows API) does not.
# The stub's code is compiled with the posix model's headers: what it takes
# from the runtime (strings, exceptions, type information, static guards)
# is the same in both, and code that needs posix threads cannot link here,
# as winpthreads is left out.
#
# collect2's arguments are ld's, less the LTO plugin's (no LTO here). Other
# subcommands run as they are.
if [[ $(basename "$1") == collect2 ]]; then
  shift
  args=()
  skip=0
  for arg in "$@"; do
    if ((skip)); then skip=0; continue; fi
    case $arg in
      -plugin) skip=1 ;;
      -plugin-opt=*) ;;
      -lpthread) ;;
      *)
        # The runtime's folder, .../gcc/TARGET/VERSION-posix: its -win32 sibling.
        if [[ $arg =~ ^(.*/gcc/[^/]+/[^/]+)-posix(/.*)?$ ]]; then arg=${BASH_REMATCH[1]}-win32${BASH_REMATCH[2]}; fi
        args+=("$arg") ;;
    esac
  done
  exec ld.lld "${args[@]}"
fi
exec "$@"
