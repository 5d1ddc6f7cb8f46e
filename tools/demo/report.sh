# Sourced by tools/demo/press.sh: reports a press as it ends, in words and by the paths of
# this machine, and compares it with presses.tsv. Each press's facts also go to
# RUN/ID/report.tsv, from which report-html.py makes the report page, a line each, fields
# separated by tabs: button ID WHAT CODE WORDS SECONDS ok|differs; differs TEXT; folder PATH
# WINPATH; file and attachment PATH WORDS FORMAT PAGES; document PATH ABOUT; text LINE; ocr
# TEXT; mail LIBRARY; mailline TEXT; message PATH; printed PATH TEXT; started FOLDER COMMAND.
# Needs run and prefix set, and common.sh sourced.
source_dir=$demo_dir/../../src
word_accuracy=$demo_dir/../word-accuracy.py
# By full path: an earlier `identify` on PATH may be a stand-in.
identify=$(command -v identify-im6.q16 || command -v identify)

# The meaning of a result code, from the comments of the library's list of codes.
result_in_words() {  # HEX
  [ $(($1)) -eq 0 ] && { echo "done"; return; }
  local value words
  while read -r value words; do
    [ $((value)) -eq $(($1)) ] && { echo "$words"; return; }
  done < <(sed -n 's|.*ResultCode [A-Za-z]* = \(0x[0-9A-Fa-f]*\); *// *\(.*\)|\1 \2|p' "$source_dir/model/ResultCode.h")
  echo "not one of the library's own codes: a status passed on from an outside module"
}

# A FileType's format as the library's table names it: "HTML (.htm)", or the extension alone.
format_in_words() {  # FILETYPE
  sed -n "s|^ *{$1, \"\\([^\"]*\\)\", \"\\([^\"]*\\)\".*|\\2 (\\1)|p" "$source_dir/model/FileTypeTable.cpp" | sed 's/^ (/(/'
}

# A panel language ID by the name the library's table gives it.
language_in_words() {  # ID
  sed -n "s|^ *{\"\\([^\"]*\\)\", $1, [0-9]*},.*|\\1|p" "$source_dir/ocr/OcrLanguages.cpp"
}

# A Windows path of PREFIX as the real path on this machine (Z: is the Unix root).
real_path() {  # WINPATH
  case "$1" in
    [Zz]:*) local rest=${1:2}; printf '%s\n' "${rest//\\//}" ;;
    *) realpath -m "$(unix_path "$prefix" "$1")" ;;
  esac
}

# One fact of the press being reported, tab-separated, for the report page.
record() {  # KIND FIELD...
  local IFS=$'\t'
  printf '%s\n' "$*" >> "$run/$current_id/report.tsv"
}

# The result the host printed for a button, or the host's own complaint.
host_result() {  # ID
  local log=$run/$1/host.log line
  while read -r line; do
    if [[ $line =~ ^DispatchFuncMessage\(0x([0-9A-Fa-f]+)\)\ =\ (0x[0-9A-Fa-f]+)$ ]]; then
      [ $((16#${BASH_REMATCH[1]})) -eq $(($1)) ] && { echo "${BASH_REMATCH[2]}"; return; }
    fi
  done < <(tr -d '\r' < "$log")
  tr -d '\r' < "$log" | grep -v -e '^InitFuncControl = 0x0$' -e '^ReleaseFuncControl' -e '^DispatchFuncMessage' |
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

# The files of a set as "N x FORMAT Pp WxH Ddpi" per kind, printing each file on the way (to
# descriptor 3, the report itself, as this runs in a command substitution) and recording it
# as KIND.
summarise_files() {  # KIND FILE...
  local kind=$1 file format_line detail format pages size dpi words
  shift
  for file in "$@"; do
    IFS=$'\t' read -r format_line detail < <(describe "$file")
    read -r format pages size dpi <<< "$format_line"
    local noun=pages
    [ "$pages" != 1 ] || noun=page
    words="$format, $pages $noun, ${size/x/ x } pixels, $dpi dpi, $detail"
    printf '      %s  %s\n' "$file" "$words" >&3
    record "$kind" "$file" "$words" "$format" "$pages"
    echo "$format ${pages}p $size ${dpi}dpi"
  done | sort | uniq -c | awk '{ n = $1; $1 = ""; printf "%s%d x%s", (NR > 1 ? ", " : ""), n, $0 }'
}

# What is shown of an OCR document besides its name and size, in the text report and on the
# report page alike (each line it prints): its first lines as a reader sees them (RTF through
# unrtf, HTML through Python's html.parser).
document_text() {  # FILE
  python3 "$word_accuracy" --text "$1" | tr -d '\r' | grep -v '^[[:space:]]*$' | head -n 5 | cut -c 1-90
}

document_format() {  # FILE
  case $(head -c 6 "$1") in
    '{\rtf'*) echo RTF ;;
    '<!DOCT' | '<html'*) echo HTML ;;
    *) echo "plain text" ;;
  esac
}

# Its word accuracy against the text the virtual scanner drew (REFERENCE, its KSQDSCAN_TEXTLOG).
document_accuracy() {  # REFERENCE FILE
  local percent counts pages of
  [ -s "$1" ] || { echo "no scanner text to measure against"; return; }
  read -r percent counts pages < <(python3 "$word_accuracy" "$1" "$2")
  of="page 1"
  [ "$pages" = 1 ] || of="pages 1-$pages"
  echo "word accuracy $percent (${counts/\// of } words the scanner drew on $of)"
}

# The text documents of a set, each with its size, format, accuracy and the text shown of it.
summarise_documents() {  # REFERENCE FILE...
  local reference=$1 file line about
  shift
  for file in "$@"; do
    about="$(stat -c %s "$file") bytes, $(document_format "$file"); $(document_accuracy "$reference" "$file")"
    printf '      %s  %s:\n' "$file" "$about"
    record document "$file" "$about"
    while IFS= read -r line; do
      printf '        | %s\n' "$line"
      record text "$line"
    done < <(document_text "$file")
  done
}

# What a press left in its destination folder and below: images, and the documents OCR made.
observe_files() {  # ID
  local folder
  folder=$(destination_folder "$1")
  [ -n "$folder" ] || return 0
  files_root=$(real_path "$folder")
  echo "    files in $files_root ($folder):"
  record folder "$files_root" "$folder"
  local files=() images=() documents=() file
  mapfile -t files < <(find "$files_root" -type f 2>/dev/null | sort)
  if [ ${#files[@]} -eq 0 ]; then echo "      (none)"; clauses+=("files: none"); return; fi
  for file in "${files[@]}"; do
    case "${file,,}" in
      *.txt | *.rtf | *.htm | *.html | *.doc) documents+=("$file") ;;
      *) images+=("$file") ;;
    esac
  done
  [ ${#images[@]} -eq 0 ] || clauses+=("files: $(summarise_files file "${images[@]}")")
  [ ${#documents[@]} -eq 0 ] || { summarise_documents "$run/$1/scanned-text.txt" "${documents[@]}"; clauses+=("documents: ${#documents[@]}"); }
}

# The engine, language and format of an OCR button, from its settings.
observe_ocr() {  # ID
  local app language format engine
  app=$(setting "$1" OCRAppID)
  [ -n "$app" ] || return 0
  case $app in
    0) engine="the OmniPage engine" ;;
    1) engine="the maker's OCR program" ;;
    2) engine="PageManager's OCR library" ;;
    *) engine="engine $app" ;;
  esac
  language=$(setting "$1" "OCRLangID$app")
  if [ -n "$language" ]; then language="in $(language_in_words "$language")"; else language="in its own language"; fi
  format=$(format_in_words "$(setting "$1" FileType)")
  local line="OCR by $engine ($(setting "$1" "OCRAppFullPath$app")) $language, saved as ${format:-FileType $(setting "$1" FileType)}"
  echo "    $line"
  record ocr "$line"
}

# A value of the MAPI stand-in's log line: NAME=value up to the next tab.
field() {  # LINE NAME
  tr '\t' '\n' <<< "$1" | sed -n "s/^$2=//p"
}

unquoted() { local text=${1#\"}; printf '%s\n' "${text%\"}"; }

# A recipient as the mail program's dialog shows it.
recipient_in_words() {  # CLASS NAME ADDRESS
  local field=To name address
  case $1 in 2) field=Cc ;; 3) field=Bcc ;; esac
  name=$(unquoted "$2" | sed 's/^ *//; s/ *$//')
  address=$(unquoted "$3")
  [ "$address" != null ] || address=""
  if [ -z "$name" ] && [ -z "$address" ]; then
    echo "$field: empty, for the user to fill in in the mail program's dialog"
  elif [ -z "$address" ]; then
    echo "$field: $name, unresolved (no address: the dialog asks for one)"
  else
    echo "$field: ${name:+$name }<${address#SMTP:}>"
  fi
}

# The messages a press handed to Simple MAPI: recipients, the attachments as the stand-in
# copied them when the message was handed over (the library deletes its own afterwards), and
# the message file it kept.
observe_mail() {  # ID
  local log=$run/$1/mail.log line recipients=0 files=() words subject
  [ -f "$log" ] || return 0
  while IFS= read -r line; do
    case "$line" in
      call*)
        local library
        library=$(real_path "$(unquoted "$(field "$line" library)")")
        echo "    mail handed to $library"
        record mail "$library" ;;
      message*)
        recipients=$(field "$line" recipients)
        subject=$(unquoted "$(field "$line" subject)" | sed 's/^ *//; s/ *$//')
        echo "      Subject: ${subject:-empty}"
        record mailline "Subject: ${subject:-empty}" ;;
      recipient*)
        words=$(recipient_in_words "$(field "$line" class)" "$(field "$line" name)" "$(field "$line" address)")
        echo "      $words"
        record mailline "$words" ;;
      file*) files+=("$run/$1/mail/$(unquoted "$(field "$line" name)")") ;;
      outbox*)
        local message
        message=$(unquoted "$(field "$line" path)")
        [ -z "$message" ] || message=$(real_path "$message")
        echo "      kept as the message ${message:-(none: the stand-in could not write it)}"
        [ -z "$message" ] || record message "$message" ;;
      answer*)
        echo "      MAPISendMail answered $(field "$line" value); the attachments as handed over:"
        clauses+=("mail to $recipients: $(summarise_files attachment "${files[@]}")")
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
    record started "${line%%$'\t'cmd=*}" "${line#*$'\t'cmd=}"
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
  record printed "$out" "job \"$title\" on \"$demo_printer\", $pages pages of PostScript"
  clauses+=("printed: $pages pages")
}

report_heading() {
  echo "== Pressing the buttons through the panel host, settings from $settings"
  echo "   ButtonID, what, result and time, and what each produced"
}

# Ends the press's line (its ID and what are printed) with the result and time, prints what
# it produced and answers whether it gave what the list expects.
report_press() {  # ID EXPECTED_RESULT WHAT EXPECTED SECONDS
  local result observed words="" verdict=ok
  current_id=$1
  result=$(host_result "$1")
  [[ $result != 0x* ]] || words=$(result_in_words "$result")
  printf '%s (%s), %s s\n' "${words:-no result}" "$result" "$5"
  : > "$run/$1/report.tsv"
  clauses=()
  exec 3>&1
  observe_ocr "$1"
  observe_files "$1"
  observe_mail "$1"
  observe_print "$1"
  observe_starts "$1"
  observed=$(printf '%s; ' "${clauses[@]}")
  observed=${observed%; }
  if [[ $result != 0x* ]] || [ $((result)) -ne $(($2)) ]; then
    echo "    DIFFERS: the list expects result $2"
    record differs "the list expects result $2"
    verdict=differs
  fi
  if [ "$observed" != "$4" ]; then
    printf '    DIFFERS: the list expects  %s\n             it gave           %s\n' "$4" "${observed:-nothing}"
    record differs "the list expects $4; it gave ${observed:-nothing}"
    verdict=differs
  fi
  record button "$1" "$3" "$result" "${words:-no result}" "$5" "$verdict"
  [ $verdict = ok ]
}

report_end() {  # PRESSES DIFFERING
  cat <<TEXT
== Logs of this run
trace (KsDbgOut.dll)                  $run/trace.log
calls to the data-control module      $run/datactl-calls.log
calls to the scan module              $run/scanner-calls.log
calls to the card search module       $run/search-calls.log
per button: the panel host's output   $run/<ButtonID>/host.log
  programs started, mail, its outbox  $run/<ButtonID>/started.log, mail.log, mail/, outbox/
TEXT
  local ids
  mapfile -t ids < <(presses "${pressed[@]}" | cut -f1)
  if /usr/bin/python3 "$demo_dir/report-html.py" "$run" "$settings" "${ids[@]}" > "$run/report-html.log" 2>&1; then
    echo "== The report page: $run/report.html"
  else
    echo "== The report page could not be written ($run/report-html.log):"; cat "$run/report-html.log"
    return 1
  fi
  if [ "$2" -eq 0 ]; then
    echo "== All $1 buttons gave what $press_list expects."
  else
    echo "== $2 of $1 buttons differ from what $press_list expects."
    return 1
  fi
}
