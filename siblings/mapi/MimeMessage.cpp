/*
 * Turns a filled Message into the text of one mail file. compose drives the rest: it writes the
 * header fields first, then the note and the attachments as parts between boundary lines. Names,
 * subjects and file names pass through helpers that choose between plain, quoted and encoded
 * forms, while bodies go through quotedPrintable or base64. Both body encoders end their output in
 * CRLF, and compose relies on that to start the next boundary on a line of its own. The functions
 * keep no state between calls.
 */
#include "mapi/MimeMessage.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace mime {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// Base64 comes in groups of 4 characters, so 76 holds exactly 19 groups, or 57 bytes. base64 tests
// for equality with this limit, which works only while it stays a multiple of 4.
constexpr std::size_t kLineChars = 76;
// No line of a quoted-printable or base64 part can start with "--=_", since both encode '='.
constexpr std::string_view kBoundary = "=_fctl_mapi_part";
// 39 bytes make an encoded word of 64 characters, which leaves a header line room for its
// field name within 78.
constexpr std::size_t kEncodedWordBytes = 39;

bool isPrintableAscii(std::string_view text) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they lie below
    // 0x20, as unsigned ones above 0x7F. Tabs fail too, and an empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool isAtext(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// What an RFC 2231 value holds as it is: neither MIME's specials nor '*', '\'' or '%'.
bool isAttributeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone gives an empty view; otherwise the view points into the caller's
    // text, which must outlive it.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Where a cut after at most limit bytes leaves no UTF-8 sequence split.
std::size_t utf8Cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // text[cut] is the first byte after the cut, so it must not be a continuation byte (10xxxxxx).
    // With limit 39 and a three-byte character at 38 to 40, the cut moves from 39 to 38.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Continuation bytes all the way back would give 0, and encodedWords would loop forever on the
    // same text; cutting at the limit keeps it moving.
    return cut == 0 ? limit : cut;
}

// RFC 2047 B words, folded onto lines of their own.
std::string encodedWords(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t cut = utf8Cut(text, kEncodedWordBytes);
        std::string word = base64(text.substr(0, cut));
        // At most 39 bytes give 52 characters, less than one base64 line, so the only CRLF is the
        // one at the end, and it must not stand inside the word.
        word.resize(word.size() - kCrlf.size());
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + word + "?=";
        text.remove_prefix(cut);
    }
    return out;
}

// Line breaks would start new header fields: a header's text never holds one.
std::string singleLine(std::string_view text) {
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

std::string unstructured(std::string_view text) {
    const std::string line = singleLine(text);
    // Printable text above 76 characters is encoded too, since encodedWords folds its output and
    // the plain form is not folded.
    return isPrintableAscii(line) && line.size() <= kLineChars ? line : encodedWords(line);
}

std::string quotedString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string phrase(std::string_view name) {
    const std::string line = singleLine(name);
    if (!isPrintableAscii(line)) return encodedWords(line);
    // Atoms and spaces can stand unquoted. The comma in "Sales, North" would read as the end of
    // one address, so such a name gets quotes.
    if (std::all_of(line.begin(), line.end(), [](char c) { return isAtext(c) || c == ' '; })) return line;
    return quotedString(line);
}

// RFC 2231 for names beyond ASCII, a quoted string otherwise.
std::string fileNameParameter(std::string_view parameter, std::string_view name) {
    const std::string line = singleLine(name);
    if (isPrintableAscii(line)) return std::string(parameter) + "=" + quotedString(line);
    // Between the two apostrophes stands the optional language tag, left empty. For the parameter
    // filename, "é.txt" gives filename*=UTF-8''%C3%A9.txt.
    std::string out = std::string(parameter) + "*=UTF-8''";
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (isAttributeChar(c)) {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string recipientField(const char* name, Field field, const std::vector<Recipient>& recipients) {
    std::string list;
    for (const Recipient& recipient : recipients) {
        if (recipient.field != field) continue;
        const std::string text = mailboxText(recipient.mailbox);
        // A recipient with neither name nor address is skipped before the comma is added; when
        // none is left, the whole field is omitted.
        if (text.empty()) continue;
        list += (list.empty() ? "" : ",\r\n ") + text;
    }
    return list.empty() ? "" : std::string(name) + ": " + list + "\r\n";
}

std::string textPart(std::string_view note) {
    return "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           quotedPrintable(note);
}

std::string attachmentPart(const Attachment& attachment) {
    return "Content-Type: " + std::string(contentTypeFor(attachment.fileName)) + "; " +
           fileNameParameter("name", attachment.fileName) +
           "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; " +
           fileNameParameter("filename", attachment.fileName) + "\r\n\r\n" + base64(attachment.bytes);
}

}  // namespace

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    // A short last group is filled with zero bits and its unused places become '='. The single
    // byte 0x41 makes 0x410000, whose first two sextets are both 16, 'Q', giving "QQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        column += 4;
        if (column == kLineChars) {
            out += kCrlf;
            column = 0;
        }
    }
    // A full last line has its CRLF already, so none is added twice; empty input still yields one
    // CRLF.
    if (column > 0 || out.empty()) out += kCrlf;
    return out;
}

std::string quotedPrintable(std::string_view text) {
    std::string out;
    std::size_t column = 0;
    auto put = [&](std::string_view piece) {
        // A soft break keeps each line, its '=' included, within 76 characters.
        if (column + piece.size() > kLineChars - 1) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // LF and CRLF both become a hard break; a CR on its own falls through and is encoded as
        // =0D.
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            out += kCrlf;
            column = 0;
            continue;
        }
        // Blanks before a line end can be stripped in transit, so they are encoded there: "a "
        // before a break becomes "a=20".
        const bool atLineEnd = i + 1 == text.size() || text[i + 1] == '\n' || text[i + 1] == '\r';
        const bool plain = (c >= 0x21 && c < 0x7F && c != '=') || (c == ' ' && !atLineEnd) || (c == '\t' && !atLineEnd);
        if (plain) {
            put(std::string_view(&c, 1));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "=%02X", static_cast<unsigned char>(c));
            // The three characters go in as one piece, so a soft break never splits an escape.
            put(hex);
        }
    }
    return out + std::string(kCrlf);
}

std::string rfc5322Date(int year, int month, int day, int weekday, int hour, int minute, int second) {
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // The double remainder brings a negative weekday into range, -1 to 6 (Sat), and the clamp
    // keeps the month index within 0 to 11. No time zone is converted: the caller must pass UTC.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[(weekday % 7 + 7) % 7],
                  day, kMonths[std::clamp(month, 1, 12) - 1], year, hour, minute, second);
    return text;
}

std::string_view contentTypeFor(std::string_view fileName) {
    struct Type {
        std::string_view extension;
        std::string_view type;
    };
    static constexpr Type kTypes[] = {
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},      {"tif", "image/tiff"},      {"tiff", "image/tiff"},
        {"png", "image/png"},  {"bmp", "image/bmp"},        {"pdf", "application/pdf"}, {"txt", "text/plain"},
        {"htm", "text/html"},  {"html", "text/html"},       {"rtf", "application/rtf"}, {"pcx", "image/x-pcx"},
    };
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string extension(fileName.substr(dot + 1));
    // Only ASCII letters are lowered, whatever the locale: SCAN.TIF is looked up as "tif".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const Type& type : kTypes)
        if (type.extension == extension) return type.type;
    return "application/octet-stream";
}

std::string mailboxText(const Mailbox& mailbox) {
    const std::string_view name = trimmed(mailbox.name);
    const std::string_view address = trimmed(mailbox.address);
    if (address.empty()) return name.empty() ? "" : phrase(name) + ":;";
    const std::string addressText = singleLine(address);
    return name.empty() ? addressText : phrase(name) + " <" + addressText + ">";
}

std::string compose(const Message& message) {
    std::string out = "Date: " + message.date + "\r\nFrom: " + mailboxText(message.from) + "\r\n";
    out += recipientField("To", Field::To, message.recipients);
    out += recipientField("Cc", Field::Cc, message.recipients);
    // Bcc recipients stay in the file because the message is still to be sent, and the mail
    // program learns of them only here.
    out += recipientField("Bcc", Field::Bcc, message.recipients);
    out += "Subject: " + unstructured(trimmed(message.subject)) + "\r\n";
    out += "Message-ID: <" + singleLine(message.messageId) + ">\r\n";
    // Not sent yet: mail programs open such a file as a message to complete and send.
    out += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    // The boundary holds '=', which a parameter value may carry only within quotes. The empty line
    // ends the headers.
    out += "Content-Type: multipart/mixed; boundary=\"" + std::string(kBoundary) + "\"\r\n\r\n";
    out += "--" + std::string(kBoundary) + "\r\n" + textPart(message.note);
    for (const Attachment& attachment : message.attachments)
        out += "--" + std::string(kBoundary) + "\r\n" + attachmentPart(attachment);
    // The two dashes at the end mark the last boundary and tell a reader that no part follows.
    return out + "--" + std::string(kBoundary) + "--\r\n";
}

}  // namespace mime
