#!/usr/bin/env bash
# The main job: builds ksqdFCtl.dll with its stand-in modules, installs them beside the
# panel host ksqdMCtl.exe in a Wine prefix of its own, presses the buttons of
# tools/demo/presses.tsv (or those whose IDs are given) and reports, per button, its result
# and what it produced, checked against that list.
# Usage: main-job.sh [ButtonID...]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

# Quiet when it works; the compiler's (or CMake's) own words when it does not.
tools/quiet.sh build/main-job-configure.log cmake --preset windows
tools/quiet.sh build/main-job-build.log cmake --build --preset windows --target main_job -j "${FCTL_JOBS:-$(nproc)}"

run=$PWD/build/windows/demo/run
prefix=$PWD/build/windows/demo/wineprefix
bin=$PWD/build/windows/bin
[ -f "$prefix/.fctl-ready" ] || echo "== Creating the main job's Wine prefix (once, about 10 s)"
# The prefix's folder window is the recorder too (tools/setup-prefix.sh).
FCTL_BIN_DIR=$bin xvfb-run -a tools/wine-session.sh "$prefix" tools/demo/press.sh "$run" "$prefix" "$bin" "$@"
