/* Simple MAPI as a 32-bit MAPI library (MAPI32.DLL or a mail client's own) exports it.
 *
 * The records are the system's <mapi.h> ones, pinned here at the layouts every 32-bit MAPI
 * library reads. ksqdFCtl.dll loads the library by name and looks up MAPISendMail, __stdcall
 * (WINAPI), exported undecorated.
 */
#ifndef SIMPLEMAPI_H
#define SIMPLEMAPI_H

#include <stddef.h>

#include <windows.h>

#include <mapi.h>

#ifdef __cplusplus
#define SIMPLEMAPI_LAYOUT(c) static_assert(c, #c)
#else
#define SIMPLEMAPI_LAYOUT(c) _Static_assert(c, #c)
#endif
SIMPLEMAPI_LAYOUT(sizeof(MapiFileDesc) == 24);
SIMPLEMAPI_LAYOUT(offsetof(MapiFileDesc, flFlags) == 4);
SIMPLEMAPI_LAYOUT(offsetof(MapiFileDesc, nPosition) == 8);
SIMPLEMAPI_LAYOUT(offsetof(MapiFileDesc, lpszPathName) == 12);
SIMPLEMAPI_LAYOUT(offsetof(MapiFileDesc, lpszFileName) == 16);
SIMPLEMAPI_LAYOUT(offsetof(MapiFileDesc, lpFileType) == 20);

SIMPLEMAPI_LAYOUT(sizeof(MapiRecipDesc) == 24);
SIMPLEMAPI_LAYOUT(offsetof(MapiRecipDesc, ulRecipClass) == 4);
SIMPLEMAPI_LAYOUT(offsetof(MapiRecipDesc, lpszName) == 8);
SIMPLEMAPI_LAYOUT(offsetof(MapiRecipDesc, lpszAddress) == 12);
SIMPLEMAPI_LAYOUT(offsetof(MapiRecipDesc, ulEIDSize) == 16);
SIMPLEMAPI_LAYOUT(offsetof(MapiRecipDesc, lpEntryID) == 20);

SIMPLEMAPI_LAYOUT(sizeof(MapiMessage) == 48);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpszSubject) == 4);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpszNoteText) == 8);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpszMessageType) == 12);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpszDateReceived) == 16);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpszConversationID) == 20);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, flFlags) == 24);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpOriginator) == 28);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, nRecipCount) == 32);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpRecips) == 36);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, nFileCount) == 40);
SIMPLEMAPI_LAYOUT(offsetof(MapiMessage, lpFiles) == 44);
#undef SIMPLEMAPI_LAYOUT

/* nPosition of an attachment with no place in the message text. */
#define SIMPLEMAPI_NO_POSITION ((ULONG)0xFFFFFFFF)

typedef LPMAPISENDMAIL PFN_MAPISendMail;

/* The one list of the entry points the host looks up: X(name, bytes), bytes being the size
 * of the arguments, which __stdcall adds to the name it links by (name@bytes). The host's
 * binding table, the stand-in's export checks and its .def file are all generated from it. */
#define SIMPLEMAPI_ENTRIES(X) X(MAPISendMail, 20)

#endif
