/*
 * Writes a PDF front to back while noting the byte offset of each object, which the
 * cross-reference table at the end needs. open reserves two object numbers for the catalogue and
 * page tree, each addJpegPage adds an image, a content stream and a page object, and close writes
 * the reserved two, the table and the trailer. Output passes through writeBytes, which keeps
 * position_ in step with the file and writes nothing more once failed_ is set; only the next open
 * clears it.
 */
#include "KsImgPDF/PdfWriter.h"

#include <cstdarg>

#include "KsImgPDF/JpegInfo.h"

namespace pdf {
namespace {

constexpr int kCatalog = 1;
constexpr int kPageTree = 2;

bool readWhole(const char* path, std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    bytes.resize(std::size_t(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// Any count but 1 or 3 gives nullptr, on which addJpegPage refuses the picture.
const char* colourSpaceOf(int components) {
    return components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : nullptr;
}

}  // namespace

std::string points(std::int32_t pixels, std::int32_t dotsPerInch) {
    // Counts in thousandths of a point, rounded to the nearest: 2480 pixels at 300 dpi give
    // (178560000 + 150) / 300 = 595200, printed as "595.200". The product needs 64 bits from 29827
    // pixels on. The resolution must be above 0, which addJpegPage checks beforehand.
    const std::int64_t milli = (std::int64_t(pixels) * 72000 + dotsPerInch / 2) / dotsPerInch;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milli / 1000),
                  static_cast<long long>(milli % 1000));
    return text;
}

bool PdfWriter::open(const char* path) {
    if (isOpen()) return false;
    file_.reset(std::fopen(path, "wb"));
    if (!file_) return false;
    position_ = 0;
    failed_ = false;
    // Holds the places of objects 1 and 2 until close knows their offsets, so the first page's
    // image becomes object 3.
    offsets_.assign(kPageTree, 0);
    pages_.clear();
    // The comment of high bytes marks the file as binary for transfer programs.
    print("%%PDF-1.4\n%%\xE2\xE3\xCF\xD3\n");
    return !failed_;
}

bool PdfWriter::addJpegPage(const char* jpegPath, const IMGFILE_INFO& info) {
    if (!isOpen() || failed_) return false;
    std::vector<std::uint8_t> jpeg;
    JpegInfo image;
    // Everything that can be refused is checked before beginObject, because an object once begun
    // cannot be taken back out of the file.
    if (!readWhole(jpegPath, jpeg) || !readJpegInfo(jpeg, image)) return false;
    const char* colourSpace = colourSpaceOf(image.components);
    if (!colourSpace || info.Type != 1 || info.Width != image.width || info.Height != image.height ||
        info.XResolution <= 0 || info.YResolution <= 0)
        return false;

    char dictionary[256];
    std::snprintf(dictionary, sizeof dictionary,
                  "/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8 "
                  "/Filter /DCTDecode",
                  int(image.width), int(image.height), colourSpace);
    const int imageObject = beginObject();
    writeStream(dictionary, jpeg.data(), jpeg.size());

    const std::string width = points(image.width, info.XResolution);
    const std::string height = points(image.height, info.YResolution);
    // An image is drawn into a square of one unit; the cm matrix stretches that square to the
    // page's size in points.
    const std::string content = "q\n" + width + " 0 0 " + height + " 0 0 cm\n/Im0 Do\nQ\n";
    const int contentObject = beginObject();
    writeStream("", content.data(), content.size());

    const int pageObject = beginObject();
    print("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s %s] /Resources << /XObject << /Im0 %d 0 R >> >> "
          "/Contents %d 0 R >>\nendobj\n",
          kPageTree, width.c_str(), height.c_str(), imageObject, contentObject);
    pages_.push_back(pageObject);
    return !failed_;
}

bool PdfWriter::close() {
    if (!isOpen()) return false;
    // The page tree has to wait until here, as it lists every page. The table goes by object
    // number, so objects 1 and 2 may stand last in the file.
    offsets_[kPageTree - 1] = position_;
    print("%d 0 obj\n<< /Type /Pages /Kids [", kPageTree);
    // Printed one by one, since a single print is limited to its 512-byte buffer.
    for (int page : pages_) print("%d 0 R ", page);
    print("] /Count %d >>\nendobj\n", pageCount());
    offsets_[kCatalog - 1] = position_;
    print("%d 0 obj\n<< /Type /Catalog /Pages %d 0 R >>\nendobj\n", kCatalog, kPageTree);

    const std::uint64_t xref = position_;
    // The count is one above the number of objects because entry 0 heads the free list. Each entry
    // must be exactly 20 bytes, hence the ten-digit offsets and the space before the newline.
    print("xref\n0 %d\n0000000000 65535 f \n", int(offsets_.size()) + 1);
    for (std::uint64_t offset : offsets_) print("%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    print("trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%llu\n%%%%EOF\n", int(offsets_.size()) + 1, kCatalog,
          static_cast<unsigned long long>(xref));
    // Flushed first: the runtime's fclose can answer success for a buffer its flush could not
    // write (disk full).
    const bool flushed = std::fflush(file_.get()) == 0 && !std::ferror(file_.get());
    // release gives up ownership first, so FileCloser cannot close the file a second time and
    // isOpen is false afterwards, whatever the result.
    const bool closed = std::fclose(file_.release()) == 0;
    return flushed && closed && !failed_;
}

int PdfWriter::beginObject() {
    // The offset must be taken before the object's first line is printed. The list's new length is
    // the object's number.
    offsets_.push_back(position_);
    const int number = int(offsets_.size());
    print("%d 0 obj\n", number);
    return number;
}

void PdfWriter::print(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Text that does not fit fails the whole PDF instead of going out cut short.
    if (length < 0 || std::size_t(length) >= sizeof text) {
        failed_ = true;
        return;
    }
    writeBytes(text, std::size_t(length));
}

void PdfWriter::writeBytes(const void* data, std::size_t size) {
    if (failed_) return;
    if (std::fwrite(data, 1, size, file_.get()) != size) failed_ = true;
    position_ += size;
}

// Length covers the data alone, not the newline printed before endstream.
void PdfWriter::writeStream(const std::string& dictionary, const void* data, std::size_t size) {
    print("<< %s%s/Length %llu >>\nstream\n", dictionary.c_str(), dictionary.empty() ? "" : " ",
          static_cast<unsigned long long>(size));
    writeBytes(data, size);
    print("\nendstream\nendobj\n");
}

}  // namespace pdf
