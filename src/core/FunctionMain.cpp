#include "core/FunctionMain.h"

#include "support/Trace.h"

namespace {
constexpr char kDataCtlModule[] = "ksqddctl.dll";
constexpr char kTraceTag[] = "QYDSK";
}  // namespace

FunctionMain::FunctionMain() {
    ClearActionRecords();
    DebugCallOpen(kTraceTag);
    dataCtlModule_.reset();
    initialized_ = 0;
    dataCtlEntries_.clear();
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### Initialize");
}

void FunctionMain::ClearActionRecords() {
    scanParam_ = {};
    targetInfo_ = {};
    faxInfo_ = {};
    cltInfo_ = {};
    devSttngInfo_ = {};
    appVersion_ = {};
    scanDriver_ = {};
}

ResultCode FunctionMain::InitFunctionControl(HWND window) {
    MethodTrace trace("FunctionMain::InitFunctionControl");
    if (initialized_) return rc::Ok;
    ClearActionRecords();
    ResultCode result = LoadDataCtlModule();
    if (result == rc::Ok) result = GetDataCtlFunc();
    if (result == rc::Ok) {
        dataCtl<DataCtlFn::InitQDParameter>()();
        // No printer installed (0xC2108) is no failure of start-up.
        SetInstalledPrinterDrivers();
    }
    // Start-up runs once per load, even when it failed.
    initialized_ = 1;
    return result;
}

int FunctionMain::ReleaseFunctionControl(std::int32_t hostValue) {
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() int");
    if (dataCtlEntries_.has(DataCtlFn::ReleaseQDParameter))
        dataCtl<DataCtlFn::ReleaseQDParameter>()(hostValue != 0);
    ClearActionRecords();
    FreeDataCtlModule();
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() out");
    return DebugCallClose();
}

ResultCode FunctionMain::LoadDataCtlModule() {
    MethodTrace trace("FunctionMain::LoadDataCtlModule");
    if (dataCtlModule_) return rc::Ok;
    HMODULE module = LoadLibraryA(kDataCtlModule);
    if (module == INVALID_HANDLE_VALUE) module = nullptr;
    dataCtlModule_.reset(module);
    return dataCtlModule_ ? rc::Ok : rc::DataCtlNotLoaded;
}

ResultCode FunctionMain::GetDataCtlFunc() {
    MethodTrace trace("FunctionMain::GetDataCtlFunc");
    dataCtlEntries_.bindMissing(dataCtlModule_.get());
    return dataCtlEntries_.allBoundExcept(kDataCtlOptional) ? rc::Ok : rc::DataCtlEntryMissing;
}

ResultCode FunctionMain::FreeDataCtlModule() {
    MethodTrace trace("FunctionMain::FreeDataCtlModule");
    // Forgetting the addresses with the module keeps a late call from jumping into freed code.
    dataCtlModule_.reset();
    dataCtlEntries_.clear();
    return rc::Ok;
}
