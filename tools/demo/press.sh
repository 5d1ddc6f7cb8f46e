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

panel=$run/panel
install_panel "$run" "$bin" "$settings"
attach_card_and_printer "$run" "$prefix" "$bin"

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
    export KSQDSCAN_TEXTLOG=$(windows_path "$run/$id/scanned-text.txt")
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
