// The one controller behind the three exports: owns the action objects, binds the
// data-control module at start-up and releases it again.
#pragma once

#include <windows.h>

#include <cstdint>

#include <ksqddctl.h>

#include "card/Cardloft.h"
#include "core/DataCtlApi.h"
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
    virtual ~FunctionMain() = default;
    FunctionMain(const FunctionMain&) = delete;
    FunctionMain& operator=(const FunctionMain&) = delete;

    ResultCode InitFunctionControl(HWND window);
    ResultCode DispatchFunction(HWND window, ButtonID buttonId);
    int ReleaseFunctionControl(std::int32_t hostValue);

    enum class Action : int;  // the action family of a button, defined with the dispatch table

private:
    ResultCode LoadDataCtlModule();
    ResultCode GetDataCtlFunc();
    ResultCode FreeDataCtlModule();
    void ClearActionRecords();
    // Start-up: the installed printers to the data-control module; 0xC2108 without any.
    ResultCode SetInstalledPrinterDrivers();
    ResultCode TransferPrtDriversToDataCtl(const char* names, int count, std::int32_t unused);
    static constexpr std::int32_t kPrinterListTag = 0x2000000;  // handed on, never read
    ResultCode RunAction(HWND window, Action action, ButtonID buttonId, const QDBtnItem& item,
                         const CLTParts& parts);

    // Parameter readers: each fills the member record its executor takes.
    ResultCode GetActionParameter(ButtonID buttonId, QDBtnItem item);
    ResultCode GetScanParam(QDBtnItem item);
    ResultCode GetTargetInfo(ButtonID buttonId, QDBtnItem item);
    ResultCode GetCustomScanCorrespondBtnID(ButtonID& buttonId, QDBtnItem item);
    ResultCode GetAppVersion();
    ResultCode GetFaxReceiveInfo(QDBtnItem item);
    ResultCode GetFaxRxViewInfo(QDBtnItem item);
    ResultCode GetFaxAddressInfo(QDBtnItem item);
    ResultCode GetFaxSetupInfo(QDBtnItem item);
    ResultCode GetCLTOpenInfo(CLTParts parts);
    ResultCode GetCLTCopyInfo(QDBtnItem item, CLTParts parts);
    ResultCode GetCLTViewInfo(QDBtnItem item, CLTParts parts);
    ResultCode GetDevSttngRSPInfo(QDBtnItem item);
    ResultCode GetDevSttngQckDialInfo(QDBtnItem item);
    ResultCode GetDevSttngInkLvInfo(QDBtnItem item);
    ResultCode GetDevSttngStatMonInfo(QDBtnItem item);
    ResultCode GetDevSttngLaunchInfo(QDBtnItem item);
    ResultCode GetLaunchUsrGuidInfo(QDBtnItem item);
    ResultCode GetLaunchSupportalInfo(QDBtnItem item);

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
