#!/usr/bin/env bash
# Builds ksqdFCtl.dll and runs the panel host against the stand-in modules: it loads the
# library, presses the demo buttons (or those given as arguments, in hex) and releases it.
# Then it shows the host's results, the trace and what the data-control module was sent.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null

buttons=("$@")
[ ${#buttons[@]} -gt 0 ] || buttons=(0x1000008 0x4000002 0x10000001 0x10000010 0x1000003
                                      0x4000004 0x4000008 0x4000010 0x10000002 0x10000004 0x10000008 0x20200001)

demo=build/windows/demo
rm -rf "$demo" && mkdir -p "$demo"
cp build/windows/bin/{ksqdMCtl.exe,ksqdFCtl.dll,KsDbgOut.dll,ksqddctl.dll} tools/demo/ksqddctl.ini "$demo"/
# The programs the launcher buttons start: the recording program, which notes each start.
cp build/windows/bin/fctl_recorder.exe "$demo"/
demo_win=$(realpath "$demo")
export FCTL_RECORDER_LOG="Z:${demo_win//\//\\}\\launched.log"
# The prefix's folder verb starts the recorder too (tools/setup-prefix.sh).
export FCTL_BIN_DIR=$PWD/build/windows/bin
# Started programs run on after the host returns: the session waits until their log has
# stopped growing (at most 10 s) before its wineserver, and they with it, goes.
host_then_settle='"$@"; rc=$? lines=-1
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    now=$(cat launched.log 2>/dev/null | wc -l)
    [ "$now" = "$lines" ] && break
    lines=$now; sleep 1
  done
  exit $rc'
# The stand-ins write beside themselves unless told otherwise.
unset KSDBGOUT_LOG KSQDDCTL_SETTINGS KSQDDCTL_CALLLOG

prefix=$PWD/build/windows/wineprefix
echo "== ksqdMCtl.exe ${buttons[*]}"
(cd "$demo" && xvfb-run -a "$OLDPWD/tools/wine-session.sh" "$prefix" bash -c "$host_then_settle" _ \
   "$OLDPWD/tools/wine-run.sh" "$prefix" ksqdMCtl.exe "${buttons[@]}") | tr -d '\r'
echo "== trace (KsDbgOut.log)"
tr -d '\r' < "$demo/KsDbgOut.log"
echo "== calls to the data-control module (ksqddctl-calls.log)"
tr -d '\r' < "$demo/ksqddctl-calls.log"
echo "== programs started (launched.log: working folder, command line)"
if [ -f "$demo/launched.log" ]; then tr -d '\r' < "$demo/launched.log"; else echo "(none)"; fi
