# Sourced by the main job's scripts: the press list, the demo settings and the paths of
# one run. A run folder RUN holds, per button ID, a folder RUN/ID with what that press left
# outside the prefix: host.log (the panel host), started.log (recorder), mail.log, mail/ and
# outbox/ (MAPI stand-in), report.tsv (what the report page shows of it).
demo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
press_list=$demo_dir/presses.tsv
settings=$demo_dir/ksqddctl.ini
# The file printer the print buttons name; its jobs go to RUN/printed.ps.
demo_printer="QD3 Demo Printer"

# "ID<TAB>result<TAB>what<TAB>expected" for each press, or for those whose IDs are given.
presses() {  # [ID...]
  local wanted=" ${*,,} "
  grep -v '^#' "$press_list" | grep -v '^[[:space:]]*$' | while IFS=$'\t' read -r id rest; do
    [ $# -eq 0 ] || [[ $wanted == *" ${id,,} "* ]] && printf '%s\t%s\n' "$id" "$rest"
  done
}

# Every button of the list with what it is, one a line.
list_buttons() {
  presses | awk -F '\t' '{ printf "  %-11s %s\n", $1, $3 }'
}

# Fails, listing the valid IDs, unless every ID given is a button of the list: checked before
# anything of the previous run is touched.
check_buttons() {  # [ID...]
  local id unknown=()
  for id in "$@"; do
    [ -n "$(presses "$id")" ] || unknown+=("$id")
  done
  [ ${#unknown[@]} -eq 0 ] && return 0
  echo "no such button in $press_list: ${unknown[*]}; the buttons are:" >&2
  list_buttons >&2
  return 2
}

# A button's setting from the settings file: names and section IDs without regard to case,
# a later value wins, as the data-control stand-in reads them.
setting() {  # ID NAME
  tr -d '\r' < "$settings" | awk -v section="[${1,,}]" -v name="${2,,}" '
    /^\[/ { inside = tolower($0) == section; next }
    inside && /=/ {
      key = tolower(substr($0, 1, index($0, "=") - 1)); gsub(/[ \t]/, "", key)
      if (key == name) { value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value) }
    }
    END { print value }'
}

# Where a button's files end up, as a Windows path ("" when it names none).
destination_folder() {  # ID
  if [ "$(setting "$1" CLTDestFolder)" ]; then
    setting "$1" CLTDestFolder
  elif [ "$(setting "$1" SaveAs)" ] && [ "$(setting "$1" SaveAs)" != 0 ]; then
    setting "$1" SaveAsFolderPath
  else
    setting "$1" FinalFolderPath
  fi
}

# A Windows path as the Unix path it names in PREFIX (drive letters through dosdevices).
unix_path() {  # PREFIX WINPATH
  local drive=${2:0:1} rest=${2:2}
  printf '%s/dosdevices/%s:%s\n' "$1" "${drive,,}" "${rest//\\//}"
}

# A Unix path as Wine's drive Z: shows it.
windows_path() {  # PATH
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s\n' "${path//\//\\}"
}

# The number N of an expected "started N" clause, else 0.
expected_starts() {  # EXPECTED
  local n
  n=$(grep -o 'started [0-9]*' <<< "$1" | grep -o '[0-9]*$')
  echo "${n:-0}"
}

# A small memory card in FOLDER: three photos in two DCIM folders, taken on two days, and a
# film clip that a copy of JPEGs only leaves on the card.
make_sample_card() {  # FOLDER
  local card=$1 convert entry name taken
  convert=$(command -v convert-im6.q16 || command -v convert)
  rm -rf "$card"
  mkdir -p "$card/DCIM/100QDCAM" "$card/DCIM/101QDCAM"
  for entry in "100QDCAM/IMG_0001.JPG 2026-05-19" "100QDCAM/IMG_0002.JPG 2026-05-19" \
               "101QDCAM/IMG_0003.JPG 2026-06-02"; do
    read -r name taken <<< "$entry"
    "$convert" -seed 7 -size 640x480 plasma:fractal -units PixelsPerInch -density 72 "$card/DCIM/$name"
    touch -d "$taken 12:00 UTC" "$card/DCIM/$name"
  done
  printf 'not a photo\n' > "$card/DCIM/101QDCAM/MOV_0004.AVI"
}

# The installed panel in RUN/panel: host, library, the sibling modules it loads, the
# stand-ins that play the programs it hands over to, and the settings file given. RUN is
# emptied first. Exports the stand-ins' logs into RUN and a temporary folder of the run's
# own for the scanned pages and the e-mail work folder.
install_panel() {  # RUN BINDIR SETTINGS
  local run=$1 bin=$2 file
  rm -rf "$run" && mkdir -p "$run/panel" "$run/temp"
  for file in ksqdMCtl.exe ksqdFCtl.dll KsDbgOut.dll ksqddctl.dll KsImgPDF.dll ksqdtwn.dll ksqdwia.dll \
              ksqdsrch.dll fctl_omnipage.dll fctl_pmocr.dll fctl_kessaocr.exe fctl_mapi.dll fctl_recorder.exe; do
    cp "$bin/$file" "$run/panel/"
  done
  cp -r "$bin/tessdata" "$run/panel/"
  cp "$3" "$run/panel/ksqddctl.ini"
  export KSDBGOUT_LOG KSQDDCTL_CALLLOG KSQDSCAN_CALLLOG TMP TEMP
  KSDBGOUT_LOG=$(windows_path "$run/trace.log")
  KSQDDCTL_CALLLOG=$(windows_path "$run/datactl-calls.log")
  KSQDSCAN_CALLLOG=$(windows_path "$run/scanner-calls.log")
  TMP=$(windows_path "$run/temp") TEMP=$TMP
  export KSQDSCAN_SHEETS=2
  unset KSQDDCTL_SETTINGS KSQDSCAN_FAIL KSQDSCAN_SOURCE KSQDSCAN_UI KSQDSCAN_COUNT KSQDSCAN_LIST FCTL_MAPI_RESULT \
        KSQDSRCH_RESULT
}

# The sample card as drive M: of PREFIX, which the search stand-in names, and the demo's file
# printer, whose jobs go to RUN/printed.ps. The printer is the prefix's only until this shell
# ends: tests in the same prefix count the printers installed.
attach_card_and_printer() {  # RUN PREFIX BINDIR
  local run=$1 prefix=$2 bin=$3
  make_sample_card "$run/card"
  ln -sfn "$run/card" "$prefix/dosdevices/m:"
  export KSQDSRCH_DRIVE='M:\' KSQDSRCH_CALLLOG
  KSQDSRCH_CALLLOG=$(windows_path "$run/search-calls.log")
  "$demo_dir/../wine-run.sh" "$prefix" "$bin/fctl_file_printer.exe" add "$demo_printer" "$run/printed.ps" \
    </dev/null >> "$run/printer.log" 2>&1
  # Expanded now: the removal names this run's prefix and printer.
  trap "'$demo_dir/../wine-run.sh' '$prefix' '$bin/fctl_file_printer.exe' remove '$demo_printer' </dev/null >/dev/null 2>&1" EXIT
}
