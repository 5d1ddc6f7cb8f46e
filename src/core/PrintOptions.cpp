// The print-options buttons, an executor of the controller itself: Print Setup on the printer
// of the button they belong to.
#include <algorithm>
#include <iterator>

#include "core/FunctionMain.h"
#include "model/ParameterTables.h"
#include "support/FixedText.h"

namespace {

struct EditedButton {
    ButtonID options;
    ButtonID edited;
};

constexpr EditedButton kEditedButtons[] = {
    {button::PrintOptions1, button::ScanToPrint1}, {button::PrintOptions2, button::ScanToPrint2},
    {button::PrintOptions3, button::ScanToPrint3}, {button::PrintOptions4, button::ScanToPrint4},
    {button::PrintOptions5, button::ScanToPrint5}, {button::FaxPrintOptions, button::FaxSend},
};

// 0 for an identifier that edits no button; its target type is 0 then.
ButtonID editedButtonOf(ButtonID options) {
    auto row = std::find_if(std::begin(kEditedButtons), std::end(kEditedButtons),
                            [&](const EditedButton& r) { return r.options == options; });
    return row == std::end(kEditedButtons) ? 0 : row->edited;
}

}  // namespace

ResultCode FunctionMain::LaunchPrintOptionDialog(HWND window, ButtonID buttonId) {
    const ButtonID edited = editedButtonOf(buttonId);
    QDBtnItem item{};
    if (dataCtlEntries_.has(DataCtlFn::SetFunction) && dataCtlEntries_.has(DataCtlFn::GetQDBtnItem)) {
        dataCtl<DataCtlFn::SetFunction>()(edited);
        dataCtl<DataCtlFn::GetQDBtnItem>()(&item);
    }
    char printerName[kNameLen];
    text::copyField(printerName, text::fieldText(item.PrtDriverName, sizeof item.PrtDriverName));
    const std::int32_t targetType = targetTypeOf(edited);
    if (targetType <= 0) return rc::Ok;
    // The PC-Fax send prints through the fax's own scan-to driver, which keeps its settings.
    ScanTo& owner = targetType == target::FaxSend ? pcFax_.SendScanTo() : scanTo_;
    owner.ShowPrintOptions(window, printerName, targetType);
    // Also after a cancel, with the name unchanged.
    if (dataCtlEntries_.has(DataCtlFn::SetQDBtnItem_Str)) {
        text::copyField(item.PrtDriverName, std::string_view(printerName));
        dataCtl<DataCtlFn::SetQDBtnItem_Str>()(item, edited);
    }
    return rc::Ok;
}
