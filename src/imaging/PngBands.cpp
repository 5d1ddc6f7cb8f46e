#include "imaging/PngBands.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "imaging/OrderedWork.h"

namespace imaging {
namespace {

// Raw bytes of rows in a band: enough that a band boundary (a flush, and matches that cannot
// reach back into the band before) costs little, small enough to share a grey page.
constexpr std::size_t kBandBytes = 512 * 1024;
constexpr int kSlotsPerWorker = 2;
constexpr int kBandsPerWorker = 2;  // fewer bands are deflated on the calling thread alone
constexpr int kFilters = 5;         // none, sub, up, average, Paeth
constexpr std::size_t kWindow = 32768;  // what deflate can reach back

void putBig32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters row (prev the row above, zeros for the first) as filter type, into out after
// its type byte; returns the sum of the bytes taken as signed, libpng's measure of which
// filter compresses best.
std::uint32_t filterRow(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t bytes,
                        std::size_t bpp, std::uint8_t* out) {
    out[0] = std::uint8_t(type);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev[i], upLeft = i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = paeth(left, up, upLeft); break;
        default: break;
        }
        const auto v = std::uint8_t(row[i] - predicted);
        out[i + 1] = v;
        sum += v < 128 ? v : 256 - v;
    }
    return sum;
}

struct Band {
    std::vector<std::uint8_t> data;  // deflated, with the stream's header in the first
    std::uint32_t adler = 1;         // of the band's filtered rows
    std::size_t filteredBytes = 0;
};

struct BandEncoder {
    z_stream stream{};
    bool started = false;
    // The row above, the row, a filtered row per filter, and the window's filtered rows.
    std::unique_ptr<std::uint8_t[]> memory;
    ~BandEncoder() {
        if (started) deflateEnd(&stream);
    }
};

class BandJob final : public OrderedJob {
public:
    BandJob(std::FILE* file, const OutputPage& page, const RowReader& rows)
        : file_(file), page_(page), rows_(rows), rowBytes_(rows.rowBytes()),
          bpp_(page.bitsPerPixel == 24 ? 3 : 1), filtered_(page.bitsPerPixel != 1) {
        rowsPerBand_ = std::int32_t(std::clamp<std::size_t>(kBandBytes / rowBytes_, 1, std::size_t(page.height)));
        bands_ = int((page.height + rowsPerBand_ - 1) / rowsPerBand_);
        workers_ = std::min(workerCount(), bands_ / kBandsPerWorker);
        encoders_ = std::vector<BandEncoder>(std::size_t(workers_) + 1);
        slots_.resize(std::size_t(std::max(1, workers_ * kSlotsPerWorker)));
        const uLong bound = deflateBound(nullptr, uLong(rowsPerBand_) * uLong(rowBytes_ + 1)) + 64;
        for (Band& band : slots_) band.data.reserve(bound);
    }

    int run() {
        const int result = runOrdered(*this, bands_, workers_, int(slots_.size()), page_.workers);
        return result == Success ? writeEnd() : result;
    }

    int produce(int item, int slot, int worker) noexcept override {
        BandEncoder& encoder = encoders_[std::size_t(worker)];
        if (!encoder.started && !start(encoder)) return ErrorNoMemory;
        if (deflateReset(&encoder.stream) != Z_OK) return ErrorCodec;
        Band& band = slots_[std::size_t(slot)];
        band.data.resize(band.data.capacity());
        band.adler = adler32(0, nullptr, 0);
        band.filteredBytes = 0;
        std::size_t used = 0;
        if (item == 0) {
            band.data[0] = 0x78;  // deflate with a 32 KB window, default level
            band.data[1] = 0x9C;
            used = 2;
        }
        std::uint8_t* above = encoder.memory.get();
        std::uint8_t* row = above + rowBytes_;
        std::uint8_t* candidates = row + rowBytes_;
        const std::int32_t first = item * rowsPerBand_, last = std::min(page_.height, first + rowsPerBand_);
        if (!continueWindow(encoder.stream, first, above, row, candidates)) return ErrorCodec;
        for (std::int32_t y = first; y < last; ++y) {
            rows_.rowInto(y, row);
            const std::uint8_t* chosen = choose(row, above, candidates);
            const bool end = y + 1 == last;
            const int flush = !end ? Z_NO_FLUSH : item + 1 == bands_ ? Z_FINISH : Z_SYNC_FLUSH;
            if (!deflateRow(encoder.stream, chosen, band, used, flush)) return ErrorCodec;
            std::swap(above, row);
        }
        band.data.resize(used);
        return Success;
    }

    int consume(int, int slot) noexcept override {
        const Band& band = slots_[std::size_t(slot)];
        adler_ = adler32_combine(adler_, band.adler, z_off_t(band.filteredBytes));
        return writeChunk("IDAT", band.data.data(), band.data.size());
    }

private:
    bool start(BandEncoder& encoder) {
        encoder.memory.reset(new (std::nothrow) std::uint8_t[2 * rowBytes_ + (kFilters + windowRows()) * (rowBytes_ + 1)]);
        if (!encoder.memory) return false;
        // libpng's choice: the filtered strategy for filtered rows.
        encoder.started = deflateInit2(&encoder.stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8,
                                       filtered_ ? Z_FILTERED : Z_DEFAULT_STRATEGY) == Z_OK;
        return encoder.started;
    }

    std::int32_t windowRows() const { return std::int32_t((kWindow + rowBytes_) / (rowBytes_ + 1)); }

    // Gives deflate the filtered rows just above the band, as the band before ended with
    // them, so that matches reach back across the boundary as in one stream; leaves the row
    // above the band in above.
    bool continueWindow(z_stream& stream, std::int32_t first, std::uint8_t*& above, std::uint8_t*& row,
                        std::uint8_t* candidates) const {
        const std::int32_t from = std::max(0, first - windowRows());
        std::fill(above, above + rowBytes_, std::uint8_t(0));
        if (from > 0) rows_.rowInto(from - 1, above);
        std::uint8_t* window = candidates + kFilters * (rowBytes_ + 1);
        std::size_t bytes = 0;
        for (std::int32_t y = from; y < first; ++y) {
            rows_.rowInto(y, row);
            const std::uint8_t* chosen = choose(row, above, candidates);
            std::copy(chosen, chosen + rowBytes_ + 1, window + bytes);
            bytes += rowBytes_ + 1;
            std::swap(above, row);
        }
        const std::size_t kept = std::min(bytes, kWindow);
        return kept == 0 || deflateSetDictionary(&stream, window + bytes - kept, uInt(kept)) == Z_OK;
    }

    // The filtered row that sums smallest; 1-bit rows go unfiltered, as libpng writes them.
    const std::uint8_t* choose(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t* candidates) const {
        std::uint32_t best = filterRow(0, row, above, rowBytes_, bpp_, candidates);
        const std::uint8_t* chosen = candidates;
        for (int type = 1; filtered_ && type < kFilters; ++type) {
            std::uint8_t* out = candidates + std::size_t(type) * (rowBytes_ + 1);
            const std::uint32_t sum = filterRow(type, row, above, rowBytes_, bpp_, out);
            if (sum < best) {
                best = sum;
                chosen = out;
            }
        }
        return chosen;
    }

    bool deflateRow(z_stream& stream, const std::uint8_t* filteredRow, Band& band, std::size_t& used, int flush) const {
        const std::size_t bytes = rowBytes_ + 1;
        band.adler = adler32(band.adler, filteredRow, uInt(bytes));
        band.filteredBytes += bytes;
        stream.next_in = const_cast<Bytef*>(filteredRow);
        stream.avail_in = uInt(bytes);
        stream.next_out = band.data.data() + used;
        stream.avail_out = uInt(band.data.size() - used);
        const int result = deflate(&stream, flush);
        used = band.data.size() - stream.avail_out;
        const bool done = stream.avail_in == 0 && (flush != Z_FINISH || result == Z_STREAM_END);
        return result != Z_STREAM_ERROR && done;
    }

    int writeChunk(const char* type, const std::uint8_t* data, std::size_t size) {
        std::uint8_t head[8], tail[4];
        putBig32(head, std::uint32_t(size));
        std::copy(type, type + 4, head + 4);
        uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
        crc = crc32(crc, data, uInt(size));
        putBig32(tail, std::uint32_t(crc));
        const bool written = std::fwrite(head, 1, 8, file_) == 8 && std::fwrite(data, 1, size, file_) == size &&
                             std::fwrite(tail, 1, 4, file_) == 4;
        return written ? Success : ErrorFileWrite;
    }

    // The stream's Adler-32 of every filtered row, then the end of the file.
    int writeEnd() {
        std::uint8_t trailer[4];
        putBig32(trailer, std::uint32_t(adler_));
        const int result = writeChunk("IDAT", trailer, sizeof trailer);
        return result == Success ? writeChunk("IEND", trailer, 0) : result;
    }

    std::FILE* file_;
    const OutputPage& page_;
    const RowReader& rows_;
    std::size_t rowBytes_;
    std::size_t bpp_;
    bool filtered_;
    std::int32_t rowsPerBand_ = 1;
    int bands_ = 0;
    int workers_ = 0;
    uLong adler_ = 1;
    std::vector<BandEncoder> encoders_;
    std::vector<Band> slots_;
};

}  // namespace

int writePngBands(std::FILE* file, const OutputPage& page, const RowReader& rows) noexcept {
    try {
        BandJob job(file, page, rows);
        return job.run();
    } catch (const std::bad_alloc&) {
        return ErrorNoMemory;
    }
}

}  // namespace imaging
