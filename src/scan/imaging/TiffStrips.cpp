// A page's TIFF strips, each encoded on a worker into memory by a libtiff of the worker's
// own (the codecs' state is per TIFF), then written into the file as raw strips in order.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "scan/imaging/OrderedWork.h"
#include "scan/imaging/TiffCodec.h"

namespace imaging {
namespace {

// Gathers what libtiff writes while a strip is encoded; the rest (its header) is only counted.
struct StripSink {
    // Set only while a strip is being encoded. Bytes written at other times move the position but
    // are not kept.
    std::vector<std::uint8_t>* capture = nullptr;
    toff_t position = 0;
    toff_t end = 0;
    bool outOfMemory = false;
};

StripSink& sinkOf(thandle_t handle) { return *static_cast<StripSink*>(handle); }

tmsize_t readNothing(thandle_t, void*, tmsize_t) { return 0; }

tmsize_t gather(thandle_t handle, void* data, tmsize_t size) {
    StripSink& sink = sinkOf(handle);
    if (sink.capture) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The exception is caught here because it must not pass through libtiff's C code.
        // Returning 0 instead of size tells libtiff that the write failed, and the flag lets
        // produce() name the reason.
        try {
            sink.capture->insert(sink.capture->end(), bytes, bytes + size);
        } catch (const std::bad_alloc&) {
            sink.outOfMemory = true;
            return 0;
        }
    }
    sink.position += toff_t(size);
    sink.end = std::max(sink.end, sink.position);
    return size;
}

toff_t seekSink(thandle_t handle, toff_t offset, int whence) {
    StripSink& sink = sinkOf(handle);
    // Positions are only numbers here, kept so that libtiff sees a file that behaves; gathered
    // bytes are appended wherever it has moved to.
    const toff_t base = whence == SEEK_END ? sink.end : whence == SEEK_CUR ? sink.position : 0;
    return sink.position = base + offset;
}

toff_t sizeOfSink(thandle_t handle) { return sinkOf(handle).end; }

struct CleanupTiff {
    void operator()(TIFF* tiff) const { TIFFCleanup(tiff); }  // frees it, writes no directory
};

// One worker's encoder and the raw rows of the strip it is on.
struct StripEncoder {
    // Declared before tiff so that it is destroyed after it, as tiff holds its address.
    StripSink sink;
    std::unique_ptr<TIFF, CleanupTiff> tiff;
    std::unique_ptr<std::uint8_t[]> raw;
};

class StripJob final : public OrderedJob {
public:
    static constexpr int kSlotsPerWorker = 2;

    StripJob(TIFF* file, const OutputPage& page, const RowReader& rows, int workers)
        : file_(file), page_(page), rows_(rows), encoders_(std::size_t(workers)),
          slots_(std::size_t(workers * kSlotsPerWorker)) {
        std::uint32_t rowsPerStrip = 1;
        TIFFGetFieldDefaulted(file, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // A file without the tag reports the largest 32-bit value, meaning one strip for the page.
        // The limit is applied while the value is unsigned, since the cast could make it negative.
        rowsPerStrip_ = std::int32_t(std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(page.height)));
        scanline_ = rows.rowBytes();
    }

    // Rounds up: 100 rows at 32 a strip give 4 strips, the last with 100 - 96 = 4 rows.
    int strips() const { return (page_.height + rowsPerStrip_ - 1) / rowsPerStrip_; }
    int window() const { return int(slots_.size()); }

    // Runs on several threads at once. Each call touches only its own worker's encoder and its own
    // slot, and otherwise just reads the page and rows, so rowInto() must allow calls at the same
    // time.
    int produce(int strip, int slot, int worker) noexcept override {
        StripEncoder& encoder = encoders_[std::size_t(worker)];
        // Encoders are started on first use, so a worker that gets no strip costs no buffer. A set
        // tiff marks a finished start.
        if (!encoder.tiff && !start(encoder)) return ErrorNoMemory;
        const std::int32_t first = strip * rowsPerStrip_;
        const std::int32_t count = std::min(rowsPerStrip_, page_.height - first);
        for (std::int32_t i = 0; i < count; ++i) rows_.rowInto(first + i, encoder.raw.get() + std::size_t(i) * scanline_);
        std::vector<std::uint8_t>& out = slots_[std::size_t(slot)];
        // Empties the slot but keeps its memory for the next strip that lands there.
        out.clear();
        encoder.sink.capture = &out;
        const tmsize_t written =
            TIFFWriteEncodedStrip(encoder.tiff.get(), std::uint32_t(strip), encoder.raw.get(), tmsize_t(count) * tmsize_t(scanline_));
        // Cut off at once, so that nothing libtiff writes later ends up in a slot that may by then
        // belong to another strip.
        encoder.sink.capture = nullptr;
        if (written >= 0) return Success;
        return encoder.sink.outOfMemory ? ErrorNoMemory : ErrorCodec;
    }

    // Called on the thread that called runOrdered(), in strip order. It is the only place that
    // writes to file_, so the TIFF needs no lock. The bytes are already compressed and go in
    // unchanged.
    int consume(int strip, int slot) noexcept override {
        std::vector<std::uint8_t>& data = slots_[std::size_t(slot)];
        const auto size = tmsize_t(data.size());
        return TIFFWriteRawStrip(file_, std::uint32_t(strip), data.data(), size) == size ? Success : ErrorCodec;
    }

private:
    bool start(StripEncoder& encoder) {
        // Sized for a full strip; a shorter last strip uses only the front.
        encoder.raw.reset(new (std::nothrow) std::uint8_t[std::size_t(rowsPerStrip_) * scanline_]);
        if (!encoder.raw) return false;
        // libtiff keeps the sink's address, so the encoder must not move afterwards: encoders_
        // must not be resized once work has begun.
        encoder.tiff.reset(openClient("strip", "w", &encoder.sink, {readNothing, gather, seekSink, sizeOfSink}));
        if (!encoder.tiff) return false;
        // Gives the encoder the same page description, so that its strips carry the compression
        // and row size the page calls for.
        describe(encoder.tiff.get(), page_);
        return true;
    }

    TIFF* file_;
    const OutputPage& page_;
    const RowReader& rows_;
    std::int32_t rowsPerStrip_ = 1;
    std::size_t scanline_ = 0;
    std::vector<StripEncoder> encoders_;
    std::vector<std::vector<std::uint8_t>> slots_;
};

}  // namespace

// The file's tags must be set before this call, because the job reads the rows per strip from it.
int writeStrips(TIFF* tiff, const OutputPage& page, const RowReader& rows) {
    const int workers = workerCount();
    try {
        StripJob job(tiff, page, rows, workers);
        // runOrdered() is noexcept, so the handler below serves the job's own construction, where
        // its vectors are allocated.
        return runOrdered(job, job.strips(), workers, job.window());
    } catch (const std::bad_alloc&) {
        return ErrorNoMemory;
    }
}

}  // namespace imaging
