// The memory-card buttons: open the card, copy its pictures, copy and view them.
#pragma once

#include <windows.h>

#include "core/ActionRecords.h"
#include "core/ResultCode.h"
#include "support/VersionInfo.h"

class Cardloft {
public:
    virtual ~Cardloft() = default;

    ResultCode OpenCLT(HWND window, CLTInfo info);
    ResultCode CopyCLTto(HWND window, CLTInfo info);

private:
    VersionInfo versionInfo_;
};
