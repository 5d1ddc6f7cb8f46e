// One OCR job: the result format, the engine's run and the two callbacks it pulls the
// scanned images through.
#include "ocr/COCRPaperPort.h"

#include <cstdint>
#include <memory>
#include <new>

#include "model/PackedPaths.h"
#include "ocr/BitmapBlock.h"
#include "ocr/OutputFormats.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

namespace {

// A scanned BMP opened for reading, shared with no one.
class FileImageSource final : public imaging::ByteSource {
public:
    // A null path skips CreateFileA and leaves an invalid handle, so the source has to be tested
    // with operator bool before it is read.
    explicit FileImageSource(const char* path)
        : file_(path ? CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                     : INVALID_HANDLE_VALUE) {}
    explicit operator bool() const { return file_.valid(); }

    // Seeks from the start of the file on each call, so reads may come in any order. At the end of
    // the file ReadFile succeeds with fewer bytes, hence the comparison of got with size.
    bool read(std::uint64_t offset, void* output, std::size_t size) override {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN) &&
               ReadFile(file_.get(), output, DWORD(size), &got, nullptr) && got == size;
    }
    std::uint64_t size() const override {
        LARGE_INTEGER size;
        return GetFileSizeEx(file_.get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    }

private:
    win::UniqueHandle file_;
};

// The engine's block: fixed global memory, ours until handed over.
class GlobalBlockStore final : public ocr_bmp::BlockStore {
public:
    std::uint8_t* allocate(std::uint32_t size) override {
        // For GMEM_FIXED memory the handle is the address itself, so the cast below needs no
        // GlobalLock.
        block_ = win::allocateGlobal(GMEM_FIXED | GMEM_ZEROINIT, size);
        return static_cast<std::uint8_t*>(block_.get());
    }
    HGLOBAL handOver() { return block_.release(); }

private:
    win::UniqueGlobal block_;
};

constexpr std::size_t kFormatNameLen = 256;

// The result format name of a file type after matching; empty for a type no row carries.
void formatNameOf(const FileTypeRows& table, std::int32_t fileType, char (&name)[kFormatNameLen]) {
    name[0] = '\0';
    for (const FileTypeRow& row : table)
        if (row.FileType == fileType) text::copyField(name, row.FormatName);
}

}  // namespace

// Sets the image cursor to the start of the list, finds the engine's name for the wanted format,
// then runs the engine. The callbacks get this object back as job and work on that cursor, so it
// must be set before the engine call.
ResultCode COCRPaperPort::Execute(HWND window, const char* imageList, const char* destinationList,
                                  const TargetInfo& targetInfo) {
    WaitCursor busy;
    MethodTrace trace("COCRPaperPort::Execute");
    currentImage_ = imageList;
    imagesLeft_ = imageCount_;
    // The match renames rows, so it works on a copy: FileTypeTable keeps the panel's names for the
    // next job to match.
    FileTypeRows table = FileTypeTable;
    // A failed match does not stop the job: the engine then gets the panel's own format name. The
    // code stays in result and is returned after the run unless a recognition failure replaces it.
    ResultCode result = MatchOutputFormats(table);
    char format[kFormatNameLen];
    formatNameOf(table, targetInfo.FileType, format);
    FCTL_DETAIL("OCR-Result FileType = \"%s\".", format);
    FCTL_DETAIL("Transfer Image to OmniPage.");
    if (!entries_.has(OmniPageFn::OCRProcessImagesEx)) return rc::OcrEngineMissing;
    if (engine<OmniPageFn::OCRProcessImagesEx>()(this, initValue_, window, 1, destinationList, format,
                                                 &GetImageInfo, &GetImageData) != OCR_SUCCESS) {
        FCTL_ERROR("m_fpProcessImagesEx Failed");
        result = rc::OcrRecognizeFailed;
    }
    return result;
}

ResultCode COCRPaperPort::MatchOutputFormats(FileTypeRows& table) {
    if (!entries_.has(OmniPageFn::OCRListFormats)) {
        FCTL_ERROR("m_fpListFormats = NULL.");
        return rc::OcrEngineMissing;
    }
    const auto listFormats = engine<OmniPageFn::OCRListFormats>();
    std::uint32_t size = 0;
    // With a null buffer the engine reports how many bytes its list needs; the second call below
    // fills the buffer. A size of 0 counts as a failure.
    if (listFormats(nullptr, &size) != OCR_SUCCESS || size == 0) {
        FCTL_ERROR("m_fpListFormats ReturnCode is not OCR_SUCCESS.");
        return rc::NoEntry;
    }
    FCTL_DETAIL("m_fpListFormats Return = OCR_SUCCESS. uiBuffSize = %d Byte", size);
    // Twice what the engine asked for, so a list one NUL short still ends inside.
    const std::size_t allocated = static_cast<std::size_t>(size) * 2;
    // Where size_t has 32 bits the doubling can wrap: 0x80000001 times 2 gives 2. Such a size
    // skips the allocation and ends as OutOfMemory. The buffer starts zeroed, so bytes the engine
    // leaves unwritten read as NULs.
    const std::unique_ptr<char[]> buffer(size <= SIZE_MAX / 2 ? new (std::nothrow) char[allocated]() : nullptr);
    if (!buffer) {
        FCTL_ERROR("lpszPPFrmt Memory-Alloc failed.");
        return rc::OutOfMemory;
    }
    std::uint32_t reported = size;
    if (listFormats(buffer.get(), &reported) != OCR_SUCCESS) {
        FCTL_ERROR("m_fpListFormats ReturnCode is not OCR_SUCCESS.");
        return rc::NoEntry;
    }
    const char* end = buffer.get() + allocated;
    // Name and extension alternate, each closed by a NUL: after "HTML" the extension starts at
    // offset 5. This address serves the trace alone.
    const char* firstExtension = buffer.get() + ocr_format::boundedText(buffer.get(), end).size() + 1;
    FCTL_DETAIL("Start PP-OCR Support Format Strings. pPPFrmtNamPos = %x. pPPFrmtExtPos = %x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(buffer.get())),
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(firstExtension)));
    // The pair's views point into buffer, so renameRowFor copies the name into the row. The trace
    // passes lengths because a view need not end in a NUL.
    ocr_format::forEachPair(buffer.get(), allocated, reported, [&table](const ocr_format::FormatPair& pair) {
        FCTL_DETAIL("PaperPort-OCR Support Exe-Name = %.*s. Extern = %.*s", static_cast<int>(pair.name.size()),
                    pair.name.data(), static_cast<int>(pair.extension.size()), pair.extension.data());
        if (const FileTypeRow* row = ocr_format::renameRowFor(table, pair))
            FCTL_DETAIL("Find QD Support Exe-Name = %s", row->FormatName);
    });
    return rc::Ok;
}

bool COCRPaperPort::IsSameOutputFormat(const char* engineName, const char* panelName) {
    return ocr_format::IsSameOutputFormat(engineName, panelName);
}

// Returns 0 to refuse and 1 once it has answered. It describes currentImage_, which GetImageData
// moves on, so an image's information has to be asked for before its data.
int COCRPaperPort::GetImageInfo(void* job, std::int32_t* xResolution, std::int32_t* yResolution, std::int32_t* width,
                                std::int32_t* height, void*, void*, void*) noexcept {
    auto* self = static_cast<COCRPaperPort*>(job);
    if (!self || !xResolution || !yResolution || !width || !height || self->imageCounter_ > self->imageCount_)
        return 0;
    ReadBitmapHeader(self->currentImage_, xResolution, yResolution, width, height);
    ++self->imageCounter_;
    return 1;
}

int COCRPaperPort::GetImageData(void* job, void*, void*, void*, HGLOBAL* image) noexcept {
    auto* self = static_cast<COCRPaperPort*>(job);
    if (!image) return OCR_IMAGE_NO_PLACE;
    if (!self || !self->currentImage_ || self->imagesLeft_ <= 0) return OCR_IMAGE_FAILED;
    int result = OCR_IMAGE_FAILED;
    {
        // The inner braces close the file before the cursor moves and free a block that was not
        // handed over.
        FileImageSource file(self->currentImage_);
        GlobalBlockStore store;
        if (file) result = ocr_bmp::readImageBlock(file, store);
        if (result == OCR_IMAGE_READY) *image = store.handOver();
    }
    // An image that could not be read is passed over as well, so the next call gets the next path.
    self->currentImage_ = NextPackedPath(self->currentImage_);
    --self->imagesLeft_;
    return result;
}

// The four outputs are written together or, when the file does not open or its geometry cannot be
// read, left as the caller set them.
void COCRPaperPort::ReadBitmapHeader(const char* path, std::int32_t* xResolution, std::int32_t* yResolution,
                                     std::int32_t* width, std::int32_t* height) {
    FileImageSource file(path);
    if (!file) return;
    if (const auto geometry = ocr_bmp::readGeometry(file)) {
        *xResolution = geometry->xResolution;
        *yResolution = geometry->yResolution;
        *width = geometry->width;
        *height = geometry->height;
    }
}
