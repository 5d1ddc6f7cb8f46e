// libtiff as the TIFF writer and its strip encoders use it.
#pragma once

#include <tiffio.h>

#include <memory>

#include "imaging/Savers.h"

namespace imaging {

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using UniqueTiff = std::unique_ptr<TIFF, TiffCloser>;

struct TiffProcedures {
    TIFFReadWriteProc read;
    TIFFReadWriteProc write;
    TIFFSeekProc seek;
    TIFFSizeProc size;
};

// libtiff on a client's procedures, its errors and warnings kept quiet.
TIFF* openClient(const char* name, const char* mode, thandle_t client, const TiffProcedures& procedures);

// The page's fields: size, samples, compression, strips, resolution and page number.
void describe(TIFF* tiff, const OutputPage& page);

// Encodes the page's strips on worker threads and writes them into tiff as raw strips, in
// order: the same bytes as strips written row by row. Success, ErrorNoMemory, or ErrorCodec
// when libtiff refuses a strip.
int writeStrips(TIFF* tiff, const OutputPage& page, const RowReader& rows);

}  // namespace imaging
