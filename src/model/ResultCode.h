// Every result code the library returns, named once. 0 is success; outside modules'
// status values pass through unchanged and are not listed here.
#pragma once

#include <cstdint>

using ResultCode = std::int32_t;

namespace rc {
inline constexpr ResultCode Ok = 0;
inline constexpr ResultCode DataCtlNotLoaded = 0x230E;      // ksqddctl.dll cannot be loaded
inline constexpr ResultCode DataCtlEntryMissing = 0x230F;   // a required entry point is missing
inline constexpr ResultCode DataCtlNotReady = 0x2310;       // its InitQDParameter answered 0
inline constexpr ResultCode OutOfMemory = 0x3150C;          // memory not available
inline constexpr ResultCode LibraryNotLoaded = 0x32305;     // an outside library cannot be loaded
inline constexpr ResultCode NoEntry = 0x31C0E;              // identifier or type with no entry
inline constexpr ResultCode PressRunning = 0x31C0F;         // another press of the library is running: nothing done
inline constexpr ResultCode NoPrinterDriver = 0xC2108;      // no printer driver installed
inline constexpr ResultCode NoCardViewer = 0x401201;        // no card-photo viewer installed, or it cannot be started
inline constexpr ResultCode FaxAppLaunchFailed = 0xC0121;       // a PC-Fax program cannot be started
inline constexpr ResultCode FaxViewerLaunchFailed = 0xC011F;    // the fax viewer (PageManager or PaperPort) is missing or could not be reached
inline constexpr ResultCode DeviceToolLaunchFailed = 0x802001;  // the shell refused a device tool
inline constexpr ResultCode UsersGuideLaunchFailed = 0x8000101; // the shell refused the user's guide
inline constexpr ResultCode SupportalLaunchFailed = 0x8000102;  // the shell refused the support pages
inline constexpr ResultCode FolderNotFound = 0x30314;         // a folder path does not exist
inline constexpr ResultCode FolderNotCreated = 0x30315;       // a folder cannot be created
inline constexpr ResultCode FileNamesExhausted = 0x3031E;     // no free destination file name is left
inline constexpr ResultCode TempPathTooLong = 0x30316;        // the scan's temporary paths would pass MAX_PATH
inline constexpr ResultCode OpenFolderFailed = 0x31C46;       // the shell refused to open a folder
inline constexpr ResultCode PathIsNotFolder = 0x400F05;       // a folder path names a file
inline constexpr ResultCode ImagingOutOfMemory = 0x3150D;    // the imaging layer ran out of memory
inline constexpr ResultCode ImagingWriteFailed = 0x201624;    // the imaging layer could not write a file
inline constexpr ResultCode ImagingOpenFailed = 0x201725;     // the imaging layer could not open a file
inline constexpr ResultCode ImagingFailed = 0x201722;         // any other load or save failure
inline constexpr ResultCode LibraryEntryMissing = 0x32306;   // an outside library lacks a required entry point
inline constexpr ResultCode OcrEngineMissing = 0x31109;      // no OCR engine path, or the engine lacks a step
inline constexpr ResultCode OcrEngineUnavailable = 0x3112E;  // the OCR engine refused to be used or initialised
inline constexpr ResultCode OcrRecognizeFailed = 0x30130;    // the OCR engine did not recognise the images
inline constexpr ResultCode OcrAppUnknown = 0x30032;         // no OCR engine of that identifier
inline constexpr ResultCode OcrProgramNotStarted = 0x3112D;  // the OCR program could not be started
inline constexpr ResultCode OcrLibraryEntryMissing = 0x31128; // PageManager's OCR library lacks an entry point
inline constexpr ResultCode OcrInitFailed = 0x3012F;         // PageManager's OCR library did not get ready
inline constexpr ResultCode OcrSaveFailed = 0x31631;         // PageManager's OCR library did not write the document
inline constexpr ResultCode ScanModuleNoStatus = 0x30019;    // the scan module refused a step but reported status 0
inline constexpr ResultCode MailHandOverFailed = 0x3020A;   // the mail program did not start or the MAPI send failed
inline constexpr ResultCode NoImageScanned = 0x30018;       // the scan module scanned no image
inline constexpr ResultCode ScannedListMismatch = 0x3001A;  // the scan module named fewer files than it counted
inline constexpr ResultCode OutputNotWritten = 0x30302;     // the converted output could not be finished
inline constexpr ResultCode PdfPageFailed = 0x30320;        // the PDF writer refused a page
inline constexpr ResultCode PdfOpenFailed = 0x3171F;        // the PDF writer could not create the PDF
inline constexpr ResultCode ScanNotDelivered = 0x31603;     // the output could not be handed to the viewer or mailer
inline constexpr ResultCode ViewerLaunchFailed = 0x430102;  // the viewer application could not be started
inline constexpr ResultCode FaxDriverMissing = 0xC2209;    // the PC-Fax send button found no fax driver
inline constexpr ResultCode SearchEntryMissing = 0x40231B;  // the storage search module lacks its entry point
inline constexpr ResultCode NoCardDrivePath = 0x401D1A;     // the storage search found no drive path
inline constexpr ResultCode NoCardInSlot = 0x401D02;        // the card drive's volume cannot be queried
inline constexpr ResultCode CardNotReadable = 0x401D0A;     // the card may not be read
inline constexpr ResultCode NoCardFiles = 0x401E12;         // no file of the chosen types on the card
inline constexpr ResultCode CopyFolderNotMade = 0x400E0C;   // the copy's destination folder cannot be created
inline constexpr ResultCode CopyFolderRefused = 0x400E07;   // the copy's destination folder cannot be used
inline constexpr ResultCode CopyFolderNotWritable = 0x400E0E;  // the copy's destination folder refuses files
inline constexpr ResultCode ViewFolderUnusable = 0x401008;  // copy and view: the destination cannot take the copy
inline constexpr ResultCode CardFileTimeUnread = 0x401016;  // a card file's times cannot be read
inline constexpr ResultCode CardCopyFailed = 0x401011;      // the shell copy of the card files failed
inline constexpr ResultCode StartDocThreadFailed = 0xC1810; // the print document's worker did not run or end cleanly
inline constexpr ResultCode StartDocFailed = 0xC1803;       // the spooler refused to start the print document
inline constexpr ResultCode PrintJobNotEnded = 0xC1804;     // the spooler did not end the print job well
inline constexpr ResultCode PageImageNotOpened = 0xC170E;   // a page image to print cannot be opened
inline constexpr ResultCode PageHeaderNotRead = 0xC170D;    // a page image's header cannot be read
inline constexpr ResultCode HeaderReadFailed = 0xC1715;     // reading the 40-byte bitmap header failed
inline constexpr ResultCode PageSizeFailed = 0xC180C;       // a page's printed size cannot be computed
inline constexpr ResultCode PrintSizeFailed = 0xC1816;      // the size arithmetic found no printable size
inline constexpr ResultCode PageNotLoaded = 0x201723;       // a page image to print cannot be loaded
inline constexpr ResultCode PageNotPrinted = 0xC180B;       // the page was not started or not drawn
inline constexpr ResultCode PrintSetupCancelled = 0xC000F;  // the Print Setup dialog was cancelled or failed
}  // namespace rc
