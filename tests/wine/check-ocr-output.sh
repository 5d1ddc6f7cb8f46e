#!/usr/bin/env bash
# Reads the documents scan_to_ocr_tests left in DIR for a readable page, each beside the text
# the scanner drew (NAME.drawn.txt): RTF through unrtf, HTML through Python's html.parser
# (its elements closed in order), text as it is; each must give the drawn words, all of them.
# Usage: check-ocr-output.sh WORD_ACCURACY DIR
set -uo pipefail
accuracy=$1 dir=$2
source "$(dirname "$0")/check-expect.sh"

balanced_html() {  # FILE
  python3 - "$1" <<'PY'
import html.parser, sys
class Check(html.parser.HTMLParser):
    void = {"br", "meta", "img", "hr", "link", "input"}
    def __init__(self):
        super().__init__()
        self.stack, self.bad = [], False
    def handle_starttag(self, tag, attrs):
        if tag not in self.void:
            self.stack.append(tag)
    def handle_endtag(self, tag):
        self.bad |= not self.stack or self.stack.pop() != tag
c = Check()
c.feed(open(sys.argv[1], encoding="utf-8").read())
c.close()
sys.exit(1 if c.bad or c.stack else 0)
PY
}

every_word() {  # DOCUMENT
  local result
  result=$(python3 "$accuracy" "$1.drawn.txt" "$1") || return 1
  [ "${result%% *}" = "100.0%" ] || { echo "  $(basename "$1"): $result" >&2; return 1; }
}

quietly() { "$@" >/dev/null 2>&1; }
for engine in omnipage pmocr kessaocr; do
  for extension in txt rtf htm; do
    doc=$dir/$engine.$extension
    expect "$engine.$extension was written with the text drawn beside it" [ -f "$doc" ] && [ -s "$doc.drawn.txt" ]
    case $extension in
      rtf) expect "$engine.rtf is RTF that unrtf reads" quietly unrtf --text --nopict "$doc" ;;
      htm) expect "$engine.htm is HTML whose elements close in order" balanced_html "$doc" ;;
    esac
    expect "$engine.$extension holds every word drawn, in order" every_word "$doc"
  done
done
expect_summary
