#!/usr/bin/env bash
# The soak run: one panel host presses the main job's buttons (tools/demo/presses.tsv, every
# family: scan to file, e-mail, image, print and OCR, the memory card, PC-Fax, device tools,
# help) in turn, 1,000 presses or PRESSES, and samples its next free handle, next free TLS
# slot, working set and the bytes in use in the process's heaps every 100 presses. It fails
# when a press fails or a sample exceeds the one after the first 100 presses by more than
# 8 handles, any TLS slot, 1 MB of working set or 16 KB of heap. Those bounds are noise
# only: Wine's loader keeps nothing of a DLL loaded and freed (a trivial DLL built here left
# no heap byte and no working-set page over 500 cycles), and over 1,000 presses the heaps'
# use moved by a few hundred bytes and the working set by 0.1 MB; a leak of ours of 20 bytes
# a press fails the run. The scans run at 75 dpi, and the OCR buttons' on a 90 x 60 mm card
# (each of their presses loads the engine and its model and recognises for real), so that the
# run takes minutes, not hours: the test command ends with it.
# Usage: soak.sh [PRESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/demo/common.sh
presses_total=${1:-1000}

tools/quiet.sh build/soak-configure.log cmake --preset windows
tools/quiet.sh build/soak-build.log cmake --build --preset windows --target main_job -j "${FCTL_JOBS:-$(nproc)}"

run=$PWD/build/windows/soak/run
prefix=$PWD/build/windows/demo/wineprefix
bin=$PWD/build/windows/bin
mkdir -p build/windows/soak
soak_settings=$PWD/build/windows/soak/ksqddctl.ini
sed -E 's/^(ScanResolution *= *).*/\175/' "$settings" |
  awk 'function flush() { if (ocr) gsub(/\nPaperSizeID *= *[0-9]+/, "\nPaperSizeID = 6", section); printf "%s", section }
       /^\[/ { flush(); section = ""; ocr = 0 } /^OCRAppID/ { ocr = 1 } { section = section $0 "\n" } END { flush() }' \
  > "$soak_settings"
install_panel "$run" "$bin" "$soak_settings"

mapfile -t ids < <(presses | cut -f1)
# The prefix first: the folders below, the card drive and the printer are made inside it.
tools/wine-run.sh "$prefix"
attach_card_and_printer "$run" "$prefix" "$bin"
for id in "${ids[@]}"; do
  folder=$(destination_folder "$id")
  [ -z "$folder" ] || rm -rf "$(unix_path "$prefix" "$folder")"
  fax=$(setting "$id" FaxImageFolder)
  [ -z "$fax" ] || mkdir -p "$(unix_path "$prefix" "$fax")"
done

mkdir -p "$run/mail"
export FCTL_RECORDER_LOG FCTL_MAPI_LOG FCTL_MAPI_COPY_DIR
FCTL_RECORDER_LOG=$(windows_path "$run/started.log")
FCTL_MAPI_LOG=$(windows_path "$run/mail.log") FCTL_MAPI_COPY_DIR=$(windows_path "$run/mail")
echo "== ${presses_total} presses of ${#ids[@]} buttons in turn (log: $run/host.log)"
start=$SECONDS
set +e
FCTL_BIN_DIR=$bin xvfb-run -a tools/wine-session.sh "$prefix" \
  bash -c 'cd "$1" && shift && exec "$@" </dev/null' _ "$run/panel" "$PWD/tools/wine-run.sh" "$prefix" \
  ksqdMCtl.exe /soak "$presses_total" "${ids[@]}" > "$run/host.log" 2>&1
rc=$?
set -e
grep -E "^(after|grew|[0-9]+ of)" "$run/host.log" || cat "$run/host.log"
echo "== $((SECONDS - start)) s, $([ $rc = 0 ] && echo flat || echo "FAILED ($rc)")"
exit $rc
