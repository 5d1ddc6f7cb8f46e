// The print job's steps: the document started on a worker thread, one page per image.
#include <cstdint>

#include "imaging/BmpFormat.h"
#include "imaging/Imaging.h"
#include "print/PageDraw.h"
#include "print/PrintSize.h"
#include "print/PrinterCtrl.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"

namespace {

// Carries StartDocA's arguments to the worker and its outcome back. The block and the result it
// points to live in StartDocThread's frame, so that frame must outlast the worker.
struct StartDocBlock {
    HDC dc;
    DOCINFOA info;
    ResultCode* result;
};

// Every message of the queue is dispatched, one before each look at the worker, until it
// has ended; with the queue empty the thread sleeps until a message or the end arrives.
void dispatchUntilEnded(HANDLE thread) {
    for (;;) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            // Without this look at the worker, a steady flow of messages would keep the loop from
            // noticing that it has ended.
            if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) return;
            continue;
        }
        // MWMO_INPUTAVAILABLE also wakes for messages that were already seen but not removed.
        // WAIT_OBJECT_0 stands for the worker; a waiting message gives WAIT_OBJECT_0 + 1 and goes
        // round the loop to PeekMessageA.
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) return;
        // The block lives in the caller's frame: never leave before the worker has ended.
        if (woken == WAIT_FAILED) {
            WaitForSingleObject(thread, INFINITE);
            return;
        }
    }
}

}  // namespace

// Runs StartDocA on a thread of its own, so the calling thread can go on dispatching messages
// while the call blocks.
DWORD WINAPI PrinterCtrl::ThreadStartDoc(void* parameter) {
    auto* block = static_cast<StartDocBlock*>(parameter);
    DebugCallTrace(TraceLevel::WorkerTrace, "\tQD3 FCtl\t ThreadStartDoc() in");
    *block->result = rc::Ok;
    // On success StartDocA returns the print job's identifier, which is above 0.
    const int started = StartDocA(block->dc, &block->info);
    if (started <= 0) {
        DebugCallTrace(TraceLevel::WorkerError, "###### QD3 FCtl ERROR ###### StartDoc Returned Error nRet = %d",
                       started);
        *block->result = rc::StartDocFailed;
    }
    DebugCallTrace(TraceLevel::WorkerTrace, "\tQD3 FCtl\t ThreadStartDoc() out");
    return 0;
}

// Starts the worker, dispatches messages until it has ended, then reads the result it left. The
// worker's write is over before that read, so no lock is needed.
ResultCode PrinterCtrl::StartDocThread(HDC dc, const char* documentName) {
    ResultCode result = rc::Ok;
    StartDocBlock block{dc, {}, &result};
    block.info.cbSize = sizeof block.info;
    block.info.lpszDocName = documentName;
    DWORD threadId = 0;
    win::UniqueHandle thread(CreateThread(nullptr, 0, ThreadStartDoc, &block, 0, &threadId));
    if (!thread) {
        DebugCallTrace(TraceLevel::WorkerError, "###### QD3 FCtl ERROR ###### StartDoc Thread create failed");
        return rc::StartDocThreadFailed;
    }
    dispatchUntilEnded(thread.get());
    DWORD exitCode = 0;
    GetExitCodeThread(thread.get(), &exitCode);
    // ThreadStartDoc returns 0 even when StartDocA fails; that failure is already in result.
    // Another exit code means the thread ended some other way, and it overrides result.
    if (exitCode != 0) {
        DebugCallTrace(TraceLevel::WorkerError,
                       "###### QD3 FCtl ERROR ###### StartDoc Thread exit-code irregular dwThreadRet = 0x%X",
                       static_cast<unsigned>(exitCode));
        result = rc::StartDocThreadFailed;
    }
    DebugCallTrace(TraceLevel::WorkerTrace, "\tQD3 FCtl\t Close StartDoc Thread Handle");
    return result;
}

ResultCode PrinterCtrl::ReadBitmapInfoHeader(HANDLE file, BITMAPINFOHEADER& header) {
    DWORD read = 0;
    // The seek counts from the start of the file, so the handle's earlier position does not
    // matter. A file that ends inside the header gives a short read and fails.
    if (SetFilePointer(file, LONG{imaging::bmp::kFileHeaderSize}, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, &header, sizeof header, &read, nullptr) || read != sizeof header)
        return rc::HeaderReadFailed;
    return rc::Ok;
}

ResultCode PrinterCtrl::GetPrintSize(HDC dc, const BITMAPINFOHEADER& header, std::int32_t scaleFlg,
                                     std::int32_t& width, std::int32_t& height) {
    // The device gives its resolution in pixels per inch, the image header in pixels per metre;
    // print_size::compute gets both unconverted.
    const print_size::DeviceMetrics device{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                           GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
    const print_size::ImageMetrics image{header.biWidth, header.biHeight, header.biXPelsPerMeter,
                                         header.biYPelsPerMeter};
    print_size::Size size{};
    const ResultCode result = print_size::compute(device, image, scaleFlg, size);
    if (result != rc::Ok) return result;
    width = size.width;
    height = size.height;
    return rc::Ok;
}

// The header, the size and the bitmap are dealt with before StartPage, so a failure in any of them
// leaves no page open in the document.
ResultCode PrinterCtrl::PrintImagePage(HDC dc, const char* path, std::int32_t scaleFlg) {
    BITMAPINFOHEADER header{};
    {
        // Opened without sharing, so the handle must be closed at the inner brace before
        // L_LoadBitmap reads the same path.
        win::UniqueHandle file(
            CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return rc::PageImageNotOpened;
        if (ReadBitmapInfoHeader(file.get(), header) != rc::Ok) return rc::PageHeaderNotRead;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (GetPrintSize(dc, header, scaleFlg, width, height) != rc::Ok) return rc::PageSizeFailed;
    imaging::Bitmap bitmap;
    if (imaging::L_LoadBitmap(path, bitmap) != imaging::Success) return rc::PageNotLoaded;
    if (StartPage(dc) <= 0) return rc::PageNotPrinted;
    const bool drawn = page_draw::drawBitmap(dc, bitmap, 1, 1, width, height);
    // A started page is ended even if drawing failed; both outcomes then decide the result.
    const bool ended = EndPage(dc) > 0;
    return drawn && ended ? rc::Ok : rc::PageNotPrinted;
}

ResultCode PrinterCtrl::EndDocument(HDC dc) { return EndDoc(dc) > 0 ? rc::Ok : rc::PrintJobNotEnded; }
