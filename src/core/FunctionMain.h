// The one controller behind the three exports: owns the action objects, binds the
// data-control module at start-up and releases it again. A start after a release binds
// the module again, as after a fresh load.
#pragma once

#include <windows.h>

#include <cstdint>

#include <ksqddctl.h>

#include "card/Cardloft.h"
#include "core/DataCtlBinding.h"
#include "fax_launch/DeviceSetting.h"
#include "fax_launch/PcFax.h"
#include "model/ActionRecords.h"
#include "model/ButtonId.h"
#include "model/ResultCode.h"
#include "ocr/COCRPageManager.h"
#include "ocr/COCRPaperPort.h"
#include "scan/ScanTo.h"
#include "support/ModuleBinding.h"
#include "support/VersionInfo.h"

class FunctionMain {
public:
    FunctionMain();
    // Runs at unload: leaves the data-control module and the trace log to the release.
    virtual ~FunctionMain();
    FunctionMain(const FunctionMain&) = delete;
    FunctionMain& operator=(const FunctionMain&) = delete;

    ResultCode InitFunctionControl(HWND window);
    ResultCode DispatchFunction(HWND window, ButtonID buttonId);
    int ReleaseFunctionControl(std::int32_t hostValue);
    // Start-up's printer exchange: 0, or NoPrinterDriver, which start-up does not fail on.
    ResultCode SetInstalledPrinterDrivers();

    enum class Action : int;  // the action family of a button, defined with the dispatch table

private:
    ResultCode LoadDataCtlModule();
    ResultCode GetDataCtlFunc();
    // The module's InitQDParameter, which answers non-zero when it is ready.
    ResultCode StartDataCtl();
    ResultCode FreeDataCtlModule();
    // The languages the OmniPage engine of the scan-to-OCR button offers, to the data-control module.
    ResultCode SetPPOCRLangTblToDataCtl(HWND window);
    ResultCode SetOCRLangIDToDataCtl(const OCRLANGTABLE* records, int count, std::int32_t ocrAppId, ButtonID buttonId);
    void ClearActionRecords();
    // Start-up: the installed printers to the data-control module; 0xC2108 without any.
    ResultCode TransferPrtDriversToDataCtl(const char* names, int count, std::int32_t unused);
    static constexpr std::int32_t kPrinterListTag = 0x2000000;  // handed on, never read
    ResultCode RunAction(HWND window, Action action, ButtonID buttonId, const QDBtnItem& item,
                         const CLTParts& parts);

    // Parameter readers: each fills the member record its executor takes.
    ResultCode GetActionParameter(ButtonID buttonId, const QDBtnItem& item);
    ResultCode GetScanParam(const QDBtnItem& item);
    ResultCode GetTargetInfo(ButtonID buttonId, const QDBtnItem& item);
    ResultCode GetCustomScanCorrespondBtnID(ButtonID& buttonId, const QDBtnItem& item);
    ResultCode GetAppVersion();
    ResultCode GetFaxReceiveInfo(const QDBtnItem& item);
    ResultCode GetFaxRxViewInfo(const QDBtnItem& item);
    ResultCode GetFaxAddressInfo(const QDBtnItem& item);
    ResultCode GetFaxSetupInfo(const QDBtnItem& item);
    ResultCode GetCLTOpenInfo(const CLTParts& parts);
    ResultCode GetCLTCopyInfo(const QDBtnItem& item, const CLTParts& parts);
    ResultCode GetCLTViewInfo(const QDBtnItem& item, const CLTParts& parts);
    ResultCode GetDevSttngRSPInfo(const QDBtnItem& item);
    ResultCode GetDevSttngQckDialInfo(const QDBtnItem& item);
    ResultCode GetDevSttngInkLvInfo(const QDBtnItem& item);
    ResultCode GetDevSttngStatMonInfo(const QDBtnItem& item);
    ResultCode GetDevSttngLaunchInfo(const QDBtnItem& item);
    ResultCode GetLaunchUsrGuidInfo(const QDBtnItem& item);
    ResultCode GetLaunchSupportalInfo(const QDBtnItem& item);

    // Executors that belong to the controller itself.
    ResultCode LaunchUsrGuid(HWND window, const char* browserPath, const char* filePath);
    ResultCode LaunchSupportal(HWND window, const char* browserPath, const char* filePath);
    ResultCode LaunchPrintOptionDialog(HWND window, ButtonID buttonId);

    template <DataCtlFn F>
    typename DataCtlPfn<F>::type dataCtl() const {
        return dataCtlEntries_.get<typename DataCtlPfn<F>::type>(F);
    }
    // For the readers: an entry point missing after a failed start answers 0 and leaves the
    // outputs as the caller prepared them.
    template <DataCtlFn F, class... Args>
    int callDataCtl(Args... args) const {
        return dataCtlEntries_.has(F) ? dataCtl<F>()(args...) : 0;
    }

    // Members are built in this order and torn down in reverse.
    ScanTo scanTo_;
    PcFax pcFax_;
    Cardloft cardloft_;
    DeviceSetting deviceSetting_;
    COCRPaperPort ocrPaperPort_;
    COCRPageManager ocrPageManager_;
    VersionInfo versionInfo_;
    win::UniqueModule dataCtlModule_;
    enum class Phase { Loaded, Started, Released };
    Phase phase_ = Phase::Loaded;
    DataCtlEntries dataCtlEntries_{kDataCtlNames, kDataCtlRequired};
    ScanParam scanParam_{};
    TargetInfo targetInfo_{};
    FaxInfo faxInfo_{};
    CLTInfo cltInfo_{};
    DevSttngInfo devSttngInfo_{};
    AppVersion appVersion_{};
    ScanDriver scanDriver_{};
    LaunchInfo launchInfo_{};
    // Non-zero while a press runs: a press that arrives meanwhile (from a message the running
    // one dispatches, or from another thread) is turned away before it touches anything.
    volatile LONG pressRunning_ = 0;
};
