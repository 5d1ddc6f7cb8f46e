// The Simple MAPI records and MAPISendMail as a 32-bit MAPI library expects them, pinned so
// the caller and the stand-in library agree with every real one.
#pragma once

#include <windows.h>

#include <mapi.h>

#include <cstddef>

static_assert(sizeof(MapiFileDesc) == 24);
static_assert(offsetof(MapiFileDesc, nPosition) == 8);
static_assert(offsetof(MapiFileDesc, lpszPathName) == 12);
static_assert(offsetof(MapiFileDesc, lpszFileName) == 16);
static_assert(offsetof(MapiFileDesc, lpFileType) == 20);

static_assert(sizeof(MapiRecipDesc) == 24);
static_assert(offsetof(MapiRecipDesc, ulRecipClass) == 4);
static_assert(offsetof(MapiRecipDesc, lpszName) == 8);
static_assert(offsetof(MapiRecipDesc, lpszAddress) == 12);
static_assert(offsetof(MapiRecipDesc, ulEIDSize) == 16);
static_assert(offsetof(MapiRecipDesc, lpEntryID) == 20);

static_assert(sizeof(MapiMessage) == 48);
static_assert(offsetof(MapiMessage, lpszSubject) == 4);
static_assert(offsetof(MapiMessage, lpszNoteText) == 8);
static_assert(offsetof(MapiMessage, lpszMessageType) == 12);
static_assert(offsetof(MapiMessage, lpszDateReceived) == 16);
static_assert(offsetof(MapiMessage, lpszConversationID) == 20);
static_assert(offsetof(MapiMessage, flFlags) == 24);
static_assert(offsetof(MapiMessage, lpOriginator) == 28);
static_assert(offsetof(MapiMessage, nRecipCount) == 32);
static_assert(offsetof(MapiMessage, lpRecips) == 36);
static_assert(offsetof(MapiMessage, nFileCount) == 40);
static_assert(offsetof(MapiMessage, lpFiles) == 44);

// No position in the message body for an attachment.
inline constexpr ULONG kMapiNoPosition = 0xFFFFFFFF;
