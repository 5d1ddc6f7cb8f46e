// Hands the files of an e-mail scan to the mail client as one Simple MAPI message.
#pragma once

#include "model/ResultCode.h"

namespace mapi_mail {

// Tried when the named library is not given or cannot be loaded.
inline constexpr char kDefaultLibrary[] = "MAPI32.DLL";

// destinationList holds fileCount packed paths within fileCount * kPathLen bytes; the
// extension is not needed. The client's send dialog decides what is sent; a cancelled
// dialog or a failed log-on counts as done. Once a library is loaded the files are deleted
// after the send, whatever it answered.
ResultCode SendMail(const char* destinationList, int fileCount, const char* extension, const char* libraryPath);

}  // namespace mapi_mail
