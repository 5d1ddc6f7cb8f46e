// One printer-settings record (DEVMODEA with its driver-private part), owned on the heap.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "support/FixedText.h"

static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmSize) == 36);
static_assert(offsetof(DEVMODEA, dmDriverExtra) == 38);

class DevModeRecord {
public:
    // The public fields alone; a record of that size carries no driver-private data.
    static constexpr std::size_t kPublicSize = sizeof(DEVMODEA);

    // The size a record says it has.
    static std::size_t fullSize(const DEVMODEA& record) { return std::size_t{record.dmSize} + record.dmDriverExtra; }
    // The printer a record belongs to, read within its field.
    static std::string_view deviceName(const DEVMODEA& record) {
        return text::fieldText(reinterpret_cast<const char*>(record.dmDeviceName), sizeof record.dmDeviceName);
    }
    // True when the settings belong to the printer. The record keeps the first
    // CCHDEVICENAME - 1 characters of a longer name, and Windows matches on that part.
    static bool namesPrinter(const DEVMODEA& record, std::string_view printer) {
        constexpr std::size_t kKept = CCHDEVICENAME - 1;
        return deviceName(record).substr(0, kKept) == printer.substr(0, kKept);
    }

    // Replaces the record by a copy of size bytes (zeros when data is null). False when
    // the memory is not to be had: the record is then empty.
    bool assign(const void* data, std::size_t size) {
        bytes_.reset(new (std::nothrow) unsigned char[size]());
        size_ = bytes_ ? size : 0;
        if (bytes_ && data) std::memcpy(bytes_.get(), data, size);
        return bytes_ != nullptr;
    }
    void clear() {
        bytes_.reset();
        size_ = 0;
    }

    // Null for an empty record or one too short to be a DEVMODEA.
    const DEVMODEA* get() const { return size_ >= kPublicSize ? reinterpret_cast<const DEVMODEA*>(bytes_.get()) : nullptr; }
    DEVMODEA* get() { return size_ >= kPublicSize ? reinterpret_cast<DEVMODEA*>(bytes_.get()) : nullptr; }
    const unsigned char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_ = 0;
};
