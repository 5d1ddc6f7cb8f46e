// Date-field padding, digit keeping, the date stamp and the name builder on arbitrary
// texts and buffer sizes. Every buffer is allocated at its stated size, so ASan sees any
// write past it; every result must hold its NUL within that size.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/ActionRecords.h"
#include "files/DateOrderRules.h"
#include "files/FileNames.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool terminatedWithin(const char* buffer, std::size_t size) { return std::memchr(buffer, '\0', size) != nullptr; }

bool onlyDigits(const char* text) {
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// The text in a buffer of exactly its own length, without a NUL of its own.
std::unique_ptr<char[]> unterminated(const std::string& text) {
    auto buffer = std::make_unique<char[]>(text.size());
    std::memcpy(buffer.get(), text.data(), text.size());
    return buffer;
}

void padAndKeep(const std::string& date) {
    if (date.empty()) return;
    const int length = static_cast<int>(date.size());
    auto padded = unterminated(date);
    file_names::PadDateFields(padded.get(), length);
    require(terminatedWithin(padded.get(), date.size()));
    file_names::KeepDigits(padded.get(), length);
    require(terminatedWithin(padded.get(), date.size()) && onlyDigits(padded.get()));
    auto kept = unterminated(date);
    file_names::KeepDigits(kept.get(), length);
    require(terminatedWithin(kept.get(), date.size()) && onlyDigits(kept.get()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string date = input.ConsumeRandomLengthString(2 * file_names::kDateTextLen);
    const std::string format = input.ConsumeRandomLengthString(2 * kPathLen);
    const std::string extension = input.ConsumeRandomLengthString(kPathLen);
    const int stampSize = input.ConsumeIntegralInRange<int>(0, 2 * file_names::kDateTextLen);
    const std::size_t nameSize = input.ConsumeIntegralInRange<std::size_t>(1, 2 * kPathLen);
    const int counter = input.ConsumeIntegralInRange<int>(-2, 200000);

    padAndKeep(date);

    auto stamp = std::make_unique<char[]>(stampSize > 0 ? static_cast<std::size_t>(stampSize) : 1);
    if (stampSize == 0) stamp[0] = '\0';
    file_names::DateStampFromShortDate(stamp.get(), stampSize, date.c_str());
    require(onlyDigits(stamp.get()));
    if (stampSize > 0) require(terminatedWithin(stamp.get(), static_cast<std::size_t>(stampSize)));

    auto name = std::make_unique<char[]>(nameSize);
    file_names::MakeFileName(name.get(), nameSize, format.c_str(), stampSize ? stamp.get() : nullptr, counter,
                             extension.c_str());
    require(terminatedWithin(name.get(), nameSize));

    // The name through the in-place path edits of a 520-byte path buffer.
    char path[kPathLen];
    std::strncpy(path, name.get(), sizeof path - 1);
    path[sizeof path - 1] = '\0';
    file_names::AddBackslash(path, sizeof path);
    file_names::GetParentFolder(path, sizeof path, path);
    require(terminatedWithin(path, sizeof path));

    char yearMonth[date_order::kYearMonthLen];
    date_order::FormatYearMonth(yearMonth, sizeof yearMonth, counter, counter % 100, format.c_str());
    require(terminatedWithin(yearMonth, sizeof yearMonth));
    return 0;
}
