/*
 * Converts a message handed over in Simple MAPI structures into a mime::Message and stores its
 * composed text as a numbered file. keep runs the steps in order: mimeMessageOf gathers UTF-8
 * texts, recipients and attachment bytes, mime::compose builds the mail text, and storeInOutbox
 * writes it under the first free number. Failure travels up as nullopt and then as an empty path,
 * so no file is created unless every attachment could be read.
 */
#include "mapi/Outbox.h"

#include <cstdio>
#include <optional>

#include "common/Handles.h"
#include "common/StandInFiles.h"
#include "mapi/MimeMessage.h"

namespace mapi_outbox {
namespace {

// ANSI text of the caller's code page as UTF-8.
std::string utf8(const char* text) {
    if (!text || !*text) return {};
    // There is no direct conversion between the two code pages, so the text goes through UTF-16.
    // Each step asks for the size first; the length -1 makes that size include the NUL, which the
    // last resize drops.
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
    // The prefix is matched in any case, and only when something follows it: "smtp:a@b" becomes
    // "a@b", while "SMTP:" alone stays.
    if (address.size() > 5 && _strnicmp(address.c_str(), "SMTP:", 5) == 0) address.erase(0, 5);
    return {utf8(recipient.lpszName), address};
}

// The mail program's own account sends, whatever name the caller gives as originator.
mime::Mailbox sender(const MapiMessage& message) {
    mime::Mailbox from = message.lpOriginator ? mailboxOf(*message.lpOriginator) : mime::Mailbox{};
    // An originator's own address is kept. The account from the environment, or else the fixed
    // one, fills in only for an empty address, and the name stays as given.
    if (from.address.empty()) {
        from.address = standin::envValue("FCTL_MAPI_ACCOUNT");
        if (from.address.empty()) from.address = "mail.user@localhost";
    }
    return from;
}

std::string nowAsDate() {
    SYSTEMTIME now;
    // GetSystemTime gives UTC and counts weekdays from Sunday as 0, which is what rfc5322Date
    // expects.
    GetSystemTime(&now);
    return mime::rfc5322Date(now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond);
}

std::string messageId(unsigned serial) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    char id[96];
    // The time has a resolution of one second, so the process identifier and the serial number
    // tell apart messages made within the same second.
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
        // Any class other than Cc and Bcc counts as To.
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
        // The caller's display name wins over the path, and baseName strips folders from either
        // one.
        mail.attachments.push_back({utf8(baseName(file.lpszFileName ? file.lpszFileName : file.lpszPathName).c_str()),
                                    std::move(*bytes)});
    }
    return mail;
}

// The outbox beside the log: the first free NNNN.eml in it.
std::string storeInOutbox(const std::string& text) {
    const std::string log = standin::envValue("FCTL_MAPI_LOG");
    const std::size_t cut = log.find_last_of("\\/");
    // "C:\logs\mapi.log" leads to "C:\logs\outbox"; a log name without a folder leads to
    // ".\outbox".
    const std::string folder = (cut == std::string::npos ? std::string(".") : log.substr(0, cut)) + "\\outbox";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (unsigned n = 1; n < 10000; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "\\%04u.eml", n);
        const std::string path = folder + name;
        // CREATE_NEW tests and creates in one step, so two processes cannot take the same number.
        // Only an existing file moves on to the next number; any other error ends the search.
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

}  // namespace

// The last part of a name, so a copy never lands outside the copy folder.
std::string baseName(const std::string& name) {
    // The colon counts as a separator too, so "C:scan.tif" gives "scan.tif".
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string keep(const MapiMessage& message) {
    static unsigned serial = 0;
    // The serial number advances even when the message then fails, so numbers in message
    // identifiers may have gaps.
    const std::optional<mime::Message> mail = mimeMessageOf(message, ++serial);
    return mail ? storeInOutbox(mime::compose(*mail)) : std::string();
}

}  // namespace mapi_outbox
