// Adapter of PageManager's OCR library.
#pragma once

class COCRPageManager {
public:
    virtual ~COCRPageManager() = default;
};
