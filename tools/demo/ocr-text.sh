#!/usr/bin/env bash
# The OCR documents of a press: each with its size and format, its word accuracy against the
# text the virtual scanner drew (REFERENCE, its KSQDSCAN_TEXTLOG), and its first lines as a
# reader sees them (RTF through unrtf, HTML through Python's html.parser).
# Usage: ocr-text.sh REFERENCE ROOT FILE...  (names are shown from the folder ROOT on)
set -euo pipefail
accuracy=$(cd "$(dirname "$0")/.." && pwd)/word-accuracy.py
reference=$1 root=$2
shift 2

format_of() {  # FILE
  case $(head -c 6 "$1") in
    '{\rtf'*) echo RTF ;;
    '<!DOCT' | '<html'*) echo HTML ;;
    *) echo "plain text" ;;
  esac
}

for file in "$@"; do
  measured="no scanner text to measure against"
  if [ -s "$reference" ]; then
    read -r percent counts pages < <(python3 "$accuracy" "$reference" "$file")
    of="page 1"
    [ "$pages" = 1 ] || of="pages 1-$pages"
    measured="word accuracy $percent (${counts/\// of } words the scanner drew on $of)"
  fi
  printf '      %s  %d bytes, %s; %s\n' "${file#"$root"/}" "$(stat -c %s "$file")" "$(format_of "$file")" "$measured"
  python3 "$accuracy" --text "$file" | tr -d '\r' | grep -v '^[[:space:]]*$' | head -n 5 | cut -c 1-90 |
    sed 's/^/        | /'
done
