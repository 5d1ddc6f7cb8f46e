// One button press: fetch the button's settings, read them into the action's record and
// run the action, with the host window disabled meanwhile.
#include <algorithm>
#include <iterator>

#include "core/FunctionMain.h"
#include "support/Trace.h"

// The header declares this enum with its int base only, which is enough for RunAction to take it
// by value. A new value needs a row in kRoutes, a text in bannerName or writeBanner, and a case in
// RunAction.
enum class FunctionMain::Action : int {
    Scan, CustomScan, FaxSend, FaxReceive, FaxView, FaxAddressBook, FaxSetup, CardOpen, CardCopy,
    CardCopyAndView, RemoteSetup, QuickDial, InkLevel, StatusMonitor, UsersGuide, Supportal, PrintOptions,
    Undefined,
};

namespace {

using Action = FunctionMain::Action;

struct Route {
    ButtonID button;
    Action action;
};

// Several buttons can share one action. The search takes the first matching row, so a second row
// for the same ID would have no effect.
constexpr Route kRoutes[] = {
    {button::ScanToImage, Action::Scan},        {button::ScanToOcr, Action::Scan},
    {button::ScanToEmail, Action::Scan},        {button::ScanToFile, Action::Scan},
    {button::KeyScanToImage, Action::Scan},     {button::KeyScanToOcr, Action::Scan},
    {button::KeyScanToEmail, Action::Scan},     {button::KeyScanToFile, Action::Scan},
    {button::ScanToPrint1, Action::Scan},       {button::ScanToPrint2, Action::Scan},
    {button::ScanToPrint3, Action::Scan},       {button::ScanToPrint4, Action::Scan},
    {button::ScanToPrint5, Action::Scan},       {button::CustomScan1, Action::CustomScan},
    {button::CustomScan2, Action::CustomScan},  {button::CustomScan3, Action::CustomScan},
    {button::CustomScan4, Action::CustomScan},  {button::CustomScan5, Action::CustomScan},
    {button::FaxSend, Action::FaxSend},         {button::FaxReceive, Action::FaxReceive},
    {button::FaxView, Action::FaxView},         {button::FaxAddressBook, Action::FaxAddressBook},
    {button::FaxSetup, Action::FaxSetup},       {button::CardOpen, Action::CardOpen},
    {button::CardCopy, Action::CardCopy},       {button::CardCopyAndView, Action::CardCopyAndView},
    {button::RemoteSetup, Action::RemoteSetup}, {button::QuickDial, Action::QuickDial},
    {button::InkLevel, Action::InkLevel},       {button::StatusMonitor, Action::StatusMonitor},
    {button::UsersGuide, Action::UsersGuide},   {button::Supportal, Action::Supportal},
    {button::PrintOptions1, Action::PrintOptions}, {button::PrintOptions2, Action::PrintOptions},
    {button::PrintOptions3, Action::PrintOptions}, {button::PrintOptions4, Action::PrintOptions},
    {button::PrintOptions5, Action::PrintOptions}, {button::FaxPrintOptions, Action::PrintOptions},
};

// An ID without a row is not an error here: it becomes Action::Undefined, and RunAction later
// turns that into rc::NoEntry.
Action routeOf(ButtonID buttonId) {
    auto route = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                              [&](const Route& r) { return r.button == buttonId; });
    return route == std::end(kRoutes) ? Action::Undefined : route->action;
}

// Returns null for the two actions whose text writeBanner words itself. The switch has no default
// label, so a compiler with switch warnings on can point out a new action that lacks a name.
const char* bannerName(Action action) {
    switch (action) {
        case Action::Scan:
        case Action::CustomScan:
        case Action::FaxSend: return "Scanning";
        case Action::FaxReceive: return "PC-Fax Receive";
        case Action::FaxView: return "PC-Fax View";
        case Action::FaxAddressBook: return "PC-Fax Address Launch";
        case Action::FaxSetup: return "PC-Fax Setup Launch";
        case Action::CardOpen: return "CardloftCenter Open";
        case Action::CardCopy: return "CardloftCenter Copy";
        case Action::CardCopyAndView: return "CardloftCenter Copy and View";
        case Action::RemoteSetup: return "RemoteSetup Launch";
        case Action::QuickDial: return "QuickDial Launch";
        case Action::InkLevel: return "InkLevel Launch";
        case Action::StatusMonitor: return "StatusMonitor Launch";
        case Action::UsersGuide: return "User'sGuide Launch";
        case Action::Supportal: return "Supportal Launch";
        case Action::PrintOptions:
        case Action::Undefined: break;
    }
    return nullptr;
}

// PrintOptions and Undefined must be sorted out first, because bannerName answers null for them
// and null must not reach the %s below.
void writeBanner(Action action) {
    if (action == Action::PrintOptions)
        DebugCallTrace(TraceLevel::Trace, "Print Option Dialog Launch Action Start");
    else if (action == Action::Undefined)
        DebugCallTrace(TraceLevel::Trace, "Undefined Button ID is passed");
    else
        DebugCallTrace(TraceLevel::Trace,
                       "###########################  %s Action Start  ###########################",
                       bannerName(action));
}

// Re-enables the host window on every way out of the action.
class DisabledWindow {
public:
    explicit DisabledWindow(HWND window) : window_(window) { EnableWindow(window_, FALSE); }
    // In DispatchFunction this object is built after the PressHold and so destroyed before it: the
    // window is enabled again while a further press is still refused.
    ~DisabledWindow() { EnableWindow(window_, TRUE); }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

private:
    HWND window_;
};

// Holds the one press of the library for as long as it runs.
class PressHold {
public:
    explicit PressHold(volatile LONG& running) : running_(running) {
        // The exchange returns the old value and writes 1 only over 0, in one atomic step. The
        // first press finds 0 and holds; one arriving meanwhile finds 1, changes nothing and gets
        // held_ false. This also stops a nested press on the same thread, which a recursive lock
        // would let in.
        held_ = InterlockedCompareExchange(&running_, 1, 0) == 0;
    }
    ~PressHold() {
        // Only the press that set the flag may clear it; a refused press doing so would admit a
        // third one while the first still runs.
        if (held_) InterlockedExchange(&running_, 0);
    }
    PressHold(const PressHold&) = delete;
    PressHold& operator=(const PressHold&) = delete;
    bool held() const { return held_; }

private:
    volatile LONG& running_;
    bool held_;
};

// The reader has already run when this is entered, since its result is an argument. The executor
// comes as a lambda so that it starts only after rc::Ok; any other code is returned unchanged. The
// lambdas may capture by reference because they are called before this returns.
template <class Executor>
ResultCode readThenRun(ResultCode readResult, Executor executor) {
    return readResult != rc::Ok ? readResult : executor();
}

}  // namespace

// Takes the press, disables the window, empties the records, fetches the button's settings from
// the data-control module, then routes the ID and runs the action. The result is the action's own
// code, or rc::PressRunning when refused.
ResultCode FunctionMain::DispatchFunction(HWND window, ButtonID buttonId) {
    MethodTrace trace("FunctionMain::DispatchFunction");
    FCTL_DETAIL("Window Handle = %d, ButtonID == %d", static_cast<int>(reinterpret_cast<std::intptr_t>(window)),
                buttonId);
    // Must stay ahead of everything that changes state. A refused press leaves before
    // DisabledWindow exists, so it neither enables the window under the running press nor clears
    // the records that press is using.
    const PressHold press(pressRunning_);
    if (!press.held()) {
        FCTL_ERROR("ButtonID == %d refused: another press is running.", buttonId);
        return rc::PressRunning;
    }
    // Zeroed because the module's entry points may be missing after a failed start; the readers
    // then work on empty settings.
    QDBtnItem item{};
    CLTParts parts{};
    DisabledWindow disabled(window);
    // The readers set just some fields of their records and count on the rest being zero, so the
    // previous press must be wiped first.
    ClearActionRecords();
    // Asked for every identifier, the undefined ones included.
    if (dataCtlEntries_.has(DataCtlFn::SetFunction) && dataCtlEntries_.has(DataCtlFn::GetQDBtnItem)) {
        // GetQDBtnItem receives no ID, so SetFunction has to name the button before it.
        dataCtl<DataCtlFn::SetFunction>()(buttonId);
        dataCtl<DataCtlFn::GetQDBtnItem>()(&item);
    }
    if (dataCtlEntries_.has(DataCtlFn::GetQDBtnItemCLT_Parts)) dataCtl<DataCtlFn::GetQDBtnItemCLT_Parts>()(&parts);

    // Routing comes before the custom-scan call, which takes buttonId by reference and may change
    // it. The action stays CustomScan, while GetActionParameter sees the ID as that call left it.
    Action action = routeOf(buttonId);
    if (action == Action::CustomScan) GetCustomScanCorrespondBtnID(buttonId, item);
    writeBanner(action);
    return RunAction(window, action, buttonId, item, parts);
}

// Each case first fills the member record its executor takes and runs the executor only if that
// worked. The reader and the executor of a case must therefore agree on the record.
ResultCode FunctionMain::RunAction(HWND window, Action action, ButtonID buttonId, const QDBtnItem& item,
                                   const CLTParts& parts) {
    switch (action) {
        case Action::Scan:
        case Action::CustomScan:
        case Action::FaxSend: {
            // Two reads are needed here, so the chain is written out: GetAppVersion is skipped
            // once GetActionParameter fails, and the first failure is what the caller gets.
            ResultCode result = GetActionParameter(buttonId, item);
            if (result == rc::Ok) result = GetAppVersion();
            if (result != rc::Ok) return result;
            if (action == Action::FaxSend)
                return pcFax_.FaxSend(window, scanParam_, appVersion_, targetInfo_, scanDriver_);
            return scanTo_.StartScanTo(window, scanParam_, appVersion_, targetInfo_, scanDriver_);
        }
        case Action::FaxReceive:
            return readThenRun(GetFaxReceiveInfo(item), [&] { return pcFax_.FaxReceive(window, faxInfo_); });
        case Action::FaxView:
            return readThenRun(GetFaxRxViewInfo(item), [&] { return pcFax_.FaxView(window, faxInfo_); });
        case Action::FaxAddressBook:
            return readThenRun(GetFaxAddressInfo(item), [&] { return pcFax_.FaxAddressBook(faxInfo_); });
        case Action::FaxSetup:
            return readThenRun(GetFaxSetupInfo(item), [&] { return pcFax_.FaxSetUp(faxInfo_); });
        case Action::CardOpen:
            return readThenRun(GetCLTOpenInfo(parts), [&] { return cardloft_.OpenCLT(window, cltInfo_); });
        case Action::CardCopy:
            return readThenRun(GetCLTCopyInfo(item, parts), [&] { return cardloft_.CopyCLTto(window, cltInfo_); });
        case Action::CardCopyAndView:
            // The executor is the same as for CardCopy; what differs is the record, where
            // GetCLTViewInfo adds the viewer and sets ViewAfterCopy.
            return readThenRun(GetCLTViewInfo(item, parts), [&] { return cardloft_.CopyCLTto(window, cltInfo_); });
        case Action::RemoteSetup:
            // Remote setup, quick dial and ink level share LaunchTool and devSttngInfo_, so the
            // reader alone decides which tool is started.
            return readThenRun(GetDevSttngRSPInfo(item),
                               [&] { return deviceSetting_.LaunchTool(window, devSttngInfo_); });
        case Action::QuickDial:
            return readThenRun(GetDevSttngQckDialInfo(item),
                               [&] { return deviceSetting_.LaunchTool(window, devSttngInfo_); });
        case Action::InkLevel:
            return readThenRun(GetDevSttngInkLvInfo(item),
                               [&] { return deviceSetting_.LaunchTool(window, devSttngInfo_); });
        case Action::StatusMonitor:
            return readThenRun(GetDevSttngStatMonInfo(item),
                               [&] { return deviceSetting_.LaunchStatusMonitor(window, devSttngInfo_); });
        case Action::UsersGuide:
            return readThenRun(GetLaunchUsrGuidInfo(item), [&] {
                return LaunchUsrGuid(window, launchInfo_.BrowserPath, launchInfo_.FilePath);
            });
        case Action::Supportal:
            return readThenRun(GetLaunchSupportalInfo(item), [&] {
                return LaunchSupportal(window, launchInfo_.BrowserPath, launchInfo_.FilePath);
            });
        // Has no reader: the dialog is given the button ID itself.
        case Action::PrintOptions: return LaunchPrintOptionDialog(window, buttonId);
        case Action::Undefined: break;
    }
    return rc::NoEntry;
}
