#!/usr/bin/env bash
# Builds the libFuzzer targets natively (clang, ASan/UBSan) in build/fuzz and runs each for
# a short fixed time on its corpus folder there, with a fixed seed; non-zero on a crash.
# Usage: run-fuzzers.sh [seconds per target, default 15]; FCTL_FUZZ_BUILD picks another build dir.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
build=${FCTL_FUZZ_BUILD:-build/fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFCTL_FUZZ=ON -DFCTL_SANITIZE=ON >/dev/null
cmake --build "$build" --target fctl_fuzzers -j "$(nproc)"

status=0
for fuzzer in "$build"/fuzzers/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  mkdir -p "$corpus" "$findings"
  seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
  log=$findings/last-run.log
  if "$fuzzer" -seed=1 -max_total_time="$seconds" -artifact_prefix="$findings/" \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -E '^Done ' "$log" | tail -1)"
  else
    echo "fuzz $name: FAILED, see $log" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
