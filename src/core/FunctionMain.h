// The one controller behind the three exports: owns the action objects, binds the
// data-control module at start-up and releases it again.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/ActionRecords.h"
#include "core/DataCtlApi.h"
#include "core/ResultCode.h"
#include "support/ModuleBinding.h"
#include "support/VersionInfo.h"

class FunctionMain {
public:
    FunctionMain();
    virtual ~FunctionMain() = default;
    FunctionMain(const FunctionMain&) = delete;
    FunctionMain& operator=(const FunctionMain&) = delete;

    ResultCode InitFunctionControl(HWND window);
    ResultCode DispatchFunction(HWND window, std::int32_t buttonId);
    int ReleaseFunctionControl(std::int32_t hostValue);

private:
    ResultCode LoadDataCtlModule();
    ResultCode GetDataCtlFunc();
    ResultCode FreeDataCtlModule();
    void ClearActionRecords();

    template <DataCtlFn F>
    typename DataCtlPfn<F>::type dataCtl() const {
        return dataCtlEntries_.get<typename DataCtlPfn<F>::type>(F);
    }

    VersionInfo versionInfo_;
    win::UniqueModule dataCtlModule_;
    std::int32_t initialized_ = 0;
    win::EntryTable<DataCtlFn, kDataCtlNames.size()> dataCtlEntries_{kDataCtlNames};
    ScanParam scanParam_{};
    TargetInfo targetInfo_{};
    FaxInfo faxInfo_{};
    CLTInfo cltInfo_{};
    DevSttngInfo devSttngInfo_{};
    AppVersion appVersion_{};
    ScanDriver scanDriver_{};
    LaunchInfo launchInfo_{};
};
