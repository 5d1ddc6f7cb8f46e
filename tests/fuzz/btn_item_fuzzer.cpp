// A button's settings record filled with arbitrary bytes, so text fields come full and
// without their NUL, read through the helpers the parameter readers use.
#include <ksqddctl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "card/StorageName.h"
#include "model/ActionRecords.h"
#include "model/ParameterTables.h"
#include "support/FixedText.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Taking the array by reference makes N the declared size, so the search for the NUL stays inside
// the field.
template <std::size_t N>
void requireTerminated(const char (&field)[N]) {
    require(std::memchr(field, '\0', N) != nullptr);
}

template <std::size_t N>
void readTraced(const char (&field)[N]) {
    // The field itself may have no NUL, so strlen runs on the terminated copy. Its length must
    // match what fieldText finds within the N bytes of the original.
    const auto copy = text::terminated(field);
    require(std::strlen(copy.data()) == text::fieldText(field, N).size());
}

// The input repeated over the whole record: short inputs already give full fields.
QDBtnItem itemFrom(const std::uint8_t* data, std::size_t size) {
    QDBtnItem item;
    auto* bytes = reinterpret_cast<unsigned char*>(&item);
    // An empty input fills the record with 'Q', which avoids a modulus by zero and still gives
    // text fields without a NUL.
    for (std::size_t i = 0; i < sizeof item; ++i) bytes[i] = size ? data[i % size] : 'Q';
    return item;
}

void readScanAndTarget(const QDBtnItem& item) {
    ScanDriver driver;
    text::copyField(driver.Name, item.FileNameFormat);  // a 260-byte answer into 257 bytes
    requireTerminated(driver.Name);
    const PaperSize paper = paperSizeOf(item.PaperSizeID);
    // Holds for arbitrary IDs, so an ID the lookup does not know must come back unchanged too.
    require(paper.PaperSizeID == item.PaperSizeID);
    colorSettingOf(item.ColorType);

    TargetInfo target{};
    target.TargetType = targetTypeOf(item.CorrespondBtnID);
    text::copyField(target.Extern, extensionOf(item.FileType));
    requireTerminated(target.Extern);
    text::copyField(target.FileNameFormat, item.SaveAsFileNameFormat);
    text::copyField(target.FinalFolderPath, item.SaveAsFolderPath);
    text::copyField(target.OCRAppFullPath, item.OCRAppFullPath1);
    text::copyField(target.PrtDriverName, item.PrtDriverName);
    // Compares the whole field, including bytes after a NUL. The copy must therefore be raw: one
    // that stopped at the NUL or forced a terminator would fail here.
    require(std::memcmp(target.PrtDriverName, item.PrtDriverName, sizeof target.PrtDriverName) == 0);
    // These copies can be full and unterminated like their sources, so they are read through
    // readTraced and not held to requireTerminated.
    readTraced(target.FileNameFormat);
    readTraced(target.FinalFolderPath);
    readTraced(target.PrtDriverName);
}

void readCard(const QDBtnItem& item) {
    CLTInfo info{};
    text::copyField(info.StorageDeviceName, item.SaveAsFileNameFormat);
    // The device name may fill its field without a NUL, yet both parts split from it must be
    // terminated.
    card::splitStorageDeviceName(info.StorageDeviceName, info.VenderName, info.DeviceName);
    requireTerminated(info.VenderName);
    requireTerminated(info.DeviceName);
    text::copyField(info.DestinationFolder, item.CLTDestFolder);
    readTraced(info.StorageDeviceName);
    readTraced(info.DestinationFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QDBtnItem item = itemFrom(data, size);
    readScanAndTarget(item);
    readCard(item);
    // These fields are read straight from the record, with no copyField in between.
    readTraced(item.LaunchPath);
    readTraced(item.LaunchCmdLine);
    readTraced(item.FaxImageFolder);
    return 0;
}
