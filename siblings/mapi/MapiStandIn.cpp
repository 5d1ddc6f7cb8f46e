// Stands in for a Simple MAPI library. MAPISendMail records the message it is given, copies
// each attachment as it is at the call, keeps the message as a mail program would, in an
// outbox folder beside its log, and answers FCTL_MAPI_RESULT (default 0). It runs in the
// caller's process, so the caller's environment settings reach it.
#include <windows.h>

#include <SimpleMapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"
#include "mapi/Outbox.h"

namespace {

// The longest result, 0xFFFFFFFF, takes 11 bytes with its NUL, so the buffer has room to spare.
std::string hex(ULONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
    return text;
}

// A missing text is written without quotes, which sets it apart from an empty one, written as "".
std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// Logs only whether a pointer was given, since its value would differ from run to run.
std::string setOrNull(const void* pointer) { return pointer ? "set" : "null"; }

// Brings its own leading tab, so a line starts with a bare word and fields can be appended in a
// row.
std::string field(const char* name, const std::string& value) { return std::string("\t") + name + "=" + value; }

std::string recipientLine(const char* kind, const MapiRecipDesc& recipient) {
    return kind + field("reserved", hex(recipient.ulReserved)) +
           field("class", std::to_string(recipient.ulRecipClass)) + field("name", quoted(recipient.lpszName)) +
           field("address", quoted(recipient.lpszAddress)) + field("eid_size", std::to_string(recipient.ulEIDSize)) +
           field("eid", setOrNull(recipient.lpEntryID)) + "\r\n";
}

// Answers "none" when no copy was asked for or there is no path to copy from, and "failed" when
// one was wanted but could not be made.
std::string keepCopy(const MapiFileDesc& file) {
    const std::string folder = standin::envValue("FCTL_MAPI_COPY_DIR");
    if (folder.empty() || !file.lpszPathName) return "none";
    // The attachment's given name wins over that of its path, so a temporary file sent as
    // "Scan.pdf" is kept as Scan.pdf.
    const std::string name = mapi_outbox::baseName(file.lpszFileName ? file.lpszFileName : file.lpszPathName);
    if (name.empty() || name == "." || name == "..") return "failed";
    const std::string target = folder + "\\" + name;
    // FALSE lets a copy replace an existing file, so of two attachments with the same name the
    // later one remains.
    return CopyFileA(file.lpszPathName, target.c_str(), FALSE) ? "ok" : "failed";
}

// Building this line also makes the copy, so it must run once per attachment and while the
// caller's file still exists.
std::string fileLine(const MapiFileDesc& file) {
    return "file" + field("reserved", hex(file.ulReserved)) + field("flags", hex(file.flFlags)) +
           field("position", hex(file.nPosition)) + field("path", quoted(file.lpszPathName)) +
           field("name", quoted(file.lpszFileName)) + field("type", setOrNull(file.lpFileType)) +
           field("copy", keepCopy(file)) + "\r\n";
}

std::string messageLines(const MapiMessage* message) {
    if (!message) return "message\tnull\r\n";
    std::string text = "message" + field("reserved", hex(message->ulReserved)) +
                       field("subject", quoted(message->lpszSubject)) + field("note", quoted(message->lpszNoteText)) +
                       field("type", quoted(message->lpszMessageType)) +
                       field("date", quoted(message->lpszDateReceived)) +
                       field("conversation", quoted(message->lpszConversationID)) +
                       field("flags", hex(message->flFlags)) +
                       field("recipients", std::to_string(message->nRecipCount)) +
                       field("files", std::to_string(message->nFileCount)) + "\r\n";
    if (message->lpOriginator) text += recipientLine("originator", *message->lpOriginator);
    // The array pointer is tested along with the count: a count of 2 with a null array is logged
    // as 2 but followed by no recipient lines.
    for (ULONG i = 0; message->lpRecips && i < message->nRecipCount; ++i)
        text += recipientLine("recipient", message->lpRecips[i]);
    for (ULONG i = 0; message->lpFiles && i < message->nFileCount; ++i) text += fileLine(message->lpFiles[i]);
    return text;
}

// "outbox path=..." with the message file, or "outbox failed"; nothing without a log.
std::string outboxLine(const MapiMessage& message) {
    // The outbox lies beside the log, so without a log path there is no place for it.
    if (standin::envValue("FCTL_MAPI_LOG").empty()) return {};
    const std::string path = mapi_outbox::keep(message);
    return path.empty() ? "outbox\tfailed\r\n" : "outbox" + field("path", quoted(path.c_str())) + "\r\n";
}

void appendLog(const std::string& text) {
    if (const std::string path = standin::envValue("FCTL_MAPI_LOG"); !path.empty()) standin::appendToFile(path, text);
}

// Which file answered: the library or its MAPI32.DLL copy.
std::string ownPath() {
    HMODULE self = nullptr;
    char path[MAX_PATH] = "";
    // Asking by the address of a function in this module finds the library itself, where a null
    // handle would name the host program. The reference count is left unchanged, so there is
    // nothing to free. If the lookup fails, the path stays empty.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ownPath), &self))
        GetModuleFileNameA(self, path, sizeof path);
    return path;
}

ULONG configuredAnswer() {
    const std::string text = standin::envValue("FCTL_MAPI_RESULT");
    // Base 0 accepts decimal, 0x-hex and octal with a leading 0: "16" and "0x10" both give 16,
    // "010" gives 8. Text that is no number gives 0, which is success.
    return text.empty() ? SUCCESS_SUCCESS : static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0));
}

}  // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved) {
    // Keeps C++ exceptions from crossing into a caller that expects a plain C function; the MAPI
    // error code takes their place.
    try {
        const ULONG answer = configuredAnswer();
        const std::string call = "call" + field("library", quoted(ownPath().c_str())) +
                                 field("session", hex(static_cast<ULONG>(session))) +
                                 field("ui", hex(static_cast<ULONG>(uiParam))) + field("flags", hex(flags)) +
                                 field("reserved", hex(reserved)) + "\r\n";
        // A mail program that refuses the message keeps nothing of it.
        const std::string kept = answer == SUCCESS_SUCCESS && message ? outboxLine(*message) : std::string();
        // Joined into one append, so the lines of a call stay together. The attachments are copied
        // while this text is built, whatever the answer is and even when no log is set.
        appendLog(call + messageLines(message) + kept + "answer" + field("value", hex(answer)) + "\r\n");
        return answer;
    } catch (...) {
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
}

SIMPLEMAPI_ENTRIES(STANDIN_EXPORT_TYPE)
