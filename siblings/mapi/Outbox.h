// The MAPI stand-in's outbox: each message it takes, kept as a mail program keeps it, as an
// RFC 5322 file with MIME parts in the folder "outbox" beside its log (FCTL_MAPI_LOG).
#pragma once

#include <windows.h>

#include <SimpleMapi.h>

#include <string>

namespace mapi_outbox {

// The last part of a name, so a file named by the caller never lands outside its folder.
std::string baseName(const std::string& name);

// The message file written, its attachments read as they are now; empty when an attachment
// cannot be read or the file cannot be written.
std::string keep(const MapiMessage& message);

}  // namespace mapi_outbox
