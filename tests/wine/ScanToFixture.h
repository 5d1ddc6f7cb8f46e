// Scan buttons pressed through DispatchFuncMessage with the virtual scanner: a small colour
// card page (177 x 118 pixels at 50 dpi), three sheets, the stand-ins steered per case.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FctlHarness.h"
#include "model/ActionRecords.h"
#include "files/FileCtrl.h"

namespace scanto_test {

constexpr int kWidth = 177;
constexpr int kHeight = 118;
constexpr int kSheets = 3;

// GetTempPathA returns the length without the terminator and ends the path with a backslash, so
// callers append a file name directly.
inline std::string tempFolder() {
    char path[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof path, path);
    return std::string(path, n);
}

inline std::string windowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Names in the folder matching the pattern, sorted.
inline std::vector<std::string> filesIn(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &entry);
    // No match, or a folder that is missing, gives an empty list, not a failure.
    if (find == INVALID_HANDLE_VALUE) return names;
    do
        if (entry.cFileName[0] != '.') names.push_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    // The search returns names in the file system's order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string dateStamp() {
    char stamp[kPathLen] = {};
    FileCtrl::GetDateStamp(stamp, sizeof stamp);
    return stamp;
}

// Pads to five digits: 7 gives "_00007", while 123456 keeps all its digits as "_123456".
inline std::string counted(int counter) {
    char text[16];
    std::snprintf(text, sizeof text, "_%05d", counter);
    return text;
}

// Null becomes nullopt, while an empty text stays a value; building a std::string from null would
// be undefined.
inline std::optional<std::string> optionalText(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

struct Button {
    Button(std::int32_t type, bool asSaveAs, std::string destination)
        : fileType(type), saveAs(asSaveAs), folder(std::move(destination)) {}
    // The setters return the same object so that calls chain; on a temporary the reference lasts
    // only until the end of the full expression, long enough for an argument to press().
    Button& app(std::int32_t id, std::string path) {
        appId = id;
        appPath = std::move(path);
        return *this;
    }
    Button& named(std::string nameFormat) {
        format = std::move(nameFormat);
        return *this;
    }
    Button& colour(int type) {
        colorType = type;
        return *this;
    }
    Button& showFolder() {
        popFolder = 1;
        return *this;
    }
    // Further "Name = value" lines of the button's section.
    Button& with(std::string lines) {
        // Appended as is, so each text must end with a newline or the next one runs into its last
        // line.
        extra += lines;
        return *this;
    }

    std::int32_t fileType;
    bool saveAs;
    std::string folder;
    std::string format;  // empty: the fixture's own
    int colorType = 3;   // colour
    int popFolder = 0;
    std::int32_t appId = 0;
    std::string appPath;
    int enableWia = 0;
    int uiMode = 0;
    std::string extra;
};

class ScanToTest : public ::testing::Test {
protected:
    void SetUp() override {
        fctl_.dir().copyFromBin("ksqdtwn.dll");
        fctl_.dir().copyFromBin("ksqdwia.dll");
        CreateDirectoryA(out_.c_str(), nullptr);
    }
    void TearDown() override {
        if (fctl_.loaded()) fctl_.release();
        // Matches by stem, so a file named through Button::named() is removed here only if its
        // format starts with format_.
        for (const std::string& name : filesIn(windowsPath(tempFolder()), format_ + "*"))
            DeleteFileA((tempFolder() + name).c_str());
    }

    std::string settings(std::int32_t buttonId, const Button& b) const {
        const std::string format = b.format.empty() ? format_ : b.format;
        const std::string type = std::to_string(b.fileType);
        char section[32];
        // The section name is the id in upper-case hex: 49 gives "[0x31]".
        std::snprintf(section, sizeof section, "[0x%X]\n", static_cast<unsigned>(buttonId));
        // The plain and the save-as keys get the same values, so SaveAs alone decides which set
        // counts. The extra lines come last and so fall in the button's section unless they open
        // another.
        return "[Device]\nScnDevName = QD3 Scanner\nEnableWIA = " + std::to_string(b.enableWia) + "\n" + section +
               "PaperSizeID = 6\nScanResolution = 50\nColorType = " + std::to_string(b.colorType) +
               "\nFileNameFormat = " + format + "\nSaveAsFileNameFormat = " + format + "\nFileType = " + type +
               "\nSaveAsFileType = " + type + "\nFinalFolderPath = " + b.folder + "\nSaveAsFolderPath = " + b.folder +
               "\nSaveAs = " + (b.saveAs ? "1" : "0") + "\nPopFolder = " + std::to_string(b.popFolder) +
               "\nTargetAppID = " + std::to_string(b.appId) + "\nTargetAppFullPath = " + b.appPath +
               "\nUImode = " + std::to_string(b.uiMode) + "\n" + b.extra;
    }
    // The data-control stand-in reads its settings at start-up, so each press starts afresh.
    std::int32_t press(std::int32_t buttonId, const Button& b) {
        fctl_.writeSettings(settings(buttonId, b));
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        fctl_.load();
        // A failed start is recorded, but the button is still dispatched and its result returned.
        EXPECT_EQ(0, fctl_.init());
        return fctl_.dispatch(buttonId);
    }
    std::vector<std::string> scannedLeft() const { return filesIn(windowsPath(tempFolder()), format_ + "*_P*.bmp"); }
    void removeScannedLeft() const {
        for (const std::string& name : scannedLeft()) DeleteFileA((tempFolder() + name).c_str());
    }
    std::vector<std::string> scannerCalls() const { return testenv::readLines(fctl_.dir().file("calls-scanner.log")); }

    // Declared first because the initialisers of scannerLog_ and out_ ask it for its folder; it is
    // also destroyed last.
    testenv::FctlHarness fctl_;
    testenv::ScopedEnv scannerLog_{"KSQDSCAN_CALLLOG", fctl_.dir().file("calls-scanner.log")};
    testenv::ScopedEnv sheets_{"KSQDSCAN_SHEETS", std::to_string(kSheets)};
    testenv::ScopedEnv fail_{"KSQDSCAN_FAIL", std::nullopt};
    testenv::ScopedEnv status_{"KSQDSCAN_STATUS", std::nullopt};
    testenv::ScopedEnv count_{"KSQDSCAN_COUNT", std::nullopt};
    testenv::ScopedEnv pdfFail_{"KSIMGPDF_FAIL", std::nullopt};
    // The process id keeps apart the files of test processes running at once in the temporary
    // folder.
    std::string format_ = "st" + std::to_string(GetCurrentProcessId());
    std::string out_ = windowsPath(fctl_.dir().file("out"));
};

}  // namespace scanto_test
