// Every result code the library returns, named once. 0 is success; outside modules'
// status values pass through unchanged and are not listed here.
#pragma once

#include <cstdint>

using ResultCode = std::int32_t;

namespace rc {
inline constexpr ResultCode Ok = 0;
inline constexpr ResultCode DataCtlNotLoaded = 0x230E;      // ksqddctl.dll cannot be loaded
inline constexpr ResultCode DataCtlEntryMissing = 0x230F;   // a required entry point is missing
inline constexpr ResultCode OutOfMemory = 0x3150C;          // memory not available
inline constexpr ResultCode LibraryNotLoaded = 0x32305;     // an outside library cannot be loaded
inline constexpr ResultCode NoEntry = 0x31C0E;              // identifier or type with no entry
inline constexpr ResultCode NoPrinterDriver = 0xC2108;      // no printer driver installed
inline constexpr ResultCode NoCardViewer = 0x401201;        // no card-photo viewer installed
}  // namespace rc
