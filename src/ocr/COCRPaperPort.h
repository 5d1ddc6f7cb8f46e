// Adapter of the OmniPage OCR engine.
#pragma once

class COCRPaperPort {
public:
    virtual ~COCRPaperPort() = default;
};
