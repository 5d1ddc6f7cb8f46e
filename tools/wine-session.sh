#!/usr/bin/env bash
# Runs a command with a persistent wineserver for the given prefix, started here and
# stopped again by its own pid, so each Wine start inside costs milliseconds, not seconds.
# Usage: wine-session.sh PREFIX command [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1; shift
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
wineserver -k 2>/dev/null || true
wineserver -f -p &
server=$!
# Creates the prefix if needed and starts Wine's own services now, with their output on
# /dev/null: started later by a test they would hold the test runner's pipes open.
"$here/wine-run.sh" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1
# Ends the prefix's programs (services and desktop included), then the server itself.
stop() {
  wineserver -k 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop EXIT
# With the build's bin folder known (FCTL_BIN_DIR), the prefix gets the tests' registrations.
[ -z "${FCTL_BIN_DIR:-}" ] || "$here/setup-prefix.sh" "$prefix" "$FCTL_BIN_DIR"
set +e
"$@"
rc=$?
set -e
exit $rc
