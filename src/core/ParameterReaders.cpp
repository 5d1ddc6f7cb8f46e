// TEMPORARY: the parameter readers are being written; these keep the build linking.
#include "core/FunctionMain.h"

// Answers rc::Ok for every reader without looking at the arguments or changing a record of the
// controller. A caller therefore goes on as after a successful read, with the records still
// holding what they held before. The button item is taken by value here, so each call copies the
// whole record.
ResultCode FunctionMain::GetActionParameter(ButtonID, QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetScanParam(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetTargetInfo(ButtonID, QDBtnItem) { return rc::Ok; }
// The button identifier comes in by reference but is left alone, so the caller still holds the one
// it passed in.
ResultCode FunctionMain::GetCustomScanCorrespondBtnID(ButtonID&, QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetAppVersion() { return rc::Ok; }
ResultCode FunctionMain::GetFaxReceiveInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetFaxRxViewInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetFaxAddressInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetFaxSetupInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetCLTOpenInfo(CLTParts) { return rc::Ok; }
ResultCode FunctionMain::GetCLTCopyInfo(QDBtnItem, CLTParts) { return rc::Ok; }
ResultCode FunctionMain::GetCLTViewInfo(QDBtnItem, CLTParts) { return rc::Ok; }
ResultCode FunctionMain::GetDevSttngRSPInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetDevSttngQckDialInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetDevSttngInkLvInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetDevSttngStatMonInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetDevSttngLaunchInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetLaunchUsrGuidInfo(QDBtnItem) { return rc::Ok; }
ResultCode FunctionMain::GetLaunchSupportalInfo(QDBtnItem) { return rc::Ok; }
