// A page's TIFF strips, each encoded on a worker into memory by a libtiff of the worker's
// own (the codecs' state is per TIFF), then written into the file as raw strips in order.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/OrderedWork.h"
#include "imaging/TiffCodec.h"

namespace imaging {
namespace {

// Gathers what libtiff writes while a strip is encoded; the rest (its header) is only counted.
struct StripSink {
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
    const toff_t base = whence == SEEK_END ? sink.end : whence == SEEK_CUR ? sink.position : 0;
    return sink.position = base + offset;
}

toff_t sizeOfSink(thandle_t handle) { return sinkOf(handle).end; }

struct CleanupTiff {
    void operator()(TIFF* tiff) const { TIFFCleanup(tiff); }  // frees it, writes no directory
};

// One worker's encoder and the raw rows of the strip it is on.
struct StripEncoder {
    StripSink sink;
    std::unique_ptr<TIFF, CleanupTiff> tiff;
    std::unique_ptr<std::uint8_t[]> raw;
};

// The strips encoded in one go, and where each ends in data.
struct Slot {
    std::vector<std::uint8_t> data;
    std::vector<std::size_t> ends;
};

// Raw bytes of the strips a worker takes at a time: enough that the handing over (a few
// calls into the system per item) is small beside the encoding. Group 4 costs many times
// as much per byte.
constexpr std::size_t kItemBytes = 512 * 1024;
constexpr std::size_t kGroup4ItemBytes = 32 * 1024;
constexpr int kSlotsPerWorker = 2;
constexpr int kItemsPerWorker = 2;  // fewer items are made on the calling thread alone

class StripJob final : public OrderedJob {
public:
    StripJob(TIFF* file, const OutputPage& page, const RowReader& rows)
        : file_(file), page_(page), rows_(rows), scanline_(rows.rowBytes()) {
        std::uint32_t rowsPerStrip = 1;
        TIFFGetFieldDefaulted(file, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip_ = std::int32_t(std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(page.height)));
        strips_ = (page.height + rowsPerStrip_ - 1) / rowsPerStrip_;
        const std::size_t stripBytes = std::size_t(rowsPerStrip_) * scanline_;
        const bool group4 = page.format == FormatTiffGroup4 || page.format == FormatTiffGroup4Fax;
        stripsPerItem_ = int(std::max<std::size_t>(1, (group4 ? kGroup4ItemBytes : kItemBytes) / stripBytes));
        items_ = (strips_ + stripsPerItem_ - 1) / stripsPerItem_;
        workers_ = std::min(workerCount(), items_ / kItemsPerWorker);
        encoders_.resize(std::size_t(workers_) + 1);
        slots_.resize(std::size_t(std::max(1, workers_ * kSlotsPerWorker)));
        for (Slot& slot : slots_) slot.ends.reserve(std::size_t(stripsPerItem_));
    }

    int run() { return runOrdered(*this, items_, workers_, int(slots_.size()), page_.workers); }

    int produce(int item, int slot, int worker) noexcept override {
        StripEncoder& encoder = encoders_[std::size_t(worker)];
        if (!encoder.tiff && !start(encoder)) return ErrorNoMemory;
        Slot& out = slots_[std::size_t(slot)];
        out.data.clear();
        out.ends.clear();
        for (int strip = item * stripsPerItem_; strip < std::min(strips_, (item + 1) * stripsPerItem_); ++strip) {
            const int result = encode(encoder, strip, out.data);
            if (result != Success) return result;
            out.ends.push_back(out.data.size());
        }
        return Success;
    }

    int consume(int item, int slot) noexcept override {
        const Slot& in = slots_[std::size_t(slot)];
        std::size_t start = 0;
        for (std::size_t i = 0; i < in.ends.size(); ++i) {
            const auto size = tmsize_t(in.ends[i] - start);
            auto* data = const_cast<std::uint8_t*>(in.data.data() + start);
            if (TIFFWriteRawStrip(file_, std::uint32_t(item * stripsPerItem_) + std::uint32_t(i), data, size) != size)
                return ErrorCodec;
            start = in.ends[i];
        }
        return Success;
    }

private:
    bool start(StripEncoder& encoder) {
        encoder.raw.reset(new (std::nothrow) std::uint8_t[std::size_t(rowsPerStrip_) * scanline_]);
        if (!encoder.raw) return false;
        encoder.tiff.reset(openClient("strip", "w", &encoder.sink, {readNothing, gather, seekSink, sizeOfSink}));
        if (!encoder.tiff) return false;
        describe(encoder.tiff.get(), page_);
        return true;
    }

    int encode(StripEncoder& encoder, int strip, std::vector<std::uint8_t>& out) {
        const std::int32_t first = strip * rowsPerStrip_;
        const std::int32_t count = std::min(rowsPerStrip_, page_.height - first);
        for (std::int32_t i = 0; i < count; ++i) rows_.rowInto(first + i, encoder.raw.get() + std::size_t(i) * scanline_);
        encoder.sink.capture = &out;
        const tmsize_t written = TIFFWriteEncodedStrip(encoder.tiff.get(), std::uint32_t(strip), encoder.raw.get(),
                                                       tmsize_t(count) * tmsize_t(scanline_));
        encoder.sink.capture = nullptr;
        if (written >= 0) return Success;
        return encoder.sink.outOfMemory ? ErrorNoMemory : ErrorCodec;
    }

    TIFF* file_;
    const OutputPage& page_;
    const RowReader& rows_;
    std::size_t scanline_;
    std::int32_t rowsPerStrip_ = 1;
    int strips_ = 0;
    int stripsPerItem_ = 1;
    int items_ = 0;
    int workers_ = 0;
    std::vector<StripEncoder> encoders_;
    std::vector<Slot> slots_;
};

}  // namespace

int writeStrips(TIFF* tiff, const OutputPage& page, const RowReader& rows) {
    try {
        StripJob job(tiff, page, rows);
        return job.run();
    } catch (const std::bad_alloc&) {
        return ErrorNoMemory;
    }
}

}  // namespace imaging
