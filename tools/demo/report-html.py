#!/usr/bin/env python3
"""The main job's report page: RUN/report.html, one section per button from the facts its
press left in RUN/ID/report.tsv (tools/demo/report.sh), with a thumbnail of every page it
made, each linking to the full file. Thumbnails by ImageMagick, poppler and Ghostscript, into
RUN/thumbs. The page needs nothing but the files of the run: no script, no network.

Usage: report-html.py RUN SETTINGS ID...
"""
import html
import os
import shutil
import subprocess
import sys
from collections import OrderedDict

THUMB = "320x320"
DPI_PREVIEW = "30"
TEXT_LIMIT = 20000

STYLE = """
body { font-family: sans-serif; margin: 0 auto; max-width: 70em; padding: 0.5em; line-height: 1.4; }
section { border-top: 1px solid #bbb; padding: 0.3em 0 0.8em; }
h1 { font-size: 1.4em; } h2 { font-size: 1.1em; margin: 0.4em 0; } h3 { font-size: 1em; margin: 0.5em 0 0.2em; }
.ok { color: #185e18; } .differs { color: #a00; font-weight: bold; }
.path { font-family: monospace; overflow-wrap: anywhere; }
.pages { display: flex; flex-wrap: wrap; gap: 0.5em; }
figure { margin: 0; max-width: 47%; width: 14em; } figure img { max-width: 100%; height: auto; border: 1px solid #ccc; }
figcaption { font-size: 0.8em; overflow-wrap: anywhere; }
pre { white-space: pre-wrap; overflow-wrap: anywhere; background: #f4f4f4; padding: 0.4em; }
ul { padding-left: 1.2em; } li { overflow-wrap: anywhere; }
nav a { margin-right: 0.6em; white-space: nowrap; }
"""


def tool(*names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise SystemExit("none of %s found" % ", ".join(names))


# By their full names: an earlier `convert` on PATH may be a stand-in.
CONVERT = tool("convert-im6.q16", "convert")


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class Page:
    def __init__(self, run_dir, ids):
        self.run = run_dir
        self.thumbs = os.path.join(run_dir, "thumbs")
        shutil.rmtree(self.thumbs, ignore_errors=True)
        os.makedirs(self.thumbs)
        self.serial = 0
        self.ids = ids
        self.verdicts = []

    def link(self, path):
        return html.escape(os.path.relpath(path, self.run), quote=True)

    def thumbnails(self, path, format_name, pages):
        """The thumbnail files of every page of an output, in page order."""
        self.serial += 1
        stem = os.path.join(self.thumbs, "%03d" % self.serial)
        if format_name == "PDF":
            run("pdftoppm", "-r", DPI_PREVIEW, "-png", path, stem)
        elif format_name == "PostScript":
            run("gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r" + DPI_PREVIEW,
                "-o", stem + "-%d.png", path)
        else:
            for page in range(int(pages or 1)):
                run(CONVERT, "%s[%d]" % (path, page), "-thumbnail", THUMB, "-strip", "%s-%d.png" % (stem, page + 1))
        made = [name for name in os.listdir(self.thumbs) if name.startswith(os.path.basename(stem) + "-")]
        made.sort(key=lambda name: int(name.rsplit("-", 1)[1].split(".")[0]))
        return [os.path.join(self.thumbs, name) for name in made]

    def figures(self, path, format_name, pages, caption):
        out = []
        try:
            shown = self.thumbnails(path, format_name, pages)
        except subprocess.CalledProcessError as failure:
            # The page still shows the rest; a file no tool can read is a finding in itself.
            reason = failure.stderr.decode(errors="replace").strip() or "exit code %d" % failure.returncode
            return ['<p class="differs">%s: no preview (%s)</p>' % (html.escape(caption), html.escape(reason))]
        for number, thumb in enumerate(shown, 1):
            label = caption if len(shown) == 1 else "%s, page %d of %d" % (caption, number, len(shown))
            out.append('<figure><a href="%s"><img src="%s" alt="%s"></a><figcaption>%s</figcaption></figure>'
                       % (self.link(path), self.link(thumb), html.escape(label, quote=True), html.escape(label)))
        return out

    def gallery(self, figures):
        return ['<div class="pages">'] + figures + ["</div>"]

    def file_list(self, records, root):
        """Files by the folder they are in (the card's date folders, say): their paths, then
        every page of them."""
        folders = OrderedDict()
        for record in records:
            folder = os.path.relpath(os.path.dirname(record[1]), root) if root else os.path.dirname(record[1])
            folders.setdefault(folder, []).append(record)
        out = []
        for folder, files in folders.items():
            if len(folders) > 1 or folder != ".":
                out.append('<h3>folder <span class="path">%s</span></h3>' % html.escape(folder))
            out.append("<ul>")
            figures = []
            for kind, path, words, format_name, pages in (record[:5] for record in files):
                out.append('<li><a class="path" href="%s">%s</a>: %s</li>' % (self.link(path), html.escape(path),
                                                                           html.escape(words)))
                figures += self.figures(path, format_name, pages, os.path.basename(path))
            out.append("</ul>")
            out += self.gallery(figures)
        return out

    def document(self, path, size, notes):
        out = ['<p>document <a class="path" href="%s">%s</a>, %s</p>' % (self.link(path), html.escape(path),
                                                                       html.escape(size))]
        with open(path, encoding="utf-8", errors="replace") as text:
            content = text.read(TEXT_LIMIT)
        # What the main job says of the document (report.sh, document_text), unless it is
        # no more than the text's first lines.
        said = "\n".join(notes)
        if said and not content.replace("\r", "").startswith(said):
            out.append("<pre>%s</pre>" % html.escape(said))
        out.append("<h3>its text</h3><pre>%s</pre>" % html.escape(content))
        return out

    def section(self, button_id):
        facts = []
        with open(os.path.join(self.run, button_id, "report.tsv"), encoding="utf-8", errors="replace") as tsv:
            for line in tsv:
                facts.append(line.rstrip("\n").split("\t"))
        button = next(fact for fact in facts if fact[0] == "button")
        _, _, what, code, words, seconds, verdict = button[:7]
        out = ['<section id="b-%s">' % html.escape(button_id),
               "<h2>%s %s</h2>" % (html.escape(button_id), html.escape(what)),
               '<p class="result %s">%s (%s), %s s%s</p>' % (verdict, html.escape(words), html.escape(code), seconds,
                                                              "" if verdict == "ok" else ": differs from the list")]
        out += ['<p class="differs">%s</p>' % html.escape(fact[1]) for fact in facts if fact[0] == "differs"]
        out += self.outputs(facts)
        out += self.logs(os.path.join(self.run, button_id), ("host.log", "started.log", "mail.log"))
        out.append("</section>")
        self.verdicts.append(verdict)
        return out

    def logs(self, folder, names):
        present = [name for name in names if os.path.isfile(os.path.join(folder, name))]
        if not present:
            return []
        links = ", ".join('<a class="path" href="%s">%s</a>' % (self.link(os.path.join(folder, name)), name)
                          for name in present)
        return ["<p>logs: %s</p>" % links]

    def outputs(self, facts):
        out = []
        root = None
        files, attachments, starts = [], [], []
        notes = []
        document = None
        for fact in facts:
            kind = fact[0]
            if kind == "folder":
                root = fact[1]
                out.append('<p>files in <span class="path">%s</span> (<span class="path">%s</span>)</p>'
                           % (html.escape(fact[1]), html.escape(fact[2])))
            elif kind == "file":
                files.append(fact)
            elif kind == "document":
                document = fact
            elif kind == "text":
                notes.append(fact[1] if len(fact) > 1 else "")
            elif kind == "ocr":
                out.append("<p>%s</p>" % html.escape(fact[1]))
            elif kind == "mail":
                out.append('<p>mail handed to <span class="path">%s</span></p><ul>' % html.escape(fact[1]))
            elif kind == "mailline":
                out.append("<li>%s</li>" % html.escape(fact[1]))
            elif kind == "message":
                out.append('<li>the message: <a class="path" href="%s">%s</a></li>' % (self.link(fact[1]),
                                                                                       html.escape(fact[1])))
            elif kind == "attachment":
                attachments.append(fact)
            elif kind == "printed":
                out.append('<p>printed: <a class="path" href="%s">%s</a>, %s</p>'
                           % (self.link(fact[1]), html.escape(fact[1]), html.escape(fact[2])))
                out += self.gallery(self.figures(fact[1], "PostScript", 0, "printed"))
            elif kind == "started":
                starts.append(fact)
        if any(fact[0] == "mail" for fact in facts):
            out.append("</ul>")
        if attachments:
            out.append("<h3>attachments, as handed over</h3>")
            out += self.file_list(attachments, None)
        out += self.file_list(files, root)
        if document:
            out += self.document(document[1], document[2], notes)
        if starts:
            out.append("<h3>programs started</h3><ul>")
            out += ['<li>in <span class="path">%s</span>: <span class="path">%s</span></li>'
                    % (html.escape(cwd), html.escape(command)) for _, cwd, command in (s[:3] for s in starts)]
            out.append("</ul>")
        return out

    def write(self, settings):
        body = []
        for button_id in self.ids:
            body += self.section(button_id)
        differing = self.verdicts.count("differs")
        summary = ('<p class="ok">All %d buttons gave what the list expects.</p>' % len(self.ids) if not differing
                   else '<p class="differs">%d of %d buttons differ from what the list expects.</p>'
                   % (differing, len(self.ids)))
        nav = " ".join('<a href="#b-%s">%s</a>' % (html.escape(i), html.escape(i)) for i in self.ids)
        page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
                '<meta name="viewport" content="width=device-width, initial-scale=1">',
                "<title>Main job: the buttons pressed</title><style>%s</style></head><body>" % STYLE,
                "<h1>The buttons pressed through the panel host</h1>",
                '<p>Settings from <span class="path">%s</span>; run folder <span class="path">%s</span>.</p>'
                % (html.escape(settings), html.escape(self.run)),
                summary, "<nav>%s</nav>" % nav] + body + [
                    '<section id="logs"><h2>Logs of the run</h2>'] + self.logs(
                    self.run, ("trace.log", "datactl-calls.log", "scanner-calls.log", "search-calls.log",
                               "printer.log")) + ["</section></body></html>"]
        with open(os.path.join(self.run, "report.html"), "w", encoding="utf-8") as out:
            out.write("\n".join(page) + "\n")


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    page = Page(os.path.abspath(sys.argv[1]), sys.argv[3:])
    page.write(sys.argv[2])


if __name__ == "__main__":
    main()
