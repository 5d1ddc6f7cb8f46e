// Conversion of the scanned pages into the button's output: page by page through the
// imaging layer, and for PDF through intermediate JPEGs handed to KsImgPDF.dll.
#include "scan/ScanTo.h"

#include <KsImgPDF.h>

#include <type_traits>

#include "files/FileCtrl.h"
#include "files/FileRemover.h"
#include "imaging/Imaging.h"
#include "imaging/OrderedWork.h"
#include "model/PackedPaths.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

// Bound when this library loads, through the import library: the DLL does not load without
// KsImgPDF.dll, so the conversion never looks it up by name.
extern "C" {
#define FCTL_PDF_IMPORT(name, bytes) __declspec(dllimport) std::remove_pointer_t<PFN_##name> name;
KSIMGPDF_ENTRIES(FCTL_PDF_IMPORT)
#undef FCTL_PDF_IMPORT
}

namespace {

void setFilePath(ScanFileInfo& info, const char* path) {
    text::copyTerminated(info.FilePath, sizeof info.FilePath, text::fieldText(path, kPathLen));
}

// An output that failed half-way would look like a good file: it goes, and the scanned
// pages it was made from stay, each named, so that nothing scanned is lost.
void dropUnfinishedOutput(const char* output, const char* scannedList, int count) {
    if (FileCtrl::PathExists(output)) {
        FCTL_ERROR("Remove unfinished output \"%s\".", output);
        FileCtrl::DeleteFileTraced(output);
    }
    FileCtrl::SettlePages(scannedList, count, false);
}

// A document of several pages is complete only once closed: its scanned pages go then.
ResultCode finishDocument(ResultCode result, const char* document, const char* scannedList, int count) {
    if (result == rc::Ok)
        FileCtrl::SettlePages(scannedList, count, true);
    else
        dropUnfinishedOutput(document, scannedList, count);
    return result;
}

}  // namespace

ResultCode ScanTo::ConvertFile(HWND, const char* scannedList, const char* destinationList, ScanFileInfo& info,
                               const TargetInfo& targetInfo, int count) {
    MethodTrace trace("ScanTo::ConvertFile");
    FCTL_DETAIL("Converting Target File-Extern=\"%s\".", text::terminated(targetInfo.Extern).data());
    WaitCursor busy;
    if (count <= 0) return rc::Ok;
    if (targetInfo.FileType != scan_file::kFileTypePdf)
        return ConvertPages(scannedList, destinationList, nullptr, info, count);

    FCTL_DETAIL("Make Middle-FilePath for PDF.");
    const auto jpegList = NewPathList(count);
    if (!jpegList) return rc::OutOfMemory;
    char tempFolder[kPathLen];
    SystemTempFolder(tempFolder);
    FileCtrl::RemoveBackslash(tempFolder);
    const auto format = text::terminated(targetInfo.FileNameFormat);
    ResultCode result = FileCtrl::MakeFilePathList(jpegList.get(), tempFolder, format.data(),
                                                   targetInfo.SaveAs == 0 ? 1 : 0, ".jpg", count, 1, 0);
    FCTL_DETAIL("KsImgPdfOpen.");
    if (targetInfo.SaveAs != 0) FileCtrl::DeleteFileTraced(destinationList);
    if (!KsImgPdfOpen(destinationList)) {
        DebugCallTrace(TraceLevel::Trace, "KsImgPdfOpen error.");
        result = rc::PdfOpenFailed;
    }
    if (result == rc::Ok) result = ConvertPages(scannedList, destinationList, jpegList.get(), info, count);
    FileCtrl::RemoveUnwritten(jpegList.get(), count);
    FCTL_DETAIL("KsImgPdfClose.");
    if (!KsImgPdfClose()) {
        FCTL_ERROR("KsImgPdfClose failed. QD delete the files.");
        result = rc::OutputNotWritten;
    }
    return finishDocument(result, destinationList, scannedList, count);
}

ResultCode ScanTo::ConvertPages(const char* scannedList, const char* destinationList, const char* jpegList,
                                ScanFileInfo& info, int count) {
    const bool oneDocument = info.nMultiPageType == 1 || jpegList;
    const int outputs = info.nMultiPageType == 1 ? 1 : count;
    const char* scanned = scannedList;
    const char* destination = destinationList;
    const char* jpeg = jpegList;
    ResultCode result = rc::Ok;
    imaging::WorkerPool workers;
    // A page's scanned file goes while the next page is converted.
    FileRemover converted(oneDocument ? 0 : count);
    for (int page = 1; page <= count && result == rc::Ok; ++page) {
        if (jpeg) {
            setFilePath(info, jpeg);
        } else if (page <= outputs) {
            setFilePath(info, destination);
            destination = NextPackedPath(destination);
        }
        FCTL_DETAIL("Convert File Start.");
        FCTL_DETAIL("Convert \"%s\" ->.", scanned);
        FCTL_DETAIL("To File \"%s\".", info.FilePath);
        // A page whose name was refused fails without being looked at.
        result = *scanned ? ConvertFileProcess(scanned, info, page, {&workers, &converted}) : rc::ImagingOpenFailed;
        if (!oneDocument) {
            if (result == rc::Ok)
                converted.remove(scanned);
            else
                dropUnfinishedOutput(info.FilePath, scanned, count - page + 1);
        }
        scanned = NextPackedPath(scanned);
        if (!jpeg) continue;
        if (result == rc::Ok) {
            FCTL_DETAIL("KsImgPdfFileWrite \"%s\".", jpeg);
            const IMGFILE_INFO pageInfo{1, info.Width, info.Height, info.Resolution, info.Resolution};
            if (!KsImgPdfFileWrite(jpeg, &pageInfo)) {
                FCTL_ERROR("QD FCtl\t KsImgPdfFileWrite failed.");
                result = rc::PdfPageFailed;
            }
        }
        // A page that failed half-way leaves no JPEG behind either.
        FileCtrl::DeleteFileTraced(jpeg);
        jpeg = NextPackedPath(jpeg);
    }
    converted.finish();
    // The PDF is finished by its caller, once closed.
    if (oneDocument && !jpegList) return finishDocument(result, destinationList, scannedList, count);
    return result;
}

ResultCode ScanTo::ConvertFileProcess(const char* scannedFile, ScanFileInfo& info, int page,
                                      const PageHelpers& helpers) {
    MethodTrace trace("ScanTo::ConvertFileProcess");
    imaging::Bitmap bitmap;
    FCTL_DETAIL("LEADTOOLS InitializeBitmapField.");
    bitmap.width = info.Width;
    bitmap.height = info.Height;
    bitmap.bitsPerPixel = info.BitDepth;
    FCTL_DETAIL("LEADTOOLS Load Bitmap-File \"%s\".", scannedFile);
    int code = imaging::L_LoadBitmap(scannedFile, bitmap);
    FCTL_DETAIL("LEADTOOLS Image width=%d, Image height=%d, ImageType=%d.", info.Width, info.Height, info.BitDepth);
    if (code != imaging::Success) FCTL_ERROR("QD can't executes L_LoadBitmap.");
    info.Width = bitmap.width;
    info.Height = bitmap.height;
    info.BitDepth = bitmap.bitsPerPixel;
    info.Resolution = bitmap.xResolution > bitmap.yResolution ? bitmap.xResolution : bitmap.yResolution;
    if (code == imaging::Success) {
        const scan_file::SaveChoice choice =
            scan_file::saveChoiceFor(scan_file::extensionOf(info.FilePath), bitmap.bitsPerPixel, info);
        const imaging::SaveOptions options{info.Resolution, info.Resolution, page, helpers.workers};
        FCTL_DETAIL("LEADTOOLS SaveFile Process.");
        if (helpers.converted) helpers.converted->goAhead();
        code = imaging::L_SaveFile(info.FilePath, bitmap, choice.format, choice.bitsPerPixel, choice.qualityFactor,
                                   choice.flags, options);
        if (code != imaging::Success) FCTL_ERROR("QD can't executes L_SaveFile.");
    }
    imaging::freeBitmap(bitmap);
    return imaging::resultOfImaging(code);
}
