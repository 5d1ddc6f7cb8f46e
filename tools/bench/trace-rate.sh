#!/usr/bin/env bash
# Trace line rate: lines through the library's trace call (DebugCallTrace) into the trace
# writer KsDbgOut.dll under Wine, from one process and from two at once, against the
# floor: the trace lock alone, waited for and released (two wineserver round trips).
# A measurement, not a test.
# Usage: trace-rate.sh BUILD PREFIX [LINES]   (BUILD: the windows build folder; default 20000)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")
prefix=$(realpath "$2")
lines=${3:-20000}
target=5000

work=$build/bench/trace
rm -rf "$work"
mkdir -p "$work"
export KSDBGOUT_LOG="Z:${work//\//\\}\\trace.log"
# shellcheck disable=SC2016  # the inner script expands its own arguments
"$repo/tools/wine-session.sh" "$prefix" bash -c '
  cd "$3"
  for mode in "lock $4" "lines $4 QYDSK" "pair $4"; do "$1" "$2" trace_bench.exe $mode; done' _ \
  "$repo/tools/wine-run.sh" "$prefix" "$build/bin" "$lines" | tr -d '\r' >"$work/rates.txt"

# Every line whole: as many lines in the log as were written, markers aside.
written=$(grep -c $'\t00040000\tQYDSK\tline \|\t00040000\tWRITER[12]\tline ' "$work/trace.log" || true)
echo
echo "Trace lines through DebugCallTrace into KsDbgOut.dll under Wine, $lines a process, the log kept open."
awk -F'\t' -v t="$target" -v want=$((3 * lines)) -v got="$written" '
  { rate[$1] = $2 / $3 }
  END {
    printf "%-24s %9s %7s  %s\n", "writers", "lines/s", "target", "result"
    printf "%-24s %9.0f %7d  %s\n", "one process", rate["lines"], t, (rate["lines"] >= t ? "met" : "missed")
    printf "%-24s %9.0f %7d  %s\n", "two at once, together", rate["pair"], t, (rate["pair"] >= t ? "met" : "missed")
    printf "Floor, the trace lock alone (wait and release, no writer): %.0f a second, %.0f us each\n",
           rate["lock"], 1e6 / rate["lock"]
    printf "Log: %d of %d lines whole\n", got, want
  }' "$work/rates.txt"
