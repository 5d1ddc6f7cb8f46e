#!/usr/bin/env bash
# Runs a build step with its output in LOG: silent when it works; when it fails, the
# compiler's (or CMake's) own words, from ninja's first FAILED: line on, else the whole log.
# Usage: quiet.sh LOG command [args...]
set -euo pipefail
log=$1
shift
mkdir -p "$(dirname "$log")"
set +e
"$@" >"$log" 2>&1
rc=$?
set -e
[ $rc -ne 0 ] || exit 0
echo "== failed: $* (log: $log)" >&2
if grep -q '^FAILED:' "$log"; then sed -n '/^FAILED:/,$p' "$log" >&2; else cat "$log" >&2; fi
exit $rc
