#!/usr/bin/env bash
# Presses the main job's buttons (presses.tsv, or those whose IDs are given) through the
# panel host ksqdMCtl.exe in PREFIX, one host run per button so that what each press starts
# or mails is logged apart, and reports each button as its press ends (report.sh): its
# result, its time and what it produced. Then writes RUN/report.html; fails when a press
# differs from the list. RUN is emptied first, once the IDs are known to be buttons of the
# list. Runs under a display (xvfb-run), best inside tools/wine-session.sh for PREFIX.
# Usage: press.sh RUN PREFIX BINDIR [ID...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$demo_dir/report.sh"
here=$(cd "$(dirname "$0")/.." && pwd)
run=${1:?RUN} prefix=${2:?PREFIX} bin=${3:?BINDIR}
shift 3
check_buttons "$@" || exit 2
pressed=("$@")
mapfile -t rows < <(presses "$@")

panel=$run/panel
install_panel "$run" "$bin" "$settings"
attach_card_and_printer "$run" "$prefix" "$bin"

# Each press starts from empty destination folders; the received-fax folder exists.
for row in "${rows[@]}"; do
  id=${row%%$'\t'*}
  folder=$(destination_folder "$id")
  [ -z "$folder" ] || rm -rf "$(unix_path "$prefix" "$folder")"
  fax=$(setting "$id" FaxImageFolder)
  [ -z "$fax" ] || mkdir -p "$(unix_path "$prefix" "$fax")"
done

# One host run for button ID, its output in RUN/ID/host.log.
press_button() {  # ID
  mkdir -p "$run/$1/mail"
  (
    cd "$panel"
    export FCTL_RECORDER_LOG FCTL_MAPI_LOG FCTL_MAPI_COPY_DIR
    export KSQDSCAN_TEXTLOG=$(windows_path "$run/$1/scanned-text.txt")
    FCTL_RECORDER_LOG=$(windows_path "$run/$1/started.log")
    FCTL_MAPI_LOG=$(windows_path "$run/$1/mail.log") FCTL_MAPI_COPY_DIR=$(windows_path "$run/$1/mail")
    # Into a file, not a pipe: a Wine process the press starts (the desktop, say) would hold
    # a pipe open, and its reader waiting, until that process ends.
    "$here/wine-run.sh" "$prefix" ksqdMCtl.exe "$1" </dev/null > "$run/$1/host.log" 2>&1
  ) || true
}

# A dot a second after the first two, so that a long press shows it is working. Its sleeps
# run in the background, away from the output, so that the end of the press stops it at once
# and no sleep left over holds a reader of the output waiting.
show_working() {
  trap 'exit 0' TERM
  sleep 2 </dev/null >/dev/null 2>&1 & wait $!
  printf 'working'
  trap 'printf " "; exit 0' TERM
  while :; do
    sleep 1 </dev/null >/dev/null 2>&1 & wait $!
    printf '.'
  done
}

# Started programs run on after the host returns: waits (at most 10 s) until the press's log
# holds the starts it should have made.
wait_for_starts() {  # ID EXPECTED
  local want have
  want=$(expected_starts "$2")
  for _ in $(seq 200); do
    have=0
    [ ! -f "$run/$1/started.log" ] || have=$(wc -l < "$run/$1/started.log")
    [ "$have" -lt "$want" ] || return 0
    sleep 0.05
  done
}

report_heading
differing=0
for row in "${rows[@]}"; do
  IFS=$'\t' read -r id result what expected <<< "$row"
  printf '%-11s %-42s ' "$id" "$what"
  show_working &
  ticker=$!
  begun=$(date +%s%N)
  press_button "$id"
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  seconds=$(awk -v ns=$(( $(date +%s%N) - begun )) 'BEGIN { printf "%.1f", ns / 1e9 }')
  wait_for_starts "$id" "$expected"
  report_press "$id" "$result" "$what" "$expected" "$seconds" || differing=$((differing + 1))
done
report_end "${#rows[@]}" "$differing"
