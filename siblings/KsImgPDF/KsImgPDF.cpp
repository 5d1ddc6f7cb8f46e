// The image-to-PDF module's entry points over one process-wide PDF writer.
#include <windows.h>

#include <KsImgPDF.h>

#include "KsImgPDF/ForcedFailure.h"
#include "KsImgPDF/PdfWriter.h"
#include "common/ExportTypes.h"
#include "common/StandInFiles.h"

#include <string>

namespace {

pdf::PdfWriter g_document;

// Read at every call from the process environment, so a test may change it between calls.
bool forced(pdf::Call call, int page = 0) {
    const std::string setting = standin::envValue("KSIMGPDF_FAIL");
    return !setting.empty() && pdf::failureForced(setting, call, page);
}

}  // namespace

extern "C" {

int __stdcall KsImgPdfOpen(const char* pdfPath) {
    try {
        if (!pdfPath || forced(pdf::Call::Open)) return 0;
        return g_document.open(pdfPath) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int __stdcall KsImgPdfFileWrite(const char* jpegPath, const IMGFILE_INFO* info) {
    try {
        if (!jpegPath || !info || !g_document.isOpen() || forced(pdf::Call::Write, g_document.pageCount() + 1))
            return 0;
        return g_document.addJpegPage(jpegPath, *info) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int __stdcall KsImgPdfClose() {
    try {
        if (!g_document.isOpen()) return 1;
        const bool closed = g_document.close();
        return closed && !forced(pdf::Call::Close) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"

KSIMGPDF_ENTRIES(STANDIN_EXPORT_TYPE)
