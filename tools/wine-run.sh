#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine in the given prefix, creating the prefix on first use.
# Without a program it only creates the prefix.
# Usage: wine-run.sh PREFIX [program.exe [args...]]
set -euo pipefail
prefix=${1:?PREFIX}
shift
export WINEPREFIX=$prefix WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Gecko or Mono installer prompts in a test prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$prefix/.fctl-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.fctl-ready" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.fctl-ready"
    fi
  ) 9>"$prefix.lock"
fi
[ $# -eq 0 ] || exec wine "$@"
