/*
 * Turns recognised page texts into a single plain text, RTF or HTML document, returned as a string
 * of bytes. formatForPath() picks the format from a file name's extension, and writeDocument()
 * passes the pages to the matching builder. The builders share linesOf() to split a page, then add
 * their own escaping, line ends and page separation; no state is kept between calls.
 */
#include "recogniser/TextDocument.h"

#include <cctype>
#include <cstdint>

namespace recogniser {

namespace {

std::string lowerExtension(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a folder: C:\a.b\page has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
    std::string extension(path.substr(dot + 1));
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The lines of a page, without the trailing blank ones the recogniser ends with.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().find_first_not_of(" \r\t") == std::string_view::npos) lines.pop_back();
    return lines;
}

// The next code point of UTF-8 text at `at`, moving past it; a malformed byte stands for itself.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || at + extra > text.size()) return lead;
    std::uint32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // `at` is only one past the lead here, so the following bytes are decoded afresh on the
        // next call.
        if ((next & 0xC0) != 0x80) return lead;
        code = code << 6 | (next & 0x3F);
    }
    at += extra;
    return code;
}

std::string rtfLine(std::string_view line) {
    std::string out;
    for (std::size_t at = 0; at < line.size();) {
        const std::uint32_t code = nextCodePoint(line, at);
        // Tested before the printable range, which also contains these three characters that RTF
        // reserves.
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x80) {
            out += static_cast<char>(code);
        } else if (code >= 0x80) {
            // RTF's \u takes a signed 16-bit number; beyond the BMP, a question mark.
            const std::int32_t value = code > 0xFFFF ? '?' : static_cast<std::int16_t>(code);
            out += "\\u" + std::to_string(value) + "?";
        }
    }
    return out;
}

std::string htmlLine(std::string_view line) {
    std::string out;
    // Going byte by byte is enough: the bytes of multi-byte UTF-8 characters are all 0x80 or above
    // and never match a case.
    for (char c : line) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': break;
            default: out += c;
        }
    }
    return out;
}

std::string plainDocument(const std::vector<std::string>& pages) {
    // The UTF-8 byte order mark lets readers recognise the encoding.
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The form feed goes between pages, so the first page has none before it.
        if (page) out += "\f\r\n";
        for (std::string_view line : linesOf(pages[page])) out += std::string(line) + "\r\n";
    }
    return out;
}

std::string rtfDocument(const std::vector<std::string>& pages) {
    // The brace opened here encloses the whole document and is closed on return. The font size
    // counts half points, so 22 is 11 points.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n\\f0\\fs22\r\n";
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page) out += "\\page\r\n";
        for (std::string_view line : linesOf(pages[page])) out += rtfLine(line) + "\\par\r\n";
    }
    return out + "}\r\n";
}

std::string htmlDocument(const std::vector<std::string>& pages) {
    std::string out =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Recognised text</title>\r\n"
        "</head>\r\n<body>\r\n";
    for (const std::string& page : pages) {
        out += "<div class=\"page\">\r\n";
        // Tracks whether a paragraph is unclosed. The lines a, b, blank, c become one paragraph
        // with a and b joined by a line break, then a second with c; repeated blank lines add
        // nothing.
        bool open = false;
        for (std::string_view line : linesOf(page)) {
            const bool blank = line.find_first_not_of(" \r\t") == std::string_view::npos;
            if (blank) {
                if (open) out += "</p>\r\n";
                open = false;
                continue;
            }
            out += open ? "<br>\r\n" : "<p>";
            out += htmlLine(line);
            open = true;
        }
        // linesOf() strips trailing blank lines, so the last paragraph of a page with text is
        // still open here.
        if (open) out += "</p>\r\n";
        out += "</div>\r\n";
    }
    return out + "</body>\r\n</html>\r\n";
}

}  // namespace

DocumentFormat formatForPath(std::string_view path) {
    const std::string extension = lowerExtension(path);
    if (extension == "rtf") return DocumentFormat::Rtf;
    if (extension == "htm" || extension == "html") return DocumentFormat::Html;
    // Unknown and missing extensions fall back to plain text.
    return DocumentFormat::Text;
}

std::string writeDocument(const std::vector<std::string>& pages, DocumentFormat format) {
    switch (format) {
        case DocumentFormat::Rtf: return rtfDocument(pages);
        case DocumentFormat::Html: return htmlDocument(pages);
        // Leaves the switch for the plain text return, which also catches a value outside the
        // enum.
        case DocumentFormat::Text: break;
    }
    return plainDocument(pages);
}

}  // namespace recogniser
