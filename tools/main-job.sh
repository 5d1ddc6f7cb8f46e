#!/usr/bin/env bash
# The main job: builds ksqdFCtl.dll with its stand-in modules, installs them beside the
# panel host ksqdMCtl.exe in a Wine prefix of its own, presses the buttons of
# tools/demo/presses.tsv (or those whose IDs are given) and reports, per button as it ends,
# its result and what it produced, checked against that list; then writes the report page.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/demo/common.sh

usage() {
  cat <<'TEXT'
Usage: tools/main-job.sh [ButtonID...]   press every button of tools/demo/presses.tsv, or those given
       tools/main-job.sh --list          the buttons, with what each is
       tools/main-job.sh --help          this text
Builds what the panel needs, presses the buttons through the panel host in the Wine prefix
build/windows/demo/wineprefix, prints each button's result and outputs as it ends and
writes build/windows/demo/run/report.html. FCTL_JOBS=N limits the build to N jobs.
TEXT
}

# Arguments first: a mistyped ID leaves the previous run as it is.
case "${1:-}" in
  --help | -h) usage; exit 0 ;;
  --list) list_buttons; exit 0 ;;
  -*) echo "main-job.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
check_buttons "$@" || exit 2

tools/install-deps.sh

# Quiet when it works; the compiler's (or CMake's) own words when it does not.
echo "== Building the library, the stand-ins and the panel host (the first time about 40 s; logs: $PWD/build/main-job-*.log)"
started=$SECONDS
tools/quiet.sh build/main-job-configure.log cmake --preset windows
tools/quiet.sh build/main-job-build.log cmake --build --preset windows --target main_job -j "${FCTL_JOBS:-$(nproc)}"
echo "   built in $((SECONDS - started)) s"

run=$PWD/build/windows/demo/run
prefix=$PWD/build/windows/demo/wineprefix
bin=$PWD/build/windows/bin
if [ ! -f "$prefix/.fctl-ready" ]; then
  echo "== Creating the main job's Wine prefix $prefix (once, about 13 s)"
  started=$SECONDS
  tools/wine-run.sh "$prefix"
  echo "   created in $((SECONDS - started)) s"
fi
# The prefix's folder window is the recorder too (tools/setup-prefix.sh).
FCTL_BIN_DIR=$bin xvfb-run -a tools/wine-session.sh "$prefix" tools/demo/press.sh "$run" "$prefix" "$bin" "$@"
