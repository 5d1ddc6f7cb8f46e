#!/usr/bin/env python3
"""The messages the MAPI stand-in kept for a press (RUN/ID/outbox/*.eml), read by Python's
email package: well formed, recipients and subject as the stand-in's log has them, and every
attachment, with its name and content type, holding the very bytes of the file handed over
(the copy the stand-in took at the call, RUN/ID/mail/NAME).

Usage: check-mail-message.py RUN ID
"""
import email
import email.policy
import mimetypes
import os
import sys


def log_lines(path):
    # The log holds the caller's ANSI texts: Windows-1252 in these prefixes.
    with open(path, encoding="cp1252", errors="replace") as log:
        for line in log:
            kind, *fields = line.rstrip("\r\n").split("\t")
            yield kind, dict(field.split("=", 1) for field in fields if "=" in field)


def unquote(text):
    return text[1:-1] if text.startswith('"') and text.endswith('"') else ""


def main():
    run, button = sys.argv[1], sys.argv[2]
    folder = os.path.join(run, button)
    failures = []
    messages = 0
    sent = {"files": []}
    for kind, fields in log_lines(os.path.join(folder, "mail.log")):
        if kind == "message":
            sent = {"subject": unquote(fields["subject"]).strip(), "files": [], "to": []}
        elif kind == "recipient":
            name, address = unquote(fields["name"]).strip(), unquote(fields["address"])
            if name or address:
                sent["to"].append((name, address))
        elif kind == "file":
            sent["files"].append(unquote(fields["name"]))
        elif kind == "outbox":
            path = unquote(fields.get("path", ""))
            if not path:
                failures.append("the stand-in kept no message")
                continue
            messages += 1
            eml = os.path.join(folder, "outbox", path.replace("\\", "/").rsplit("/", 1)[1])
            failures += check_message(eml, sent, os.path.join(folder, "mail"))
    if messages == 0:
        failures.append("no message was kept")
    for failure in failures:
        print("FAILED:", failure)
    print("%d message(s) checked, %d failure(s)" % (messages, len(failures)))
    return 1 if failures else 0


def check_message(path, sent, copies):
    failures = []
    with open(path, "rb") as eml:
        raw = eml.read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    if message.defects:
        failures.append("%s: defects %s" % (path, message.defects))
    if b"\n" in raw.replace(b"\r\n", b""):
        failures.append("%s: a line ends without CR" % path)
    for header in ("Date", "From", "Message-ID", "MIME-Version"):
        if header not in message:
            failures.append("%s: no %s header" % (path, header))
    if str(message.get("Subject", "")) != sent["subject"]:
        failures.append("%s: subject %r, handed over %r" % (path, message.get("Subject"), sent["subject"]))
    to = [(a.display_name, a.addr_spec) for a in message["To"].addresses] if "To" in message else []
    if to != sent["to"]:
        failures.append("%s: To %r, handed over %r" % (path, to, sent["to"]))
    attachments = list(message.iter_attachments())
    names = [part.get_filename() for part in attachments]
    if names != sent["files"]:
        failures.append("%s: attachments %r, handed over %r" % (path, names, sent["files"]))
    for part in attachments:
        name = part.get_filename()
        expected_type = mimetypes.guess_type(name)[0] or "application/octet-stream"
        if part.get_content_type() != expected_type:
            failures.append("%s: %s is %s, not %s" % (path, name, part.get_content_type(), expected_type))
        if part.get("Content-Transfer-Encoding", "").lower() != "base64":
            failures.append("%s: %s is not in base64" % (path, name))
        with open(os.path.join(copies, name), "rb") as copy:
            if part.get_content() != copy.read():
                failures.append("%s: the bytes of %s differ from the file handed over" % (path, name))
    return failures


if __name__ == "__main__":
    sys.exit(main())
