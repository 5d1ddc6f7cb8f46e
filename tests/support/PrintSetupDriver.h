// Answers the Print Setup dialog of this process from a thread of its own, as a user would.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testprint {

struct SetupAnswer {
    bool ok = true;         // OK, else Cancel
    std::string pick;       // printer to choose in the list first; empty keeps the selection
    bool landscape = false;
};

// What the dialog showed before it was answered.
struct SetupSeen {
    bool shown = false;
    bool noPrinterNotice = false;  // the system's notice that no printer is installed, cancelled
    std::vector<std::string> printers;
    std::string selected;
};

class PrintSetupDriver {
public:
    explicit PrintSetupDriver(SetupAnswer answer);
    ~PrintSetupDriver();
    PrintSetupDriver(const PrintSetupDriver&) = delete;
    PrintSetupDriver& operator=(const PrintSetupDriver&) = delete;

    // Waits for the answer to have been given (or the wait to have ended).
    const SetupSeen& seen();

private:
    void run();

    SetupAnswer answer_;
    SetupSeen seen_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testprint
