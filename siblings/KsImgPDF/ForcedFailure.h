// Failures of the PDF module forced for tests, as named in KSIMGPDF_FAIL (see KsImgPDF.h).
#pragma once

#include <string_view>

namespace pdf {

enum class Call { Open, Write, Close };

// True when the setting asks this call to fail; page is the page a write would add, from 1.
bool failureForced(std::string_view setting, Call call, int page);

}  // namespace pdf
