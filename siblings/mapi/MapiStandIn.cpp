// Stands in for a Simple MAPI library. MAPISendMail records the message it is given, copies
// each attachment as it is at the call, keeps the message as a mail program would, in an
// outbox folder beside its log, and answers FCTL_MAPI_RESULT (default 0). It runs in the
// caller's process, so the caller's environment settings reach it.
#include <windows.h>

#include <SimpleMapi.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/ExportTypes.h"
#include "common/Handles.h"
#include "common/StandInFiles.h"
#include "mapi/MimeMessage.h"

namespace {

std::string hex(ULONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
    return text;
}

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

std::string setOrNull(const void* pointer) { return pointer ? "set" : "null"; }

std::string field(const char* name, const std::string& value) { return std::string("\t") + name + "=" + value; }

std::string recipientLine(const char* kind, const MapiRecipDesc& recipient) {
    return kind + field("reserved", hex(recipient.ulReserved)) +
           field("class", std::to_string(recipient.ulRecipClass)) + field("name", quoted(recipient.lpszName)) +
           field("address", quoted(recipient.lpszAddress)) + field("eid_size", std::to_string(recipient.ulEIDSize)) +
           field("eid", setOrNull(recipient.lpEntryID)) + "\r\n";
}

// The last part of a name, so a copy never lands outside the copy folder.
std::string baseName(const std::string& name) {
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string keepCopy(const MapiFileDesc& file) {
    const std::string folder = standin::envValue("FCTL_MAPI_COPY_DIR");
    if (folder.empty() || !file.lpszPathName) return "none";
    const std::string name = baseName(file.lpszFileName ? file.lpszFileName : file.lpszPathName);
    if (name.empty() || name == "." || name == "..") return "failed";
    const std::string target = folder + "\\" + name;
    return CopyFileA(file.lpszPathName, target.c_str(), FALSE) ? "ok" : "failed";
}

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
    for (ULONG i = 0; message->lpRecips && i < message->nRecipCount; ++i)
        text += recipientLine("recipient", message->lpRecips[i]);
    for (ULONG i = 0; message->lpFiles && i < message->nFileCount; ++i) text += fileLine(message->lpFiles[i]);
    return text;
}

// ANSI text of the caller's code page as UTF-8.
std::string utf8(const char* text) {
    if (!text || !*text) return {};
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring unicode(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, unicode.data(), wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, unicode.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, unicode.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(bytes - 1));
    return out;
}

// MAPI addresses may carry their transport: "SMTP:user@host".
mime::Mailbox mailboxOf(const MapiRecipDesc& recipient) {
    std::string address = utf8(recipient.lpszAddress);
    if (address.size() > 5 && _strnicmp(address.c_str(), "SMTP:", 5) == 0) address.erase(0, 5);
    return {utf8(recipient.lpszName), address};
}

// The mail program's own account sends, whatever name the caller gives as originator.
mime::Mailbox sender(const MapiMessage& message) {
    mime::Mailbox from = message.lpOriginator ? mailboxOf(*message.lpOriginator) : mime::Mailbox{};
    if (from.address.empty()) {
        from.address = standin::envValue("FCTL_MAPI_ACCOUNT");
        if (from.address.empty()) from.address = "mail.user@localhost";
    }
    return from;
}

std::string nowAsDate() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return mime::rfc5322Date(now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond);
}

std::string messageId(unsigned serial) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    char id[96];
    std::snprintf(id, sizeof id, "%04u%02u%02u%02u%02u%02u.%lu.%u@fctl-mapi.localhost", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId(), serial);
    return id;
}

// The message as the mail program gets it; nullopt when an attachment cannot be read.
std::optional<mime::Message> mimeMessageOf(const MapiMessage& message, unsigned serial) {
    mime::Message mail{sender(message), {}, utf8(message.lpszSubject), utf8(message.lpszNoteText), nowAsDate(),
                       messageId(serial), {}};
    for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i) {
        const MapiRecipDesc& recipient = message.lpRecips[i];
        const mime::Field field = recipient.ulRecipClass == MAPI_CC    ? mime::Field::Cc
                                  : recipient.ulRecipClass == MAPI_BCC ? mime::Field::Bcc
                                                                       : mime::Field::To;
        mail.recipients.push_back({field, mailboxOf(recipient)});
    }
    for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i) {
        const MapiFileDesc& file = message.lpFiles[i];
        if (!file.lpszPathName) return std::nullopt;
        std::optional<std::string> bytes = standin::readWholeFile(file.lpszPathName);
        if (!bytes) return std::nullopt;
        mail.attachments.push_back({utf8(baseName(file.lpszFileName ? file.lpszFileName : file.lpszPathName).c_str()),
                                    std::move(*bytes)});
    }
    return mail;
}

// The outbox beside the log: the first free NNNN.eml in it.
std::string storeInOutbox(const std::string& text) {
    const std::string log = standin::envValue("FCTL_MAPI_LOG");
    const std::size_t cut = log.find_last_of("\\/");
    const std::string folder = (cut == std::string::npos ? std::string(".") : log.substr(0, cut)) + "\\outbox";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (unsigned n = 1; n < 10000; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "\\%04u.eml", n);
        const std::string path = folder + name;
        standin::OwnedHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return {};
        }
        DWORD written = 0;
        const bool whole = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                           written == text.size();
        return whole ? path : std::string();
    }
    return {};
}

// "outbox path=..." with the message file, or "outbox failed".
std::string outboxLine(const MapiMessage* message) {
    static unsigned serial = 0;
    if (!message || standin::envValue("FCTL_MAPI_LOG").empty()) return {};
    const std::optional<mime::Message> mail = mimeMessageOf(*message, ++serial);
    const std::string path = mail ? storeInOutbox(mime::compose(*mail)) : std::string();
    return path.empty() ? "outbox\tfailed\r\n" : "outbox" + field("path", quoted(path.c_str())) + "\r\n";
}

void appendLog(const std::string& text) {
    if (const std::string path = standin::envValue("FCTL_MAPI_LOG"); !path.empty()) standin::appendToFile(path, text);
}

// Which file answered: the library or its MAPI32.DLL copy.
std::string ownPath() {
    HMODULE self = nullptr;
    char path[MAX_PATH] = "";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ownPath), &self))
        GetModuleFileNameA(self, path, sizeof path);
    return path;
}

ULONG configuredAnswer() {
    const std::string text = standin::envValue("FCTL_MAPI_RESULT");
    return text.empty() ? SUCCESS_SUCCESS : static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0));
}

}  // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved) {
    try {
        const ULONG answer = configuredAnswer();
        const std::string call = "call" + field("library", quoted(ownPath().c_str())) +
                                 field("session", hex(static_cast<ULONG>(session))) +
                                 field("ui", hex(static_cast<ULONG>(uiParam))) + field("flags", hex(flags)) +
                                 field("reserved", hex(reserved)) + "\r\n";
        // A mail program that refuses the message keeps nothing of it.
        const std::string kept = answer == SUCCESS_SUCCESS ? outboxLine(message) : std::string();
        appendLog(call + messageLines(message) + kept + "answer" + field("value", hex(answer)) + "\r\n");
        return answer;
    } catch (...) {
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
}

SIMPLEMAPI_ENTRIES(STANDIN_EXPORT_TYPE)
