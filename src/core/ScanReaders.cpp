// Readers of the scan buttons: the scan parameters, the scan's target and the version.
#include "core/FunctionMain.h"
#include "model/ParameterTables.h"
#include "support/FixedText.h"
#include "support/Trace.h"

using text::copyField;
using text::terminated;

namespace {

// Turns a scan button's QDBtnItem into the records a scan works from: scanParam_, scanDriver_,
// targetInfo_ and appVersion_. GetActionParameter reads the scan parameters first and the target
// only if that succeeded. Which target fields are written depends on the target type looked up
// from the button, so a user of targetInfo_ must go by TargetType. The custom-scan reader instead
// swaps the caller's button identifier for the one stored in the item.
constexpr int kOsClassXp = 4;

// Driver names may fill their field, hence the terminated copy for the trace.
void traceScanParam(const ScanParam& p, const ScanDriver& driver) {
    FCTL_DETAIL("Scan-Parameter ScanDriver=%s", terminated(driver.Name).data());
    FCTL_DETAIL("Scan-Parameter PaperSizeID=%d", p.PaperSizeID);
    FCTL_DETAIL("Scan-Parameter ImageWidth=%d", p.ImageWidth);
    FCTL_DETAIL("Scan-Parameter ImageLength=%d", p.ImageLength);
    FCTL_DETAIL("Scan-Parameter PixelType=%d", p.PixelType);
    FCTL_DETAIL("Scan-Parameter BitDepth=%d", p.BitDepth);
    FCTL_DETAIL("Scan-Parameter BitDepthRed=%d", p.BitDepthRed);
    FCTL_DETAIL("Scan-Parameter XReso=%d", p.XReso);
    FCTL_DETAIL("Scan-Parameter YReso=%d", p.YReso);
    FCTL_DETAIL("Scan-Parameter Brightness=%d", p.Brightness);
    FCTL_DETAIL("Scan-Parameter Contrast=%d", p.Contrast);
    FCTL_DETAIL("Scan-Parameter UImode=%d", p.UImode);
    FCTL_DETAIL("Scan-Parameter DupScan=%d", p.DupScan);
    FCTL_DETAIL("Scan-Parameter EdgeType=%d", p.EdgeType);
    FCTL_DETAIL("Scan-Parameter UseWIA=%d", p.UseWIA);
}

void traceTargetInfo(const TargetInfo& t) {
    FCTL_DETAIL("Target-Information TargetType=%d", t.TargetType);
    FCTL_DETAIL("Target-Information DeviceName=%s", terminated(t.DeviceName).data());
    FCTL_DETAIL("Target-Information FileType=%d", t.FileType);
    FCTL_DETAIL("Target-Information Extern=%s", terminated(t.Extern).data());
    FCTL_DETAIL("Target-Information FileNameFormat=%s", terminated(t.FileNameFormat).data());
    FCTL_DETAIL("Target-Information SaveAs=%d", t.SaveAs);
    FCTL_DETAIL("Target-Information TargetAppID=%d", t.TargetAppID);
    FCTL_DETAIL("Target-Information TargetAppFullPath=%s", terminated(t.TargetAppFullPath).data());
    FCTL_DETAIL("Target-Information FinalFolderPath=%s", terminated(t.FinalFolderPath).data());
    FCTL_DETAIL("Target-Information FinalFileName=%s", terminated(t.FinalFileName).data());
    FCTL_DETAIL("Target-Information PopFolder=%d", t.PopFolder);
    FCTL_DETAIL("Target-Information OCRAppID=%d", t.OCRAppID);
    FCTL_DETAIL("Target-Information OCRAppFullPath=%s", terminated(t.OCRAppFullPath).data());
    FCTL_DETAIL("Target-Information OCRLangID=%d", t.OCRLangID);
    FCTL_DETAIL("Target-Information PrtDriverName=%s", terminated(t.PrtDriverName).data());
    FCTL_DETAIL("Target-Information ScaleFlg=%d", t.ScaleFlg);
}

// OCR applications: 0 OmniPage, 1 the maker's OCR program (no language), 2 PageManager's OCR.
void readOcrTarget(TargetInfo& t, const QDBtnItem& item) {
    // The identifier is stored even when it is none of the known ones; the path and language then
    // keep their earlier values.
    t.OCRAppID = item.OCRAppID;
    switch (item.OCRAppID) {
        case 0:
            copyField(t.OCRAppFullPath, item.OCRAppFullPath0);
            t.OCRLangID = item.OCRLangID0;
            break;
        // OCRLangID is not written here and keeps its earlier value, so it means nothing for this
        // application.
        case 1: copyField(t.OCRAppFullPath, item.OCRAppFullPath1); break;
        case 2:
            copyField(t.OCRAppFullPath, item.OCRAppFullPath2);
            t.OCRLangID = item.OCRLangID2;
            break;
        default: break;
    }
}

void readPrintTarget(TargetInfo& t, const QDBtnItem& item) {
    const bool faxSend = t.TargetType == target::FaxSend;
    copyField(t.PrtDriverName, item.PrtDriverName);
    // A fax send always sets the flag, whatever the item says. For a printer only an exact 1
    // counts: a ScaleFlg of 2 gives 0.
    t.ScaleFlg = faxSend || item.ScaleFlg == 1 ? 1 : 0;
    t.FaxSendFlg = faxSend ? 1 : 0;
}

}  // namespace

ResultCode FunctionMain::GetActionParameter(ButtonID buttonId, const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetActionParameter");
    ResultCode result = GetScanParam(item);
    if (result == rc::Ok) result = GetTargetInfo(buttonId, item);
    return result;
}

ResultCode FunctionMain::GetScanParam(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetScanParam");
    // Zeroed first, so the name is empty if the call writes nothing.
    char deviceName[kNameLen] = {};
    callDataCtl<DataCtlFn::GetScnDevName>(deviceName, static_cast<int>(sizeof deviceName));
    copyField(scanDriver_.Name, deviceName);

    ScanParam& p = scanParam_;
    // The item holds identifiers for paper and colour; the tables turn them into the sizes and bit
    // depths stored in the record, while the paper identifier is kept beside its size.
    const PaperSize paper = paperSizeOf(item.PaperSizeID);
    p.PaperSizeID = item.PaperSizeID;
    p.ImageWidth = paper.Width;
    p.ImageLength = paper.Height;
    const ColorSetting color = colorSettingOf(item.ColorType);
    p.PixelType = color.PixelType;
    p.BitDepth = color.BitDepth;
    p.BitDepthRed = color.BitDepthRed;
    // The item has one resolution for both axes: 300 gives 300 by 300.
    p.XReso = p.YReso = item.ScanResolution;
    p.Brightness = item.Brightness;
    p.Contrast = item.Contrast;
    p.UImode = item.UImode;
    p.DupScan = item.DupScan;
    p.EdgeType = item.EdgeType;
    // Set before the system check, so that an older system ends with 0 and not with a value from
    // an earlier read.
    p.UseWIA = 0;
    // The WIA module needs Windows XP or later.
    if (versionInfo_.GetOSClass() >= kOsClassXp) {
        FCTL_DETAIL("OS Version After WindowsXP");
        p.UseWIA = callDataCtl<DataCtlFn::GetEnableWIA>();
    }
    traceScanParam(p, scanDriver_);
    return rc::Ok;
}

ResultCode FunctionMain::GetTargetInfo(ButtonID buttonId, const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetTargetInfo");
    TargetInfo& t = targetInfo_;
    // The type must be known first, as each choice below depends on it.
    t.TargetType = targetTypeOf(buttonId);
    const int type = t.TargetType;
    // Save As counts for the file target only. A file button with SaveAs 1 takes the SaveAs name
    // format, file type and folder; an image button with the same 1 takes the ordinary ones and
    // records 0.
    const bool saveAs = type == target::File && item.SaveAs != 0;
    t.SaveAs = saveAs ? 1 : 0;
    copyField(t.FileNameFormat, saveAs ? item.SaveAsFileNameFormat : item.FileNameFormat);
    t.FileType = saveAs ? item.SaveAsFileType : item.FileType;
    // Looked up from the type just chosen, so it has to come after that choice for the extension
    // to match the file.
    copyField(t.Extern, extensionOf(t.FileType));
    // These three targets hand the scan to an application; for others the application fields are
    // left untouched.
    if (type == target::Image || type == target::Ocr || type == target::Email) {
        t.TargetAppID = item.TargetAppID;
        copyField(t.TargetAppFullPath, item.TargetAppFullPath);
    }
    // E-mail has no folder of its own here, and the file target joins in place of it.
    if (type == target::Image || type == target::Ocr || type == target::File)
        copyField(t.FinalFolderPath, saveAs ? item.SaveAsFolderPath : item.FinalFolderPath);
    if (type == target::File) t.PopFolder = item.PopFolder != 0 ? 1 : 0;
    if (type == target::Ocr) readOcrTarget(t, item);
    // The range test relies on the numbering: FaxSend has to stay the lowest and Print5 the
    // highest of the printing targets, with no other kind between them.
    if (type >= target::FaxSend && type <= target::Print5) readPrintTarget(t, item);
    traceTargetInfo(t);
    return rc::Ok;
}

ResultCode FunctionMain::GetCustomScanCorrespondBtnID(ButtonID& buttonId, const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetCustomScanCorrespondBtnID");
    FCTL_DETAIL("ButtonID=%d", buttonId);
    // Overwrites the caller's variable, so the button originally pressed is lost to the caller
    // unless it kept a copy. The identifier is traced before and after for that reason.
    buttonId = item.CorrespondBtnID;
    FCTL_DETAIL("Renewal-ButtonID=%d", buttonId);
    return rc::Ok;
}

ResultCode FunctionMain::GetAppVersion() {
    MethodTrace trace("FunctionMain::GetAppVersion");
    versionInfo_.GetAppVersion(appVersion_);
    FCTL_DETAIL("AppVersion Major=%d", appVersion_.Major);
    FCTL_DETAIL("AppVersion Minor=%d", appVersion_.Minor);
    FCTL_DETAIL("AppVersion Language=%d", appVersion_.Language);
    FCTL_DETAIL("AppVersion Country=%d", appVersion_.Country);
    return rc::Ok;
}
