// Writes a PDF page by page: each page one JPEG embedded as it is (DCTDecode), sized by its
// pixels and resolution. Pages go to the file as they come; the page tree, catalogue and
// cross-reference table follow at close.
#pragma once

#include <KsImgPDF.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

class PdfWriter {
public:
    bool isOpen() const { return file_ != nullptr; }
    int pageCount() const { return int(pages_.size()); }

    // Creates the file; false when it cannot be, or a PDF is open already.
    bool open(const char* path);
    // Adds a page; false leaves the PDF as it was, unless writing itself failed. The record
    // must give the JPEG's own width and height and resolutions above 0.
    bool addJpegPage(const char* jpegPath, const IMGFILE_INFO& info);
    // Finishes and closes the PDF; false when any of it failed to reach the file.
    bool close();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    int beginObject();
    void print(const char* format, ...);
    void writeBytes(const void* data, std::size_t size);
    void writeStream(const std::string& dictionary, const void* data, std::size_t size);

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t position_ = 0;
    bool failed_ = false;
    std::vector<std::uint64_t> offsets_;  // of objects 1, 2, ...
    std::vector<int> pages_;              // object numbers of the pages
};

// A length in pixels at a resolution in dots per inch, as PDF points ("595.2").
std::string points(std::int32_t pixels, std::int32_t dotsPerInch);

}  // namespace pdf
