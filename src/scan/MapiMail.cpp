/*
 * Hands scanned files to a Simple MAPI mail client as the attachments of one message. SendMail
 * settles the library name, Send loads that library or else the default one, and SendThrough fills
 * the message and calls MAPISendMail in it. The attachment paths are copied out of the caller's
 * list into strings, and the file descriptors only point into those strings, so paths, descriptors
 * and library all have to last until the send returns. Failures come back as result codes; running
 * out of memory in the strings and vectors is caught in SendMail.
 */
#include "scan/MapiMail.h"

#include <windows.h>

#include <SimpleMapi.h>
#include <shlwapi.h>

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "model/ActionRecords.h"
#include "scan/ScannedFileList.h"
#include "support/FixedText.h"
#include "support/ModuleBinding.h"
#include "support/Trace.h"

namespace mapi_mail {
namespace {

enum class MapiEntry { SIMPLEMAPI_ENTRIES(FCTL_ENTRY_ID) };
constexpr std::array kMapiEntryNames = {SIMPLEMAPI_ENTRIES(FCTL_ENTRY_NAME)};
using MapiEntries = win::EntryTable<MapiEntry, kMapiEntryNames.size()>;

// Owned copies: the list's last entry may run to the end of the block without its NUL.
std::vector<std::string> AttachedPaths(const char* list, int fileCount) {
    std::vector<std::string> paths;
    // A negative count would turn into a huge size in the cast below, so it stops here.
    if (fileCount <= 0) return paths;
    scanned_files::EntryCursor cursor(list, static_cast<std::size_t>(fileCount) * kPathLen);
    for (int i = 0; i < fileCount; ++i) {
        const auto entry = cursor.next();
        // A list with fewer entries than fileCount gives fewer paths, not an error.
        if (!entry) break;
        paths.emplace_back(*entry);
    }
    return paths;
}

std::vector<MapiFileDesc> FileDescriptors(std::vector<std::string>& paths) {
    std::vector<MapiFileDesc> files;
    files.reserve(paths.size());
    // By reference, because each descriptor keeps pointers into the string itself; a copy would be
    // gone after its turn of the loop.
    for (std::string& path : paths)
        files.push_back({0, 0, SIMPLEMAPI_NO_POSITION, path.data(), PathFindFileNameA(path.data()), nullptr});
    return files;
}

// A user who cancels, or a failed logon, is no failure of the hand-over, so SendThrough returns
// rc::Ok for these too.
bool CountsAsDone(ULONG answer) {
    return answer == SUCCESS_SUCCESS || answer == MAPI_USER_ABORT || answer == MAPI_E_LOGIN_FAILURE;
}

// The client shows its send dialog for one message to a blank recipient.
ResultCode SendThrough(HMODULE library, std::vector<MapiFileDesc>& files) {
    char subject[] = " ";
    char originatorName[] = " ";
    char recipientName[] = " ";
    MapiRecipDesc originator{0, MAPI_ORIG, originatorName, nullptr, 0, nullptr};
    MapiRecipDesc recipient{0, MAPI_TO, recipientName, nullptr, 0, nullptr};
    MapiMessage message{};
    message.lpszSubject = subject;
    message.flFlags = MAPI_RECEIPT_REQUESTED;
    message.lpOriginator = &originator;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();

    MapiEntries entries(kMapiEntryNames);
    entries.bindMissing(library);
    if (!entries.allRequiredBound()) return rc::MailHandOverFailed;
    const ULONG answer =
        entries.get<PFN_MAPISendMail>(MapiEntry::MAPISendMail)(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    return CountsAsDone(answer) ? rc::Ok : rc::MailHandOverFailed;
}

ResultCode Send(const char* list, int fileCount, const std::string& libraryName) {
    win::UniqueModule library = win::loadModule(libraryName.c_str());
    if (!library) library = win::loadModule(kDefaultLibrary);
    if (!library) {
        FCTL_ERROR("Load-Library Failed. \"%s\"", kDefaultLibrary);
        return rc::LibraryNotLoaded;
    }
    std::vector<std::string> paths = AttachedPaths(list, fileCount);
    std::vector<MapiFileDesc> files = FileDescriptors(paths);
    const ResultCode result = SendThrough(library.get(), files);
    if (result != rc::Ok) FCTL_ERROR("Launch E-Mailer Failed. \"%s\"", libraryName.c_str());
    // The attachments stay: a client may read them after the send returns, and a failed send
    // must not lose the scan. The next scan to e-mail, or the next load, clears them.
    return result;
}

}  // namespace

ResultCode SendMail(const char* destinationList, int fileCount, const char* extension, const char* libraryPath) {
    try {
        // A null path and an empty one both end up as the default library.
        std::string libraryName(text::fieldText(libraryPath ? libraryPath : "", kPathLen));
        if (libraryName.empty()) libraryName = kDefaultLibrary;
        return Send(destinationList, fileCount, libraryName);
    } catch (const std::bad_alloc&) {
        return rc::OutOfMemory;
    }
}

}  // namespace mapi_mail
