// Every panel button identifier, named once. Families share their high bits and differ in
// one low bit; anything not listed is undefined.
#pragma once

#include <cstdint>

using ButtonID = std::int32_t;

namespace button {

constexpr ButtonID id(std::uint32_t value) { return static_cast<ButtonID>(value); }

// Scan buttons of the panel and of the device's own keys.
inline constexpr ButtonID ScanToImage = id(0x1000001);
inline constexpr ButtonID ScanToOcr = id(0x1000002);
inline constexpr ButtonID ScanToEmail = id(0x1000004);
inline constexpr ButtonID ScanToFile = id(0x1000008);
inline constexpr ButtonID KeyScanToImage = id(0x1000101);
inline constexpr ButtonID KeyScanToOcr = id(0x1000102);
inline constexpr ButtonID KeyScanToEmail = id(0x1000104);
inline constexpr ButtonID KeyScanToFile = id(0x1000108);

// Custom-scan buttons run the action of the identifier their settings name.
inline constexpr ButtonID CustomScan1 = id(0x1100001);
inline constexpr ButtonID CustomScan2 = id(0x1100002);
inline constexpr ButtonID CustomScan3 = id(0x1100004);
inline constexpr ButtonID CustomScan4 = id(0x1100008);
inline constexpr ButtonID CustomScan5 = id(0x1100010);
// Actions a custom-scan button may name besides the scan buttons above.
inline constexpr ButtonID CustomToOcr = id(0x20000);
inline constexpr ButtonID CustomToEmail = id(0x40000);
inline constexpr ButtonID CustomToFile = id(0x80000);

// The five scan-to-print buttons.
inline constexpr ButtonID ScanToPrint1 = id(0x2000001);
inline constexpr ButtonID ScanToPrint2 = id(0x2000002);
inline constexpr ButtonID ScanToPrint3 = id(0x2000004);
inline constexpr ButtonID ScanToPrint4 = id(0x2000008);
inline constexpr ButtonID ScanToPrint5 = id(0x2000010);

inline constexpr ButtonID FaxSend = id(0x4000001);
inline constexpr ButtonID FaxReceive = id(0x4000002);
inline constexpr ButtonID FaxView = id(0x4000004);
inline constexpr ButtonID FaxAddressBook = id(0x4000008);
inline constexpr ButtonID FaxSetup = id(0x4000010);

inline constexpr ButtonID CardOpen = id(0x8000001);
inline constexpr ButtonID CardCopy = id(0x8000002);
inline constexpr ButtonID CardCopyAndView = id(0x8000004);

inline constexpr ButtonID RemoteSetup = id(0x10000001);
inline constexpr ButtonID QuickDial = id(0x10000002);
inline constexpr ButtonID InkLevel = id(0x10000004);
inline constexpr ButtonID StatusMonitor = id(0x10000008);
inline constexpr ButtonID UsersGuide = id(0x10000010);
inline constexpr ButtonID Supportal = id(0x20200001);

// Print options of the five print buttons and of the PC-Fax send button.
inline constexpr ButtonID PrintOptions1 = id(0x82000001);
inline constexpr ButtonID PrintOptions2 = id(0x82000002);
inline constexpr ButtonID PrintOptions3 = id(0x82000004);
inline constexpr ButtonID PrintOptions4 = id(0x82000008);
inline constexpr ButtonID PrintOptions5 = id(0x82000010);
inline constexpr ButtonID FaxPrintOptions = id(0x84000001);

}  // namespace button
