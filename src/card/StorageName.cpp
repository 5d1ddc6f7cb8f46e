/*
 * Cuts a card drive's storage-device name at its blanks into a vendor and a device field.
 */
#include "card/StorageName.h"

#include <string_view>

#include "support/FixedText.h"

namespace card {

int splitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                           char (&deviceName)[kNameLen]) {
    const std::string_view name = text::fieldText(storageDeviceName, kNameLen);
    if (name.empty()) return 0;
    const std::size_t firstBlank = name.find(' ');
    // Without a blank, firstBlank is npos and substr clips it to the length, so the whole name
    // becomes the vendor.
    text::copyField(venderName, name.substr(0, firstBlank));
    std::string_view device;
    if (firstBlank != std::string_view::npos) {
        device = name.substr(firstBlank + 1);
        device = device.substr(0, device.find(' '));
    }
    text::copyField(deviceName, device);
    return 1;
}

}  // namespace card
