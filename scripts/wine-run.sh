#!/bin/sh
# Runs a Windows program under Wine (64-bit loader, no debug output).
#
#   scripts/wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]
#
# The Wine prefix is DIR, else $WINEPREFIX, else build/wine-prefix in the
# repository. It is created on first use, once, under a lock, so that
# concurrent test runs never race to set it up. The program's exit status is
# passed through; its standard streams are the caller's, and its output
# pipes reach their end when the program ends. DLL overrides that the caller
# sets in WINEDLLOVERRIDES (such as "bcrypt=n,b", to prefer a native DLL as
# Windows does) apply to the program alone.
set -eu

prefix=${WINEPREFIX:-}
if [ "${1:-}" = "--prefix" ]; then
  prefix=$2
  shift 2
fi
if [ -z "$prefix" ]; then
  prefix=$(cd "$(dirname "$0")/.." && pwd)/build/wine-prefix
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--prefix DIR] PROGRAM [ARGS...]" >&2
  exit 2
fi

# Debian 12 ships the 64-bit loader outside PATH; /usr/bin/wine picks the
# 32-bit one first when both are installed.
loader=${VHPATCH_WINE_LOADER:-}
if [ -z "$loader" ]; then
  for candidate in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
    if [ -x "$candidate" ]; then
      loader=$candidate
      break
    fi
  done
fi
if [ -z "$loader" ]; then
  echo "$0: no wine64 loader found (install wine64)" >&2
  exit 2
fi

caller_overrides=${WINEDLLOVERRIDES:-}

export WINEPREFIX="$prefix"
export WINELOADER="$loader"
export WINEDEBUG=-all
# No Mono or Gecko: console programs need neither, and their installers would
# otherwise be offered when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine must not open windows; console programs need no display.
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$prefix/.vhpatch-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.vhpatch-ready" ]; then
      "$loader" wineboot -i >/dev/null 2>&1 </dev/null || true
      wineserver_bin=$(dirname "$loader")/wineserver
      [ -x "$wineserver_bin" ] || wineserver_bin=wineserver
      WINESERVER="$wineserver_bin" "$wineserver_bin" -w || true
      touch "$prefix/.vhpatch-ready"
    fi
  ) 9>"$prefix.lock"
fi

# Wine starts its own system processes (services, a hidden desktop) along
# with the first program and keeps them, and the server, for a few seconds
# after the last program ends. They inherit that program's standard streams,
# so a caller reading its output through pipes would wait for them to go.
# Started here by a program that has no streams, they hold none of the
# caller's; when they are already running this costs a few milliseconds.
"$loader" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true

if [ -n "$caller_overrides" ]; then
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$caller_overrides"
fi
exec "$loader" "$@"
