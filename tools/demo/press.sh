#!/usr/bin/env bash
# Presses the main job's buttons (presses.tsv, or those whose IDs are given) through the
# panel host ksqdMCtl.exe in PREFIX, one host run per button so that what each press starts
# or mails is logged apart, waits for the programs they started, and reports (report.sh):
# it fails when a press differs from the list. RUN is emptied first. Runs under a display
# (xvfb-run), best inside tools/wine-session.sh for PREFIX.
# Usage: press.sh RUN PREFIX BINDIR [ID...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
here=$(cd "$(dirname "$0")/.." && pwd)
run=${1:?RUN} prefix=${2:?PREFIX} bin=${3:?BINDIR}
shift 3

# The installed panel: host, library, the sibling modules it loads and the stand-ins that
# play the programs it hands over to.
panel=$run/panel
rm -rf "$run" && mkdir -p "$panel" "$run/temp"
for file in ksqdMCtl.exe ksqdFCtl.dll KsDbgOut.dll ksqddctl.dll KsImgPDF.dll ksqdtwn.dll ksqdwia.dll \
            ksqdsrch.dll fctl_omnipage.dll fctl_pmocr.dll fctl_kessaocr.exe fctl_mapi.dll fctl_recorder.exe; do
  cp "$bin/$file" "$panel/"
done
cp "$settings" "$panel/"

# The stand-ins log into the run folder; the scanned pages and the e-mail work folder go
# into a temporary folder of the run's own.
export KSDBGOUT_LOG KSQDDCTL_CALLLOG KSQDSCAN_CALLLOG TMP TEMP
KSDBGOUT_LOG=$(windows_path "$run/trace.log")
KSQDDCTL_CALLLOG=$(windows_path "$run/datactl-calls.log")
KSQDSCAN_CALLLOG=$(windows_path "$run/scanner-calls.log")
TMP=$(windows_path "$run/temp") TEMP=$TMP
export KSQDSCAN_SHEETS=2
# The memory card: drive M: of the prefix, which the search stand-in names.
make_sample_card "$run/card"
ln -sfn "$run/card" "$prefix/dosdevices/m:"
export KSQDSRCH_DRIVE='M:\' KSQDSRCH_CALLLOG
KSQDSRCH_CALLLOG=$(windows_path "$run/search-calls.log")
unset KSQDDCTL_SETTINGS KSQDSCAN_FAIL KSQDSCAN_SOURCE KSQDSCAN_UI KSQDSCAN_COUNT KSQDSCAN_LIST FCTL_MAPI_RESULT \
      KSQDSRCH_RESULT

# The printer is the prefix's for as long as the presses run: tests in the same prefix count
# the printers installed.
"$here/wine-run.sh" "$prefix" "$bin/fctl_file_printer.exe" add "$demo_printer" "$run/printed.ps" </dev/null \
  >> "$run/host.log" 2>&1
trap '"$here/wine-run.sh" "$prefix" "$bin/fctl_file_printer.exe" remove "$demo_printer" </dev/null >/dev/null 2>&1' EXIT

mapfile -t rows < <(presses "$@")
[ ${#rows[@]} -gt 0 ] || { echo "no such button in $press_list: $*" >&2; exit 2; }

# Each press starts from empty destination folders; the received-fax folder exists.
for row in "${rows[@]}"; do
  id=${row%%$'\t'*}
  folder=$(destination_folder "$id")
  [ -z "$folder" ] || rm -rf "$(unix_path "$prefix" "$folder")"
  fax=$(setting "$id" FaxImageFolder)
  [ -z "$fax" ] || mkdir -p "$(unix_path "$prefix" "$fax")"
done

for row in "${rows[@]}"; do
  id=${row%%$'\t'*}
  mkdir -p "$run/$id/mail"
  (
    cd "$panel"
    export FCTL_RECORDER_LOG FCTL_MAPI_LOG FCTL_MAPI_COPY_DIR
    FCTL_RECORDER_LOG=$(windows_path "$run/$id/started.log")
    FCTL_MAPI_LOG=$(windows_path "$run/$id/mail.log") FCTL_MAPI_COPY_DIR=$(windows_path "$run/$id/mail")
    # Into a file, not a pipe: a Wine process the press starts (the desktop, say) would hold
    # a pipe open, and its reader waiting, until that process ends.
    "$here/wine-run.sh" "$prefix" ksqdMCtl.exe "$id" </dev/null >> "$run/host.log" 2>&1
  ) || true
done

# Started programs run on after the host returns: wait (at most 10 s in all) until each
# press's log holds the starts it should have made.
for _ in $(seq 200); do
  waiting=0
  for row in "${rows[@]}"; do
    id=${row%%$'\t'*}
    want=$(expected_starts "${row##*$'\t'}")
    have=0
    [ ! -f "$run/$id/started.log" ] || have=$(wc -l < "$run/$id/started.log")
    [ "$have" -ge "$want" ] || waiting=1
  done
  [ $waiting = 1 ] || break
  sleep 0.05
done

"$demo_dir/report.sh" "$run" "$prefix" "$@"
