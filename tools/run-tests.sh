#!/usr/bin/env bash
# The whole test suite: the Windows-free code natively under ASan/UBSan, the fuzzers side by
# side, the Windows build under 32-bit Wine (with Xvfb for windows and dialogs), then the soak
# run (about a minute: 1,000 presses in one host, its handles, TLS slots, working set and
# heap flat). Builds quietly (the compiler's error when one fails); each phase has a header
# and its time; the end counts test programs and cases (tools/test-summary.py).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=${FCTL_JOBS:-$(nproc)}
report=$PWD/build/test-report
mkdir -p "$report"

phase_started=$SECONDS
phase() {  # title
  echo "== $1"
  phase_started=$SECONDS
}
phase_done() {
  echo "   $((SECONDS - phase_started)) s"
}

# ctest of a preset with its output in a log: its closing lines when it passes, the failed
# tests and their output when not. The JUnit report and the programs' own go to the summary.
run_ctest() {  # preset [command prefix...]
  local preset=$1 log=$report/$1-ctest.log rc=0
  shift
  rm -rf "build/$preset/test-report/gtest"
  "$@" ctest --preset "$preset" -j "$jobs" --output-junit "$report/$preset.xml" >"$log" 2>&1 || rc=$?
  if [ $rc = 0 ]; then
    grep -E '^(100% tests passed|Total Test time)' "$log" | sed 's/^/   /'
  else
    grep -vE '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$log"
    echo "   (log: $log)"
  fi
}

phase "Installing what is missing (tools/install-deps.sh)"
tools/install-deps.sh
phase_done

phase "Building, native (clang, ASan/UBSan; log: build/native/*.log)"
tools/quiet.sh build/native/configure.log cmake --preset native
tools/quiet.sh build/native/build.log cmake --build --preset native -j "$jobs"
phase_done

phase "Building, Windows (MinGW-w64; log: build/windows/*.log)"
tools/quiet.sh build/windows/configure.log cmake --preset windows
tools/quiet.sh build/windows/build.log cmake --build --preset windows -j "$jobs"
phase_done

# From here on a failure is counted and the run goes on to the end.
phase "Native tests (ctest --preset native)"
run_ctest native
phase_done

phase "Fuzzers, side by side (tools/run-fuzzers.sh)"
rm -f build/fuzz/results.tsv
tools/run-fuzzers.sh | sed 's/^/   /' || true
phase_done

phase "Wine tests (ctest --preset windows, in build/windows/wineprefix)"
export FCTL_BIN_DIR=$PWD/build/windows/bin
run_ctest windows xvfb-run -a -s "-screen 0 1280x1024x24" tools/wine-session.sh "$PWD/build/windows/wineprefix"
phase_done

phase "Soak run (tools/soak.sh)"
soak=passed
tools/soak.sh | sed 's/^/   /' || soak=failed
printf 'soak\t%s\n' "$soak" >"$report/soak.tsv"
phase_done

tools/test-summary.py $((SECONDS - started)) \
  "ctest:native tests:$report/native.xml:build/native/test-report/gtest" \
  "list:fuzzers:build/fuzz/results.tsv" \
  "ctest:Wine tests:$report/windows.xml:build/windows/test-report/gtest" \
  "list:soak:$report/soak.tsv"
