# Sourced by the scripts that run Windows programs: a private Wine prefix in
# the Russian locale (ANSI 1251, OEM 866), and an X display for windows.
#
#   wine_start [--display]   makes the prefix (and, with --display, makes sure
#                            DISPLAY works: the caller's, or a new Xvfb)
#   wine_stop                ends the prefix's processes, Xvfb, removes the prefix
#
# Sets WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, LANG, LC_ALL and DISPLAY.

ensure_russian_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    echo "wine.sh: making the ru_RU.UTF-8 locale" >&2
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}

WINE_OWN_XVFB_PID=""
WINE_OWN_PREFIX_ROOT=""

start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    WINE_OWN_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$WINE_OWN_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$WINE_OWN_XVFB_PID" 2>/dev/null || true
  done
  echo "wine.sh: could not start Xvfb" >&2
  return 1
}

wine_start() {
  ensure_russian_locale
  export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINE_OWN_PREFIX_ROOT=$(mktemp -d /tmp/tolmera-wine.XXXXXX)
  export WINEPREFIX="$WINE_OWN_PREFIX_ROOT/prefix"
  if [[ "${1:-}" == "--display" ]]; then
    if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
      start_xvfb
    fi
  fi
  # A display-less prefix start must not try to open windows.
  if [[ -z "${DISPLAY:-}" ]]; then
    DISPLAY= wineboot -i >/dev/null 2>&1
  else
    wineboot -i >/dev/null 2>&1
  fi
  wineserver -w
  # Without a window manager (Xvfb), Wine draws the frames itself: windows get
  # their title bars in screenshots and appear without waiting for a manager.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
}

wine_stop() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  if [[ -n "$WINE_OWN_XVFB_PID" ]]; then
    kill "$WINE_OWN_XVFB_PID" 2>/dev/null || true
    wait "$WINE_OWN_XVFB_PID" 2>/dev/null || true
    WINE_OWN_XVFB_PID=""
  fi
  if [[ -n "$WINE_OWN_PREFIX_ROOT" ]]; then
    rm -rf "$WINE_OWN_PREFIX_ROOT"
    WINE_OWN_PREFIX_ROOT=""
  fi
}
