// A message as a mail program keeps it in its outbox: RFC 5322 headers and a MIME
// multipart/mixed body, the note as quoted-printable text and each attachment in base64.
// Free of Windows, so tested natively too. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mime {

struct Mailbox {
    std::string name;
    std::string address;  // without a "SMTP:" prefix; empty when the name is all there is
};

enum class Field { To, Cc, Bcc };

struct Recipient {
    Field field;
    Mailbox mailbox;
};

struct Attachment {
    std::string fileName;
    std::string bytes;
};

struct Message {
    Mailbox from;
    std::vector<Recipient> recipients;
    std::string subject;
    std::string note;
    std::string date;       // as rfc5322Date gives it
    std::string messageId;  // without the angle brackets
    std::vector<Attachment> attachments;
};

// Lines of at most 76 characters, each ending in CRLF.
std::string base64(std::string_view bytes);
std::string quotedPrintable(std::string_view text);

// "Fri, 25 Dec 2026 08:12:03 +0000" for a UTC time; weekday 0 is Sunday.
std::string rfc5322Date(int year, int month, int day, int weekday, int hour, int minute, int second);

// By the file name's extension, application/octet-stream for any other.
std::string_view contentTypeFor(std::string_view fileName);

// A mailbox as a header shows it. A name without an address, which a mail program shows
// unresolved in its dialog, is an empty group of that name; a blank name without an address
// is nothing at all.
std::string mailboxText(const Mailbox& mailbox);

// The whole message, CRLF line ends; the boundary is chosen so that no part can hold it.
std::string compose(const Message& message);

}  // namespace mime
