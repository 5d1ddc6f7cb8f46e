#!/usr/bin/env bash
# Runs a command with a persistent wineserver for the given prefix, started here and
# stopped again at the end, so each Wine start inside costs milliseconds, not seconds.
# Usage: wine-session.sh PREFIX command [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?PREFIX}
shift
# Every wineserver call below acts on this prefix alone: never on a default one.
prefix=$(realpath -m "$prefix")
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
# The server needs the prefix to exist; creating it runs a server of its own, gone again
# when this returns.
"$here/wine-run.sh" "$prefix"
# Ends the programs of this prefix (services and desktop included), then its server; set
# before the server starts, so that no failure from here on leaves one running. A server
# that has already ended found another one serving the prefix (another session): that one
# is left alone, and so is everything it runs.
server=
stop() {
  [ -n "$server" ] && kill -0 "$server" 2>/dev/null || return 0
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop EXIT
wineserver -f -p &
server=$!
# Starts Wine's own services now, with their output on /dev/null: started later by a test
# they would hold the test runner's pipes open.
"$here/wine-run.sh" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1
kill -0 "$server" 2>/dev/null || echo "wine-session: another wineserver serves $prefix (another session, or programs" \
                     "still running); using it, Wine starts may be slower" >&2
# With the build's bin folder known (FCTL_BIN_DIR), the prefix gets the tests' registrations.
[ -z "${FCTL_BIN_DIR:-}" ] || "$here/setup-prefix.sh" "$prefix" "$FCTL_BIN_DIR"
set +e
"$@"
rc=$?
set -e
exit $rc
