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
[ ${#buttons[@]} -gt 0 ] || buttons=(0x1000008 0x4000002 0x10000001 0x10000010 0x1000003)

demo=build/windows/demo
rm -rf "$demo" && mkdir -p "$demo"
cp build/windows/bin/{ksqdMCtl.exe,ksqdFCtl.dll,KsDbgOut.dll,ksqddctl.dll} tools/demo/ksqddctl.ini "$demo"/
# The stand-ins write beside themselves unless told otherwise.
unset KSDBGOUT_LOG KSQDDCTL_SETTINGS KSQDDCTL_CALLLOG

prefix=$PWD/build/windows/wineprefix
echo "== ksqdMCtl.exe ${buttons[*]}"
(cd "$demo" && xvfb-run -a "$OLDPWD/tools/wine-session.sh" "$prefix" \
   "$OLDPWD/tools/wine-run.sh" "$prefix" ksqdMCtl.exe "${buttons[@]}") | tr -d '\r'
echo "== trace (KsDbgOut.log)"
tr -d '\r' < "$demo/KsDbgOut.log"
echo "== calls to the data-control module (ksqddctl-calls.log)"
tr -d '\r' < "$demo/ksqddctl-calls.log"
