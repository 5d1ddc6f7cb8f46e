// A printer device context owned for one job.
#pragma once

#include <windows.h>

#include "support/UniqueResource.h"

namespace win {

struct DcTraits {
    using pointer = HDC;
    static bool valid(HDC dc) { return dc != nullptr; }
    static bool free(HDC dc) { return DeleteDC(dc) != FALSE; }
};
using UniqueDc = UniqueResource<DcTraits>;

}  // namespace win
