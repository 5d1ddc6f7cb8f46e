#!/usr/bin/env bash
# The whole test suite: builds the Windows-free code natively under ASan/UBSan, the fuzzers
# and the Windows build (quietly: the compiler's error when one fails), then runs side by
# side the native tests, the fuzzers, the Windows tests under 32-bit Wine (with Xvfb for
# windows and dialogs) and the soak run (1,000 presses in one host of the main job's prefix,
# its handles, TLS slots, working set and heap flat). Each phase has a header with its time;
# the end counts test programs and cases (tools/test-summary.py). The Wine prefixes are made
# while the builds run.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=${FCTL_JOBS:-$(nproc)}
report=$PWD/build/test-report
rm -rf "$report"
mkdir -p "$report"

build_phase() {  # title command...
  local title=$1 phase_started=$SECONDS
  shift
  echo "== $title"
  "$@"
  echo "   $((SECONDS - phase_started)) s"
}

build_native() {
  tools/quiet.sh build/native/configure.log cmake --preset native
  tools/quiet.sh build/native/build.log cmake --build --preset native -j "$jobs"
}

build_windows() {
  tools/quiet.sh build/windows/configure.log cmake --preset windows
  tools/quiet.sh build/windows/build.log cmake --build --preset windows -j "$jobs"
}

# ctest of a preset, its closing lines when it passes, the failed tests and their output when
# not; its JUnit report and the programs' own go to the summary.
run_ctest() {  # preset [command prefix...]
  local preset=$1 log=$report/$1-ctest.log rc=0
  shift
  rm -rf "build/$preset/test-report/gtest"
  "$@" ctest --preset "$preset" -j "$jobs" --output-junit "$report/$preset.xml" >"$log" 2>&1 || rc=$?
  if [ $rc = 0 ]; then
    grep -E '^(100% tests passed|Total Test time)' "$log"
  else
    grep -vE '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$log"
    echo "(log: $log)"
  fi
}

run_wine_tests() {
  FCTL_BIN_DIR=$PWD/build/windows/bin run_ctest windows \
    xvfb-run -a -s "-screen 0 1280x1024x24" tools/wine-session.sh "$PWD/build/windows/wineprefix"
}

run_fuzzers() {
  local rc=0
  rm -f build/fuzz/results.tsv
  tools/run-fuzzers.sh || rc=$?
  [ -f build/fuzz/results.tsv ] || printf 'fuzzers\tfailed\n' >build/fuzz/results.tsv
  return $rc
}

run_soak() {
  local outcome=passed
  tools/soak.sh || outcome=failed
  printf 'soak\t%s\n' $outcome >"$report/soak.tsv"
}

build_phase "Installing what is missing (tools/install-deps.sh)" tools/install-deps.sh
# The Wine prefixes of the tests, of the two-user test and of the soak run are made (about
# 10 s each, once) while the builds run; a failure shows in the tests, which make them too.
prefixes=(build/windows/wineprefix build/windows/second-user-wineprefix build/windows/demo/wineprefix)
for prefix in "${prefixes[@]}"; do
  mkdir -p "$(dirname "$prefix")"
  tools/wine-run.sh "$prefix" >"$report/$(basename "$prefix").log" 2>&1 &
done
build_phase "Building, native (clang, ASan/UBSan; logs in build/native)" build_native
build_phase "Building, fuzzers (clang, libFuzzer; logs in build/fuzz)" tools/run-fuzzers.sh --build
build_phase "Building, Windows (MinGW-w64; logs in build/windows)" build_windows

wait
# The test phases share nothing: the Wine tests and the soak run have a prefix each. They run
# side by side, each into a log that is shown, with its time, once it has ended; a failure
# is counted and the others go on.
titles=("Native tests (ctest --preset native)"
        "Fuzzers, side by side (tools/run-fuzzers.sh)"
        "Wine tests (ctest --preset windows, in build/windows/wineprefix)"
        "Soak run (tools/soak.sh, in build/windows/demo/wineprefix)")
phases=("run_ctest native" run_fuzzers run_wine_tests run_soak)
echo "== Running the native tests, the fuzzers, the Wine tests and the soak run side by side"
pids=()
for i in "${!phases[@]}"; do
  (
    phase_started=$SECONDS
    rc=0
    ${phases[$i]} >"$report/phase-$i.log" 2>&1 || rc=$?
    echo $((SECONDS - phase_started)) >"$report/phase-$i.seconds"
    exit $rc
  ) &
  pids+=($!)
done
for i in "${!phases[@]}"; do
  wait "${pids[$i]}" || true
  echo "== ${titles[$i]}: $(cat "$report/phase-$i.seconds") s"
  sed 's/^/   /' "$report/phase-$i.log"
done

tools/test-summary.py $((SECONDS - started)) \
  "ctest:native tests:$report/native.xml:build/native/test-report/gtest" \
  "list:fuzzers:build/fuzz/results.tsv" \
  "ctest:Wine tests:$report/windows.xml:build/windows/test-report/gtest" \
  "list:soak:$report/soak.tsv"
