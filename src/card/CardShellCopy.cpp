// The one shell copy of the card's files, and what is done when it fails: the trace names
// every file not copied whole, and a cut-short file the copy created is removed.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <new>
#include <optional>

#include "card/Cardloft.h"
#include "files/FileCtrl.h"
#include "model/PackedPaths.h"
#include "support/Trace.h"

namespace {

constexpr FILEOP_FLAGS kCopyFlags = FOF_MULTIDESTFILES | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NO_CONNECTED_ELEMENTS;
static_assert(kCopyFlags == 0x2241);

template <class Visit>
void forEachPair(const char* sources, const char* targets, int count, Visit visit) {
    for (int n = 0; n < count; ++n, sources = NextPackedPath(sources), targets = NextPackedPath(targets))
        visit(n, sources, targets);
}

std::optional<ULONGLONG> sizeOf(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void checkCopies(const char* sources, const char* targets, int count, const bool* existed) {
    forEachPair(sources, targets, count, [&](int n, const char* source, const char* target) {
        const std::optional<ULONGLONG> from = sizeOf(source);
        const std::optional<ULONGLONG> to = sizeOf(target);
        if (from && to && *from == *to) return;
        if (!to) {
            FCTL_ERROR("Not copied: \"%s\".", source);
        } else if (!from) {
            // The card is gone: the copy may be whole, and it may be the only one left.
            FCTL_ERROR("Not checked, the source cannot be read: \"%s\".", source);
        } else if (existed[n]) {
            FCTL_ERROR("Not copied whole, the earlier file was replaced in part: \"%s\".", target);
        } else if (FileCtrl::DeleteFileTraced(target)) {
            FCTL_ERROR("Not copied whole, the cut-short copy is removed: \"%s\".", target);
        }
    });
}

}  // namespace

ResultCode Cardloft::CopyListed(HWND window, const char* sources, const char* targets, int count, bool overwrite) {
    // Only files this copy creates may be removed after a failure.
    std::unique_ptr<bool[]> existed(new (std::nothrow) bool[count]());
    if (!existed) {
        FCTL_ERROR(" Failed Memory Alloc.");
        return rc::OutOfMemory;
    }
    forEachPair(sources, targets, count, [&](int n, const char*, const char* target) {
        existed[n] = GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES;
    });
    FCTL_DETAIL("Start CLT File Copy.");
    SHFILEOPSTRUCTA copy{};
    copy.hwnd = window;
    copy.wFunc = FO_COPY;
    copy.pFrom = sources;
    copy.pTo = targets;
    copy.fFlags = static_cast<FILEOP_FLAGS>(kCopyFlags | (overwrite ? FOF_NOCONFIRMATION : 0));
    const int shell = SHFileOperationA(&copy);
    if (shell == 0 && !copy.fAnyOperationsAborted) return rc::Ok;
    FCTL_ERROR("Copy File  not succeed. SHFileOperation Return = %d.", shell);
    checkCopies(sources, targets, count, existed.get());
    return rc::CardCopyFailed;
}
