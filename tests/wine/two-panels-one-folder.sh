#!/usr/bin/env bash
# Two users scanning into one shared folder at the same moment: two panel hosts, each in a
# Wine prefix of its own (its own wineserver and temporary folder), press scan to file 20
# times each into S:\new\deeper on drive S:, which both prefixes map to OUT/shared; neither
# folder exists before, so both panels create them at once. Every scan must keep a complete
# file of its own, named in the one counter sequence of the folder.
# Usage: two-panels-one-folder.sh TOOLS PREFIX SECOND_PREFIX BINDIR OUT
set -uo pipefail
tools=$1 prefix=$2 second=$3 bin=$4 out=$5
source "$tools/demo/common.sh"
source "$(dirname "$0")/check-expect.sh"
source "$(dirname "$0")/panel-pair.sh"
scans=20
button=0x1000008
shared=$out/shared
start=$out/start

unmap() { rm -f "$prefix/dosdevices/s:" "$second/dosdevices/s:"; }
trap unmap EXIT
trap "exit 1" INT TERM HUP

rm -rf "$out"
mkdir -p "$shared"
cat > "$out/ksqddctl.ini" <<'EOF'
; Scan to file: A4 colour at 75 dpi, one JPEG per page, named by date and counter.
[0x1000008]
ScanResolution = 75
ColorType = 3
PaperSizeID = 0
FileType = 3
FileNameFormat = Scan
FinalFolderPath = S:\new\deeper\
EOF
# About 10 s the first time, then at once.
"$tools/wine-run.sh" "$second"
ln -sfn "$shared" "$prefix/dosdevices/s:"
ln -sfn "$shared" "$second/dosdevices/s:"

# One user's panel in OUT/SIDE, its host started in PREFIX through the command given before
# it (if any); the host waits for the start file. Each press scans one sheet.
panel() {  # SIDE PREFIX [COMMAND...]
  local side=$1 host_prefix=$2
  shift 2
  install_panel "$out/$side" "$bin" "$out/ksqddctl.ini"
  export KSQDSCAN_SHEETS=1
  cd "$out/$side/panel" || exit 2
  mapfile -t presses < <(yes "$button" | head -n "$scans")
  exec "$@" "$tools/wine-run.sh" "$host_prefix" ksqdMCtl.exe /wait "$(windows_path "$start")" "${presses[@]}" \
    </dev/null > "$out/$side/host.log" 2>&1
}
# The tests' prefix already has its server (the ctest run's); the second one gets its own
# for this run, without the tests' registrations.
(panel first "$prefix") &
first_host=$!
(panel second "$second" env -u FCTL_BIN_DIR "$tools/wine-session.sh" "$second") &
second_host=$!

release_panels "$out" "$first_host" "$second_host"
for side in first second; do
  expect_presses_answered "$out" "$side" "$button" "$scans"
done

mapfile -t names < <(ls -A "$shared/new/deeper")
expect "$((2 * scans)) distinct files in the shared folder (${#names[@]})" [ ${#names[@]} = $((2 * scans)) ]
# Both hosts drew from one sequence: per date stamp (two only when the run passes midnight)
# the counters run from 0 without a gap.
sequence=$(printf '%s\n' "${names[@]}" | sed -nE 's/^Scan([0-9]+)_[0-9]{5}\.jpg$/\1/p' | sort | uniq -c |
  while read -r count stamp; do
    for ((n = 0; n < count; n++)); do printf 'Scan%s_%05d.jpg\n' "$stamp" "$n"; done
  done)
expect "the names are one counter sequence" [ "$sequence" = "$(printf '%s\n' "${names[@]}" | sort)" ]

for name in "${names[@]}"; do
  expect "$name reads whole as a 620 x 876 JPEG" \
    [ "$("$identify" -regard-warnings -format '%m %wx%h' "$shared/new/deeper/$name" 2>/dev/null)" = "JPEG 620x876" ]
done
expect_summary
