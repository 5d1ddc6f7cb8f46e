// The image data of a PNG in bands of rows, each filtered and deflated on a worker on its
// own (as parallel gzip tools do) and written in order as IDAT chunks of one zlib stream.
#pragma once

#include <cstdio>

#include "imaging/Savers.h"

namespace imaging {

// Writes the IDAT chunks and IEND of the page after the header libpng wrote to file.
// Success, ErrorNoMemory, ErrorCodec (zlib refused), or ErrorFileWrite.
int writePngBands(std::FILE* file, const OutputPage& page, const RowReader& rows) noexcept;

}  // namespace imaging
