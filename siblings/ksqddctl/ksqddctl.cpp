// Stand-in for the data-control module: serves per-button settings from a text file, keeps
// what the host hands over in memory, and logs every call with its arguments.
#include <ksqddctl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CallText.h"
#include "SettingsFile.h"
#include "common/ExportTypes.h"
#include "common/StandInFiles.h"
#include "common/StandInText.h"

namespace {

using namespace ksqddctl;
using namespace standin;

// The host promises the scan-device name fits 256 characters, whatever capacity it passes.
constexpr std::size_t kScanDeviceNameMax = 256;

// Built up by the Set calls and published by the SetFix call, so readers never see a list
// half sent.
template <class T>
class StagedList {
public:
    // Empties the published list too, so readers find nothing until the next fix.
    void clear() {
        staged_.clear();
        fixed_.clear();
    }
    void add(T value) { staged_.push_back(std::move(value)); }
    // Copies and keeps the staged values, so later additions extend the list: add A, fix, add B,
    // fix publishes A and B. Without the second fix readers still see A alone.
    void fix() { fixed_ = staged_; }
    const std::vector<T>& fixed() const { return fixed_; }

private:
    std::vector<T> staged_;
    std::vector<T> fixed_;
};

// What lasts between calls: the settings with the host's changes on top, the button last selected
// and the two lists the host sends.
struct State {
    Settings settings;
    bool loaded = false;
    // Empty until SetFunction is called, which keeps "none chosen" apart from a button numbered 0.
    std::optional<std::int32_t> selected;
    StagedList<std::string> printers;
    StagedList<std::int32_t> ocrLanguages;
};

State& state() {
    static State current;
    return current;
}

// An unreadable file counts as an empty one and still sets loaded, so later calls do not try again
// and values set by the host are not overwritten by a late read.
void load(State& s) {
    const std::string path = configuredPath("KSQDDCTL_SETTINGS", "ksqddctl.ini");
    const std::optional<std::string> text = readWholeFile(path);
    s.settings = parseSettings(text ? *text : std::string());
    s.loaded = true;
    if (!text) debugNote("ksqddctl: cannot read " + path);
    for (const Problem& p : s.settings.problems)
        debugNote("ksqddctl: " + path + " line " + std::to_string(p.line) + ": " + p.what);
}

// Calls may come before InitQDParameter; they see the file as it is then.
Settings& settings() {
    State& s = state();
    if (!s.loaded) load(s);
    return s.settings;
}

// Looks the button up anew at each call instead of keeping a pointer, because InitQDParameter
// replaces the settings and SetQDBtnItem_Str can add a button after it was selected.
const ButtonSettings* selectedButton() {
    const std::optional<std::int32_t> id = state().selected;
    if (!id) return nullptr;
    const auto found = settings().buttons.find(*id);
    return found == settings().buttons.end() ? nullptr : &found->second;
}

// The log path is worked out for each call, so a changed environment variable takes effect at the
// next line.
void logCall(const char* name, const std::string& arguments = {}) {
    std::string line = name;
    if (!arguments.empty()) line += ' ' + arguments;
    appendToFile(configuredPath("KSQDDCTL_CALLLOG", "ksqddctl-calls.log"), line + "\r\n");
}

std::string decimal(int value) { return std::to_string(value); }

// A test makes the start fail by asking for 0; unset or unreadable answers 1.
int readyAnswer() { return parseInteger(envValue("KSQDDCTL_INIT_RESULT")).value_or(1); }

// Nothing escapes into the host: a failure answers 0, as "nothing found" does.
template <class Fn>
int guarded(Fn fn) noexcept {
    // The exports have C linkage and a host that knows nothing of C++ exceptions. A failure while
    // logging ends up here as well, and the work after it is then not done.
    try {
        return fn();
    } catch (...) {
        return 0;
    }
}

int copyOut(char* buffer, int capacity, std::string_view text) {
    // The sign must be tested before the cast below, where -1 would turn into a huge size.
    if (!buffer || capacity <= 0) return 0;
    return copyTerminated(buffer, static_cast<std::size_t>(capacity), text) ? 1 : 0;
}

// A null text leaves the earlier name in place and answers 0.
int storeName(std::string& name, const char* text) {
    if (!text) return 0;
    name = text;
    return 1;
}

}  // namespace

extern "C" {

int __cdecl InitQDParameter(void) {
    return guarded([] {
        logCall("InitQDParameter");
        // Drops the selection, both lists and the changes made by the host, then reads the file
        // again. This happens even when the answer is set to report a failed start.
        state() = State{};
        load(state());
        return readyAnswer();
    });
}

// Only logs: the state stays readable after a release, until the next InitQDParameter.
int __cdecl ReleaseQDParameter(bool hostNonZero) {
    return guarded([&] {
        logCall("ReleaseQDParameter", hostNonZero ? "1" : "0");
        return 1;
    });
}

int __cdecl SetFunction(int buttonId) {
    return guarded([&] {
        logCall("SetFunction", hexValue(buttonId));
        // Stored before the lookup, which reads it. An unknown number stays selected although the
        // answer is 0, so the getters then find no button instead of answering for the previous
        // one.
        state().selected = buttonId;
        return selectedButton() ? 1 : 0;
    });
}

int __cdecl ClearPrtDrvName(void) {
    return guarded([] {
        logCall("ClearPrtDrvName");
        state().printers.clear();
        return 1;
    });
}

int __cdecl SetEnableWIA(int enable) {
    return guarded([&] {
        logCall("SetEnableWIA", decimal(enable));
        // Going through settings() makes the file load first; otherwise a later first load would
        // undo the value.
        settings().enableWIA = enable;
        return 1;
    });
}

int __cdecl GetEnableWIA(void) {
    return guarded([] {
        logCall("GetEnableWIA");
        return settings().enableWIA;
    });
}

int __cdecl SetPrnDrvName(const char* name) {
    return guarded([&] {
        logCall("SetPrnDrvName", quotedOrNull(name));
        // Tested after logging, so a call with null still shows up in the log.
        if (!name) return 0;
        state().printers.add(name);
        return 1;
    });
}

int __cdecl SetFixPrnDrvName(void) {
    return guarded([] {
        logCall("SetFixPrnDrvName");
        state().printers.fix();
        return 1;
    });
}

int __cdecl GetPrnDrvName(int index, char* name, int capacity) {
    return guarded([&] {
        logCall("GetPrnDrvName", decimal(index) + ' ' + decimal(capacity));
        const std::vector<std::string>& list = state().printers.fixed();
        // The sign test comes first because the cast would make a negative index a large one. With
        // two names, 0 and 1 are known, while -1 and 2 answer 0.
        const bool known = index >= 0 && static_cast<std::size_t>(index) < list.size();
        return copyOut(name, capacity, known ? list[static_cast<std::size_t>(index)] : std::string()) && known;
    });
}

int __cdecl SetScnDevName(const char* name) {
    return guarded([&] {
        logCall("SetScnDevName", quotedOrNull(name));
        return storeName(settings().scanDeviceName, name);
    });
}

int __cdecl GetScnDevName(char* name, int capacity) {
    return guarded([&] {
        logCall("GetScnDevName", decimal(capacity));
        // Cuts to 256 characters before the capacity counts: of a 300-character name, a caller
        // passing 1000 is offered the first 256.
        return copyOut(name, capacity, std::string_view(settings().scanDeviceName).substr(0, kScanDeviceNameMax));
    });
}

int __cdecl SetStoDevName(const char* name) {
    return guarded([&] {
        logCall("SetStoDevName", quotedOrNull(name));
        return storeName(settings().storageDeviceName, name);
    });
}

int __cdecl GetStoDevName(char* name, int capacity) {
    return guarded([&] {
        logCall("GetStoDevName", decimal(capacity));
        return copyOut(name, capacity, settings().storageDeviceName);
    });
}

int __cdecl ClearOcrLangSSPossible(void) {
    return guarded([] {
        logCall("ClearOcrLangSSPossible");
        state().ocrLanguages.clear();
        return 1;
    });
}

int __cdecl SetOcrLangSSPossible(int langId) {
    return guarded([&] {
        logCall("SetOcrLangSSPossible", decimal(langId));
        state().ocrLanguages.add(langId);
        return 1;
    });
}

int __cdecl SetFixOcrLangSSPossible(void) {
    return guarded([] {
        logCall("SetFixOcrLangSSPossible");
        state().ocrLanguages.fix();
        return 1;
    });
}

int __cdecl CheckOcrLangSSPossible(int langId) {
    return guarded([&] {
        logCall("CheckOcrLangSSPossible", decimal(langId));
        const std::vector<std::int32_t>& list = state().ocrLanguages.fixed();
        // Looks at the published list only, so a language added but not yet fixed answers 0.
        return std::find(list.begin(), list.end(), langId) != list.end() ? 1 : 0;
    });
}

int __cdecl SetQDBtnItem_Str(QDBtnItem item, int buttonId) {
    return guarded([&] {
        // An unknown button gets a zeroed record here, so its first replacement logs the fields
        // that are not zero as changed.
        QDBtnItem& held = settings().buttons[buttonId].item;
        logCall("SetQDBtnItem_Str", replacementArguments(buttonId, held, item));
        // Must follow the log call, which compares the old record with the new one. The button's
        // CLTParts are left alone.
        held = item;
        return 1;
    });
}

int __cdecl GetQDBtnItem(QDBtnItem* item) {
    return guarded([&] {
        logCall("GetQDBtnItem");
        if (!item) return 0;
        // Without a known button the caller's record is still overwritten, with zeros, so no data
        // of an earlier button remains in it.
        const ButtonSettings* button = selectedButton();
        *item = button ? button->item : QDBtnItem{};
        return button ? 1 : 0;
    });
}

int __cdecl GetQDBtnItemCLT_Parts(CLTParts* parts) {
    return guarded([&] {
        logCall("GetQDBtnItemCLT_Parts");
        if (!parts) return 0;
        const ButtonSettings* button = selectedButton();
        *parts = button ? button->parts : CLTParts{};
        return button ? 1 : 0;
    });
}

int __cdecl GetCLTApplication(int* appId, char* path, int capacity) {
    return guarded([&] {
        logCall("GetCLTApplication", (appId ? hexValue(*appId) : "(null)") + ' ' + decimal(capacity));
        const auto& viewers = settings().cardViewers;
        // The identifier is read, not written; null goes straight to "not found" without being
        // followed.
        const auto found = appId ? viewers.find(*appId) : viewers.end();
        // An entry with an empty path, as "CLTApplication.5 =" makes, counts as not found.
        const bool known = found != viewers.end() && !found->second.empty();
        return copyOut(path, capacity, known ? found->second : std::string()) && known;
    });
}

int __cdecl GetPCFaxApplication(int* appId, char* path, int capacity) {
    return guarded([&] {
        logCall("GetPCFaxApplication", decimal(capacity));
        const Settings& s = settings();
        // Here the identifier is an output, filled in even when the path is empty and the answer
        // is 0.
        if (appId) *appId = s.faxAppId;
        return copyOut(path, capacity, s.faxApplication) && !s.faxApplication.empty();
    });
}

}  // extern "C"

KSQDDCTL_ENTRIES(STANDIN_EXPORT_TYPE)
