// What the image-application stand-in and the tests that drive it agree on: its class, and
// where a test leaves the log path and the behaviour for the next server it starts.
// A local server is started by the system, not by the client, so it cannot count on the
// client's environment; the current user's registry is the same for both.
#pragma once

#include <windows.h>

namespace paperport {

// {02D974D2-3D56-48A0-9FCD-8005A068444C}
inline constexpr CLSID kStandInClsid = {0x02d974d2, 0x3d56, 0x48a0, {0x9f, 0xcd, 0x80, 0x05, 0xa0, 0x68, 0x44, 0x4c}};
inline constexpr const char* kClsidText = "{02D974D2-3D56-48A0-9FCD-8005A068444C}";
inline constexpr const char* kProgId = "PaperPort.Application";

// Under HKEY_CURRENT_USER; read each time an object is created.
inline constexpr const char* kSettingsKey = "Software\\FctlTest\\PaperPort";
inline constexpr const char* kLogFileValue = "LogFile";          // REG_SZ; else env FCTL_PAPERPORT_LOG
inline constexpr const char* kDesktopValue = "Desktop";          // REG_DWORD, see DesktopAnswer
inline constexpr const char* kBusyCountValue = "BusyCount";      // REG_DWORD: DISPID 5 answers FALSE this often
inline constexpr const char* kBusyDelayValue = "BusyDelayMs";    // REG_DWORD: DISPID 5 takes this long
inline constexpr const char* kRefuseValue = "RefuseCreate";      // REG_DWORD non-zero: no object is created
inline constexpr const char* kLogEnv = "FCTL_PAPERPORT_LOG";

enum class DesktopAnswer : DWORD {
    Object = 0,       // the folder is shown: an object comes back
    NullDispatch = 1, // VT_DISPATCH holding no object
    Empty = 2,        // VT_EMPTY
};

// What the server answers with when refusing to create an object.
inline constexpr HRESULT kRefusedResult = E_ACCESSDENIED;

}  // namespace paperport
