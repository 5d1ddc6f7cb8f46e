// The documents the engine stand-ins write: the recognised text of each page, in plain text
// (UTF-8 after its byte-order mark, which tells editors the encoding and keeps the document of
// a blank page from being empty: the host removes empty files as unwritten), RTF (the text as \uN escapes, a page break between pages) or HTML (UTF-8, one
// section a page, a paragraph per block of lines). Free of Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recogniser {

enum class DocumentFormat { Text, Rtf, Html };

// The format a file name's extension asks for: .rtf, .htm or .html; anything else is text.
DocumentFormat formatForPath(std::string_view path);

// pages holds the UTF-8 text of each page as the recogniser gave it; no pages, or pages
// without text, give a document that is empty of text but well formed.
std::string writeDocument(const std::vector<std::string>& pages, DocumentFormat format);

}  // namespace recogniser
