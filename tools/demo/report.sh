#!/usr/bin/env bash
# What the main job's presses gave (tools/demo/press.sh RUN ...): per button its result in
# words and what it produced, each compared with presses.tsv; then where the logs are.
# Fails when any press differs from what the list expects.
# Usage: report.sh RUN PREFIX [ID...]
set -uo pipefail
source "$(dirname "$0")/common.sh"
run=${1:?RUN} prefix=${2:?PREFIX}
shift 2
result_codes=$demo_dir/../../src/model/ResultCode.h
# By full path: an earlier `identify` on PATH may be a stand-in.
identify=$(command -v identify-im6.q16 || command -v identify)
exec 3>&1

# The meaning of a result code, from the comments of the library's list of codes.
result_in_words() {  # HEX
  [ $(($1)) -eq 0 ] && { echo "done"; return; }
  local value words
  while read -r value words; do
    [ $((value)) -eq $(($1)) ] && { echo "$words"; return; }
  done < <(sed -n 's|.*ResultCode [A-Za-z]* = \(0x[0-9A-Fa-f]*\); *// *\(.*\)|\1 \2|p' "$result_codes")
  echo "not one of the library's own codes: a status passed on from an outside module"
}

# The result the host printed for a button, or the host's own complaint.
host_result() {  # ID
  local line
  while read -r line; do
    if [[ $line =~ ^DispatchFuncMessage\(0x([0-9A-Fa-f]+)\)\ =\ (0x[0-9A-Fa-f]+)$ ]]; then
      [ $((16#${BASH_REMATCH[1]})) -eq $(($1)) ] && { echo "${BASH_REMATCH[2]}"; return; }
    fi
  done < <(tr -d '\r' < "$run/host.log")
  tr -d '\r' < "$run/host.log" | grep -v -e '^InitFuncControl = 0x0$' -e '^ReleaseFuncControl' -e '^DispatchFuncMessage' |
    head -n 1 | sed 's/^/none: the host said /'
}

# "FORMAT PAGES WxH DPI<TAB>details" of an output file, as the Linux tools read it.
describe() {  # FILE
  case "${1,,}" in
    *.pdf)
      local pages image
      pages=$(pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }')
      # page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
      image=$(pdfimages -list "$1" 2>/dev/null | awk 'NR == 3 { print $4 "x" $5, $13, $6, $9 }')
      set -- $image
      printf 'PDF %s %s %s\tpages hold %s %s images\n' "${pages:-?}" "${1:-?}" "${2:-?}" "${3:-?}" "${4:-?}" ;;
    *)
      "$identify" -format '%m %w %h %x %y %U %[colorspace] %z %C\n' "$1" 2>/dev/null | awk '
        NR == 1 { scale = $6 == "PixelsPerCentimeter" ? 2.54 : 1
                  format = $1; size = $2 "x" $3; dpi = sprintf("%d", $4 * scale + 0.5)
                  if ($6 == "Undefined") dpi = "no"; detail = $7 " " $8 "-bit, " $9 " compression" }
        END { printf "%s %d %s %s\t%s\n", format == "" ? "?" : format, NR, size, dpi, detail }' ;;
  esac
}

# The files of a set as "N x FORMAT Pp WxH Ddpi" per kind, printing each file on the way
# (to descriptor 3, the report itself, as this runs in a command substitution), named from
# the folder $files_root on.
summarise_files() {  # FILE...
  local file kind detail format pages size dpi
  for file in "$@"; do
    IFS=$'\t' read -r kind detail < <(describe "$file")
    read -r format pages size dpi <<< "$kind"
    local noun=pages
    [ "$pages" != 1 ] || noun=page
    printf '      %s  %s, %s %s, %s pixels, %s dpi, %s\n' "${file#"$files_root"/}" "$format" "$pages" "$noun" \
      "${size/x/ x }" "$dpi" "$detail" >&3
    echo "$format ${pages}p $size ${dpi}dpi"
  done | sort | uniq -c | awk '{ n = $1; $1 = ""; printf "%s%d x%s", (NR > 1 ? ", " : ""), n, $0 }'
}

# What a press left in its destination folder and below: images, and the documents OCR made.
observe_files() {  # ID
  local folder
  folder=$(destination_folder "$1")
  [ -n "$folder" ] || return 0
  echo "    files in $folder:"
  files_root=$(unix_path "$prefix" "$folder")
  local files=() images=() documents=() file
  mapfile -t files < <(find "$files_root" -type f 2>/dev/null | sort)
  if [ ${#files[@]} -eq 0 ]; then echo "      (none)"; clauses+=("files: none"); return; fi
  for file in "${files[@]}"; do
    case "${file,,}" in
      *.txt | *.rtf | *.htm | *.html | *.doc) documents+=("$file") ;;
      *) images+=("$file") ;;
    esac
  done
  [ ${#images[@]} -eq 0 ] || clauses+=("files: $(summarise_files "${images[@]}")")
  [ ${#documents[@]} -eq 0 ] || { "$demo_dir/ocr-text.sh" "$run/$1/scanned-text.txt" "$files_root" "${documents[@]}"; clauses+=("documents: ${#documents[@]}"); }
}

# A value of the MAPI stand-in's log line: NAME=value up to the next tab.
field() {  # LINE NAME
  tr '\t' '\n' <<< "$1" | sed -n "s/^$2=//p"
}

# The messages a press handed to Simple MAPI: recipients, and the attachments as the stand-in
# copied them when the message was sent (the library deletes its own afterwards).
observe_mail() {  # ID
  local log=$run/$1/mail.log line recipients=0 files=()
  [ -f "$log" ] || return 0
  while IFS= read -r line; do
    case "$line" in
      call*) echo "    mail handed to $(field "$line" library)" ;;
      message*) recipients=$(field "$line" recipients) ;;
      recipient*) echo "      to $(field "$line" name), address $(field "$line" address), recipient class $(field "$line" class)" ;;
      file*) files+=("$run/$1/mail/$(field "$line" name | tr -d '"')") ;;
      answer*)
        echo "      MAPISendMail answered $(field "$line" value); attachments (copies kept in $run/$1/mail):"
        clauses+=("mail to $recipients: $(summarise_files "${files[@]}")")
        files=() ;;
    esac
  done < <(tr -d '\r' < "$log")
}

# The programs a press started, with their command lines.
observe_starts() {  # ID
  local log=$run/$1/started.log line
  [ -s "$log" ] || return 0
  echo "    programs started (working folder, command line):"
  while IFS= read -r line; do
    line=${line#cwd=}
    echo "      ${line%%$'\t'cmd=*}  ${line#*$'\t'cmd=}"
  done < <(tr -d '\r' < "$log")
  clauses+=("started $(wc -l < "$log")")
}

# The print job of a press whose printer is the demo's file printer.
observe_print() {  # ID
  [ "$(setting "$1" PrtDriverName)" = "$demo_printer" ] || return 0
  local out=$run/printed.ps
  [ -s "$out" ] || { echo "    nothing printed"; clauses+=("printed: none"); return; }
  local pages title
  pages=$(grep -c '^%%Page:' "$out")
  title=$(sed -n 's/^%%Title: *//p' "$out" | head -n 1 | tr -d '\r')
  echo "    printed on \"$demo_printer\" into $out: job \"$title\", $pages pages of PostScript"
  clauses+=("printed: $pages pages")
}

# Prints one press and answers whether it gave what the list expects.
report_press() {  # ID EXPECTED_RESULT WHAT EXPECTED
  local result observed
  result=$(host_result "$1")
  local words=""
  [[ $result != 0x* ]] || words=$(result_in_words "$result")
  printf '%-11s %-42s %s  %s\n' "$1" "$3" "$result" "$words"
  clauses=()
  observe_files "$1"
  observe_mail "$1"
  observe_print "$1"
  observe_starts "$1"
  observed=$(printf '%s; ' "${clauses[@]}")
  observed=${observed%; }
  local ok=1
  if [[ $result != 0x* ]] || [ $((result)) -ne $(($2)) ]; then
    echo "    DIFFERS: the list expects result $2" ; ok=0
  fi
  if [ "$observed" != "$4" ]; then
    printf '    DIFFERS: the list expects  %s\n             it gave           %s\n' "$4" "${observed:-nothing}"; ok=0
  fi
  [ $ok = 1 ]
}

mapfile -t rows < <(presses "$@")
differing=0
echo "== Buttons pressed through the panel host, settings from $settings"
echo "   ButtonID, what, result, and what each produced"
for row in "${rows[@]}"; do
  IFS=$'\t' read -r id result what expected <<< "$row"
  report_press "$id" "$result" "$what" "$expected" || differing=$((differing + 1))
done
cat <<EOF
== Logs of this run
trace (KsDbgOut.dll)                  $run/trace.log
calls to the data-control module      $run/datactl-calls.log
calls to the scan module              $run/scanner-calls.log
calls to the card search module       $run/search-calls.log
the panel host's output               $run/host.log
per button: programs started, mail    $run/<ButtonID>/
EOF
if [ $differing -eq 0 ]; then
  echo "== All ${#rows[@]} buttons gave what $press_list expects."
else
  echo "== $differing of ${#rows[@]} buttons differ from what $press_list expects."
  exit 1
fi
