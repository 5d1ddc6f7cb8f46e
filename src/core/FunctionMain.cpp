#include "core/FunctionMain.h"

#include "support/Trace.h"

namespace {
constexpr char kDataCtlModule[] = "ksqddctl.dll";
constexpr char kTraceTag[] = "QYDSK";
}  // namespace

FunctionMain::FunctionMain() {
    ClearActionRecords();
    DebugCallOpen(kTraceTag);
    dataCtlEntries_.clear();
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### Initialize");
}

// Freeing a module under the loader lock is unsafe; a host that unloads without releasing
// leaves it loaded, as it leaves the trace log open.
FunctionMain::~FunctionMain() { dataCtlModule_.release(); }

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
    // The release closed the log that construction opened.
    if (phase_ == Phase::Released) DebugCallOpen(kTraceTag);
    MethodTrace trace("FunctionMain::InitFunctionControl");
    if (phase_ == Phase::Started) return rc::Ok;
    ClearActionRecords();
    ResultCode result = LoadDataCtlModule();
    if (result == rc::Ok) result = GetDataCtlFunc();
    if (result == rc::Ok) result = StartDataCtl();
    if (result == rc::Ok) {
        // No printer installed (0xC2108) is no failure of start-up.
        SetInstalledPrinterDrivers();
        SetPPOCRLangTblToDataCtl(window);
    }
    // Start-up runs once until the next release, even when it failed.
    phase_ = Phase::Started;
    return result;
}

ResultCode FunctionMain::StartDataCtl() {
    const int ready = dataCtl<DataCtlFn::InitQDParameter>()();
    if (ready != 0) return rc::Ok;
    FCTL_ERROR("Data-Control Module Initialize Failed. Result=%d", ready);
    return rc::DataCtlNotReady;
}

int FunctionMain::ReleaseFunctionControl(std::int32_t hostValue) {
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() int");
    if (dataCtlEntries_.has(DataCtlFn::ReleaseQDParameter))
        dataCtl<DataCtlFn::ReleaseQDParameter>()(hostValue != 0);
    ClearActionRecords();
    FreeDataCtlModule();
    phase_ = Phase::Released;
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() out");
    return DebugCallClose();
}

ResultCode FunctionMain::LoadDataCtlModule() {
    MethodTrace trace("FunctionMain::LoadDataCtlModule");
    if (dataCtlModule_) return rc::Ok;
    dataCtlModule_ = win::loadModule(kDataCtlModule);
    return dataCtlModule_ ? rc::Ok : rc::DataCtlNotLoaded;
}

ResultCode FunctionMain::GetDataCtlFunc() {
    MethodTrace trace("FunctionMain::GetDataCtlFunc");
    dataCtlEntries_.bindMissing(dataCtlModule_.get());
    return dataCtlEntries_.allRequiredBound() ? rc::Ok : rc::DataCtlEntryMissing;
}

ResultCode FunctionMain::FreeDataCtlModule() {
    MethodTrace trace("FunctionMain::FreeDataCtlModule");
    // Forgetting the addresses with the module keeps a late call from jumping into freed code.
    dataCtlModule_.reset();
    dataCtlEntries_.clear();
    return rc::Ok;
}
