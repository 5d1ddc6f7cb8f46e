#!/usr/bin/env python3
"""Word accuracy of a recognised text against the text that was drawn.

usage: word-accuracy.py REFERENCE RECOGNISED  (files; RECOGNISED may be text, RTF or HTML)

Words are runs between blanks, with punctuation at their ends taken off, compared with case.
Accuracy is 1 - (word edits / reference words), the edits a word-level Levenshtein distance
(a word missing, extra or misread counts one). Prints "ACCURACY MATCHED/WORDS".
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


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    reference = words(open(sys.argv[1], encoding="utf-8-sig").read())
    recognised = words(readable_text(sys.argv[2]))
    wrong = edits(reference, recognised)
    total = max(len(reference), 1)
    accuracy = max(0.0, 1 - wrong / total)
    print(f"{accuracy * 100:.1f}% {max(len(reference) - wrong, 0)}/{len(reference)}")


if __name__ == "__main__":
    main()
