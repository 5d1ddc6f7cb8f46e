#!/usr/bin/env bash
# Builds the libFuzzer targets natively (clang, ASan/UBSan) in build/fuzz (quietly) and runs
# them side by side, each for a fixed time with a fixed seed; non-zero on a crash. Each prints
# its executions and coverage, and BUILD/results.tsv gets "NAME<TAB>passed|failed" lines.
# The short runs of the test command start from the kept corpus in tests/fuzz/corpus (and the
# seeds) and write nothing there. With --keep (the longer fuzzing, not part of the test
# command) each adds what reaches new coverage to tests/fuzz/corpus/NAME, which is then
# merged down to the units that keep that coverage.
# Usage: run-fuzzers.sh [seconds per target, default 15] [--keep], or run-fuzzers.sh --build
# to build only; FCTL_FUZZ_BUILD picks another build dir, FCTL_JOBS the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
keep=0
[ "${2:-}" != --keep ] || keep=1
build=${FCTL_FUZZ_BUILD:-build/fuzz}

tools/quiet.sh "$build/configure.log" cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFCTL_FUZZ=ON -DFCTL_SANITIZE=ON
tools/quiet.sh "$build/build.log" cmake --build "$build" --target fctl_fuzzers -j "${FCTL_JOBS:-$(nproc)}"
[ "$seconds" != --build ] || exit 0

# Runs one target; its log is FINDINGS/last-run.log.
fuzz_one() {  # fuzzer
  local fuzzer=$1 name corpus findings kept
  name=$(basename "$fuzzer")
  findings=$build/findings/$name
  kept=tests/fuzz/corpus/$name
  local dirs=("$build/corpus/$name")
  if [ $keep = 1 ]; then
    dirs=("$kept")
  elif [ -d "$kept" ]; then
    dirs+=("$kept")
  fi
  mkdir -p "$findings" "${dirs[0]}"
  [ -d "tests/fuzz/seeds/$name" ] && dirs+=("tests/fuzz/seeds/$name")
  "$fuzzer" -seed=1 -max_total_time="$seconds" -artifact_prefix="$findings/" "${dirs[@]}" \
    >"$findings/last-run.log" 2>&1 || return 1
  [ $keep = 0 ] || merge_kept "$fuzzer" "$kept" "$findings"
}

# Keeps only the units of the kept corpus that its coverage needs.
merge_kept() {  # fuzzer kept findings
  local merged=$3/merged
  rm -rf "$merged" && mkdir -p "$merged"
  "$1" -merge=1 "$merged" "$2" >"$3/merge.log" 2>&1
  rm -rf "$2" && mv "$merged" "$2"
}

report() {  # fuzzer status
  local name log
  name=$(basename "$1")
  log=$build/findings/$name/last-run.log
  if [ "$2" = 0 ]; then
    echo "fuzz $name: $(grep -E '^Done ' "$log" | tail -1), $(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)"
  else
    echo "fuzz $name: FAILED, see $log" >&2
    tail -40 "$log" >&2
  fi
}

status=0
fuzzers=()
for fuzzer in "$build"/fuzzers/*; do
  [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
pids=()
for fuzzer in "${fuzzers[@]}"; do fuzz_one "$fuzzer" & pids+=($!); done
: >"$build/results.tsv"
for i in "${!fuzzers[@]}"; do
  rc=0; wait "${pids[$i]}" || rc=1
  report "${fuzzers[$i]}" $rc
  printf '%s\t%s\n' "$(basename "${fuzzers[$i]}")" "$([ $rc = 0 ] && echo passed || echo failed)" >>"$build/results.tsv"
  [ $rc = 0 ] || status=1
done
exit $status
