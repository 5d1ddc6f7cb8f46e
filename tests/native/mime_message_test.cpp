// The MAPI stand-in's message writer. Its messages are also parsed by Python's email package
// in the main job's test (tests/wine/check-mail-message.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapi/MimeMessage.h"

namespace {

// Splits at CRLF and drops it. A lone LF stays inside its line, where it would spoil a comparison.
// After the loop, at stands behind the last CRLF and equals the size only if nothing follows it.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(text.size(), at) << "the text ends without CRLF";
    return lines;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

// Three bytes become four characters, so 57 bytes fill a line of 76 exactly and must not bring an
// empty line after them. The 58th byte starts a second line, "/w==". Empty input still gives one
// line end.
TEST(MimeMessage, Base64PadsAndWrapsAt76) {
    struct Row {
        std::string bytes, encoded;
    } rows[] = {
        {"", "\r\n"},         {"f", "Zg==\r\n"},         {"fo", "Zm8=\r\n"},
        {"foo", "Zm9v\r\n"},  {"foob", "Zm9vYg==\r\n"},  {std::string("\0\xff\x10", 3), "AP8Q\r\n"},
        {std::string(57, '\xff'), std::string(76, '/') + "\r\n"},
        {std::string(58, '\xff'), std::string(76, '/') + "\r\n/w==\r\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.encoded, mime::base64(row.bytes)) << row.bytes.size() << " bytes";
}

// LF and CRLF both come out as CRLF, while a CR on its own is data and becomes =0D. A blank at the
// end of a line is written =20, because mail systems may strip it there.
TEST(MimeMessage, QuotedPrintableKeepsLinesShortAndEndsPlain) {
    struct Row {
        std::string text, encoded;
    } rows[] = {
        {"a=b", "a=3Db\r\n"},
        {"trailing \nline", "trailing=20\r\nline\r\n"},
        {"cr lf\r\nkept", "cr lf\r\nkept\r\n"},
        {"lone\rcr", "lone=0Dcr\r\n"},
        {"caf\xc3\xa9", "caf=C3=A9\r\n"},
        {"", "\r\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.encoded, mime::quotedPrintable(row.text)) << row.text;
    // Each '=' grows to the three characters =3D, so the input becomes 250 characters and has to
    // be broken among plain characters as well as among escapes. The limit of 76 includes the '='
    // of a soft line break.
    for (const std::string& line : linesOf(mime::quotedPrintable(std::string(100, 'x') + std::string(50, '=')))) {
        EXPECT_LE(line.size(), 76u);
        EXPECT_NE("=3", line.substr(line.size() >= 2 ? line.size() - 2 : 0)) << "an escape split across lines";
    }
}

// A blank name counts as none. A name without an address is written as an empty group, "Ann
// Lee:;", which is still valid in a header. Commas and quotes force a quoted name, and characters
// beyond ASCII an encoded word. CR and LF each turn into a blank, so a name can't begin a header
// line of its own.
TEST(MimeMessage, MailboxesAsTheDialogShowsThem) {
    struct Row {
        mime::Mailbox mailbox;
        std::string text;
    } rows[] = {
        {{" ", ""}, ""},
        {{"", "ann@example.org"}, "ann@example.org"},
        {{"Ann Lee", "ann@example.org"}, "Ann Lee <ann@example.org>"},
        {{"Lee, Ann \"AL\"", "ann@example.org"}, "\"Lee, Ann \\\"AL\\\"\" <ann@example.org>"},
        {{"Ann Lee", ""}, "Ann Lee:;"},
        {{"J\xc3\xbcrgen", "j@example.org"}, "=?UTF-8?B?SsO8cmdlbg==?= <j@example.org>"},
        {{"Ann\r\nBcc: x@y", "ann@example.org"}, "\"Ann  Bcc: x@y\" <ann@example.org>"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, mime::mailboxText(row.mailbox)) << row.mailbox.name;
}

// The text after the last dot decides, without regard to case. An unknown or absent extension
// falls back to the general binary type.
TEST(MimeMessage, ContentTypesByExtension) {
    EXPECT_EQ("image/jpeg", mime::contentTypeFor("Mail12252026_00000.JPG"));
    EXPECT_EQ("application/pdf", mime::contentTypeFor("a.b.pdf"));
    EXPECT_EQ("image/tiff", mime::contentTypeFor("scan.tif"));
    EXPECT_EQ("application/octet-stream", mime::contentTypeFor("README"));
    EXPECT_EQ("application/octet-stream", mime::contentTypeFor("archive.tar.xz"));
}

// The fourth argument is the weekday, counted from Sunday as 0, so 5 is Friday. It is passed in,
// not worked out from the date.
TEST(MimeMessage, DateInUtc) {
    EXPECT_EQ("Fri, 25 Dec 2026 08:02:03 +0000", mime::rfc5322Date(2026, 12, 25, 5, 8, 2, 3));
}

// An attachment holding the boundary's own text and a subject beyond one encoded word still
// give one part per attachment and header lines within bounds.
TEST(MimeMessage, PartsStayApartAndHeadersFold) {
    // Thirty two-byte characters are 60 bytes, or 80 in base64, more than the 75 characters one
    // encoded word may have. The first attachment contains the closing boundary, which base64
    // encoding must hide.
    mime::Message message{{"", "me@example.org"},
                          {{mime::Field::To, {"Ann", "ann@example.org"}}, {mime::Field::Cc, {"Bo", "bo@example.org"}},
                           {mime::Field::To, {" ", ""}}},
                          repeated("\xc3\xa9", 30),
                          "Hello\n",
                          "Fri, 25 Dec 2026 08:02:03 +0000",
                          "1@test",
                          {{"a.jpg", "\r\n--=_fctl_mapi_part--\r\n"}, {"b.pdf", std::string(1000, '\0')}}};
    const std::vector<std::string> lines = linesOf(mime::compose(message));
    int delimiters = 0;
    bool closed = false;
    std::size_t blankAt = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Whole lines are compared, so the closing delimiter with its two extra dashes isn't
        // counted here.
        if (lines[i] == "--=_fctl_mapi_part") ++delimiters;
        // The last closing delimiter found decides, and it must be the message's final line.
        if (lines[i] == "--=_fctl_mapi_part--") closed = i + 1 == lines.size();
        // The first empty line ends the header; 0 stands for not found yet.
        if (blankAt == 0 && lines[i].empty()) blankAt = i;
        EXPECT_LE(lines[i].size(), 78u) << lines[i];
    }
    EXPECT_EQ(3, delimiters) << "the note and two attachments";
    EXPECT_TRUE(closed);
    const std::vector<std::string> header(lines.begin(), lines.begin() + static_cast<long>(blankAt));
    // The blank recipient was listed after Cc, so it must leave neither a second address here nor
    // a stray comma.
    EXPECT_EQ("To: Ann <ann@example.org>", header.at(2)) << "the blank recipient leaves nothing";
    EXPECT_EQ("Cc: Bo <bo@example.org>", header.at(3));
    EXPECT_EQ(0u, header.at(4).find("Subject: =?UTF-8?B?"));
    // A header line that starts with a blank continues the one before it.
    EXPECT_EQ(' ', header.at(5).at(0)) << "the subject goes on in a second encoded word";
}
