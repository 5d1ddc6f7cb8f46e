#!/usr/bin/env python3
"""Word accuracy of a recognised text against the text that was drawn.

usage: word-accuracy.py REFERENCE RECOGNISED  (files; RECOGNISED may be text, RTF or HTML)
       word-accuracy.py --text RECOGNISED       (prints its text as a reader sees it)

Words are runs between blanks, with punctuation at their ends taken off, compared with case.
Accuracy is 1 - (word edits / reference words), the edits a word-level Levenshtein distance
(a word missing, extra or misread counts one). Prints "ACCURACY MATCHED/WORDS PAGES": where
the reference holds pages (ended by form feeds), against its first pages, as many as read best
(an engine that reads only the first page is measured on that page).
RTF is read by unrtf and HTML by Python's html.parser, so the figure is of what a reader sees.
"""
import html.parser
import re
import subprocess
import sys


class _Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts, self._skip = [], 0

    def handle_starttag(self, tag, attrs):
        self._skip += tag in ("head", "script", "style")
        if tag in ("br", "p", "div"):
            self.parts.append("\n")

    def handle_endtag(self, tag):
        self._skip -= tag in ("head", "script", "style")

    def handle_data(self, data):
        if not self._skip:
            self.parts.append(data)


def readable_text(path):
    data = open(path, "rb").read()
    if data.lstrip().startswith(b"{\\rtf"):
        return subprocess.run(["unrtf", "--text", "--nopict", path], check=True, capture_output=True,
                              text=True).stdout.split("-----------------\n", 1)[-1]
    text = data.decode("utf-8-sig", errors="replace")
    if re.match(r"\s*<(!DOCTYPE|html)", text, re.I):
        parser = _Text()
        parser.feed(text)
        return "".join(parser.parts)
    return text


def words(text):
    found = (re.sub(r"^\W+|\W+$", "", w) for w in text.split())
    return [w for w in found if w]


def edits(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[-1]


def measure(reference, recognised):
    wrong = edits(reference, recognised)
    return max(0.0, 1 - wrong / max(len(reference), 1)), max(len(reference) - wrong, 0)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--text":
        sys.stdout.write(readable_text(sys.argv[2]))
        return
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pages = [p for p in open(sys.argv[1], encoding="utf-8-sig").read().split("\f") if p.strip()] or [""]
    recognised = words(readable_text(sys.argv[2]))
    best = None
    for count in range(1, len(pages) + 1):
        reference = words(" ".join(pages[:count]))
        accuracy, matched = measure(reference, recognised)
        if best is None or accuracy > best[0]:
            best = (accuracy, matched, len(reference), count)
    accuracy, matched, total, count = best
    print(f"{accuracy * 100:.1f}% {matched}/{total} {count}")


if __name__ == "__main__":
    main()
