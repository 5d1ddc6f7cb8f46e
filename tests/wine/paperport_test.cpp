// The image-application automation adapter against the stand-in server: what reaches the
// server, in which order and with which arguments, and how the adapter behaves when the
// application is missing, refuses, or is slow to take a file in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FctlHarness.h"
#include "PaperPortStandIn.h"
#include "shell/PaperPortApp.h"

using namespace testenv;
using paperport::DesktopAnswer;
using Lines = std::vector<std::string>;

namespace {

// The whole log line for one OpenDesktop call, so a comparison with it checks the arguments and
// their order as well as the folder: C:\Cards gives 47 "C:\Cards" -1 0 0 -1.
std::string openDesktopLine(const std::string& folder) { return "47 \"" + folder + "\" -1 0 0 -1"; }

constexpr std::int32_t kFaxView = 0x4000004;

Lines repeated(const std::string& line, std::size_t count) { return Lines(count, line); }

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Whether the calling thread still has the apartment it had: CoInitializeEx answers S_FALSE
// on an initialised thread and S_OK on a fresh one (the probe is undone either way).
HRESULT probeApartment(DWORD model) {
    // The model has to be the one the thread was initialised with: asking for the other one fails
    // with RPC_E_CHANGED_MODE instead of answering S_FALSE.
    HRESULT hr = CoInitializeEx(nullptr, model);
    // S_FALSE is a success too and adds one to the thread's count, so it needs its CoUninitialize;
    // a failed call added nothing, and undoing it would take away the caller's own initialisation.
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr;
}

}  // namespace

TEST(PaperPortApp, FolderReachesOpenDesktopAsGiven) {
    struct Row {
        const char* name;
        std::string folder;  // ANSI, as the callers hold it
        std::string logged;  // as the server received it, in UTF-8
    };
    std::vector<Row> rows = {
        {"plain", "C:\\Faxes\\Received", "C:\\Faxes\\Received"},
        {"trailing backslash", "C:\\Faxes\\", "C:\\Faxes\\"},
        {"blanks and quote-free", "C:\\My Faxes\\In Box", "C:\\My Faxes\\In Box"},
        {"empty", "", ""},
        {"full 519-byte path", "C:\\" + std::string(516, 'f'), "C:\\" + std::string(516, 'f')},
    };
    // 0x80 is the euro sign in code page 1252, not U+0080: the text goes through the code page.
    if (GetACP() == 1252) rows.push_back({"code page text", "C:\\Preis 5\x80", "C:\\Preis 5\xE2\x82\xAC"});

    // Declared outside the block that holds the adapter, so the server can still be watched once
    // the adapter is destroyed; the wait at the end of the test depends on that.
    PaperPortStandIn standIn;
    {
        PaperPortApp app;
        ASSERT_EQ(S_OK, app.Connect());
        EXPECT_TRUE(app.connected());
        // The log is not cleared between folders, so the expected lines pile up with it: after the
        // third row three lines must match, which also shows that no row sent anything extra.
        Lines expected;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            bool shown = false;
            EXPECT_EQ(S_OK, app.OpenDesktop(row.folder.c_str(), shown));
            EXPECT_TRUE(shown);
            expected.push_back(openDesktopLine(row.logged));
            EXPECT_EQ(expected, standIn.calls());
        }
        EXPECT_EQ(S_OK, app.Finish());
        expected.push_back("51");
        EXPECT_EQ(expected, standIn.calls());
    }
    EXPECT_TRUE(standIn.waitUntilNoServer(5000)) << "the server ends with its last object";
}

TEST(PaperPortApp, ScanSequenceAsksUntilTheFileIsTaken) {
    const std::string folder = "C:\\Scans\\", file = "C:\\Scans\\Image0001.jpg";
    // Three busy answers and then one that takes the file make four questions, hence the four
    // equal lines expected below; SelectFile may come only after the last of them.
    PaperPortStandIn standIn({.busyCount = 3});
    {
        PaperPortApp app;
        ASSERT_EQ(S_OK, app.Connect());
        bool shown = false;
        EXPECT_EQ(S_OK, app.OpenDesktop(folder.c_str(), shown));
        EXPECT_TRUE(shown);
        EXPECT_EQ(S_OK, app.WaitUntilFileTaken(file.c_str()));
        EXPECT_EQ(S_OK, app.SelectFile(file.c_str()));
        EXPECT_EQ(S_OK, app.ShowSelection());
        EXPECT_EQ(S_OK, app.Finish());
    }
    EXPECT_EQ(join({{openDesktopLine(folder)}, repeated("5 \"" + file + "\"", 4),
                    {"9 \"" + file + "\" -1", "36 -1", "51"}}),
              standIn.calls());
}

TEST(PaperPortApp, OpenDesktopWithoutObjectIsNotShown) {
    const struct Row {
        const char* name;
        DesktopAnswer answer;
    } rows[] = {
        {"VT_DISPATCH holding null", DesktopAnswer::NullDispatch},
        {"VT_EMPTY", DesktopAnswer::Empty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperPortStandIn standIn({.desktop = row.answer});
        {
            PaperPortApp app;
            ASSERT_EQ(S_OK, app.Connect());
            bool shown = true;
            // S_OK tells only that the call went through; whether a desktop came back is told by
            // shown, which starts true so that it must be cleared. Finish still sends its 51 after
            // such an answer.
            EXPECT_EQ(S_OK, app.OpenDesktop("C:\\Cards", shown));
            EXPECT_FALSE(shown);
            EXPECT_EQ(S_OK, app.Finish());
        }
        EXPECT_EQ((Lines{openDesktopLine("C:\\Cards"), "51"}), standIn.calls());
    }
}

TEST(PaperPortApp, FileQuestionsStopAtTheirCount) {
    const std::string file = "C:\\Scans\\Never.tif";
    // With 1000 busy answers waiting the file is never taken, and the 10 second limit is far off,
    // so only the count of six can end the questions.
    const FileTakenQuery query{.tries = 6, .intervalMs = 40, .limitMs = 10000};
    PaperPortStandIn standIn({.busyCount = 1000});
    PaperPortApp app(query);
    ASSERT_EQ(S_OK, app.Connect());
    const DWORD start = GetTickCount();
    EXPECT_EQ(S_FALSE, app.WaitUntilFileTaken(file.c_str()));
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(repeated("5 \"" + file + "\"", 6), standIn.calls());
    // Six questions have five pauses between them, 5 x 40 = 200 ms; the 10 ms taken off allow for
    // the coarse steps of GetTickCount.
    EXPECT_GE(took, 5u * 40u - 10u) << "a pause between questions";
    EXPECT_LT(took, query.limitMs);
}

TEST(PaperPortApp, FileQuestionsStopAtTheirTimeLimit) {
    const std::string file = "C:\\Scans\\Slow.tif";
    // Here the time limit ends it: a round is about 300 ms of busy answer and 50 ms of pause, so
    // questions start near 0, 350 and 700 ms and the next would fall past 1000. Fifty rounds would
    // need some 17 seconds.
    const FileTakenQuery query{.tries = 50, .intervalMs = 50, .limitMs = 1000};
    const DWORD busyMs = 300;
    PaperPortStandIn standIn({.busyCount = 1000, .busyDelayMs = busyMs});
    PaperPortApp app(query);
    ASSERT_EQ(S_OK, app.Connect());
    const DWORD start = GetTickCount();
    EXPECT_EQ(S_FALSE, app.WaitUntilFileTaken(file.c_str()));
    const DWORD took = GetTickCount() - start;
    const Lines calls = standIn.calls();
    EXPECT_GE(took, query.limitMs);
    // A question begun just before the limit may still run its 300 ms, and 1500 ms are left for a
    // slow machine: 1000 + 300 + 1500 = 2800 ms.
    EXPECT_LT(took, query.limitMs + busyMs + 1500u) << "no question starts after the limit";
    EXPECT_LT(calls.size(), 50u);
    EXPECT_EQ(repeated("5 \"" + file + "\"", calls.size()), calls);
}

TEST(PaperPortApp, AbsentApplicationFailsConnectAndKeepsTheCallersApartment) {
    const struct Row {
        const char* name;
        bool unregistered;
        bool refuse;
    } rows[] = {
        {"class not registered", true, false},
        {"server refuses the object", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperPortStandIn standIn({.refuseCreate = row.refuse});
        std::optional<PaperPortUnregistered> unregistered;
        if (row.unregistered) unregistered.emplace();
        // Stands for the caller's own OLE. Once the adapter is gone one initialisation must be
        // left: S_OK from the first probe would mean the adapter undid too much, S_FALSE from the
        // second that it undid too little.
        ASSERT_EQ(S_OK, OleInitialize(nullptr));
        {
            PaperPortApp app;
            HRESULT hr = app.Connect();
            EXPECT_LT(hr, 0);
            if (row.refuse) {
                EXPECT_EQ(paperport::kRefusedResult, hr);
            }
            EXPECT_FALSE(app.connected());
            bool shown = true;
            // After a failed Connect the call must fail and clear shown, which is set to true
            // beforehand; the empty log at the end of the round shows that nothing reached the
            // server.
            EXPECT_LT(app.OpenDesktop("C:\\Faxes", shown), 0);
            EXPECT_FALSE(shown);
            EXPECT_LT(app.Finish(), 0);
        }
        EXPECT_EQ(S_FALSE, probeApartment(COINIT_APARTMENTTHREADED)) << "the caller's OLE is still there";
        OleUninitialize();
        EXPECT_EQ(S_OK, probeApartment(COINIT_APARTMENTTHREADED)) << "the adapter's own OLE was undone";
        EXPECT_EQ(Lines{}, standIn.calls());
    }
}

TEST(PaperPortApp, RefusedOleInitializeIsNotUndone) {
    PaperPortStandIn standIn;
    // Puts the thread where OleInitialize fails. The adapter must then skip its OleUninitialize,
    // or it would end this initialisation and the probe would answer S_OK rather than S_FALSE.
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    {
        PaperPortApp app;
        EXPECT_EQ(RPC_E_CHANGED_MODE, app.Connect()) << "OLE needs a single-threaded apartment";
        EXPECT_FALSE(app.connected());
    }
    EXPECT_EQ(S_FALSE, probeApartment(COINIT_MULTITHREADED)) << "the caller's apartment is still there";
    CoUninitialize();
    EXPECT_EQ(Lines{}, standIn.calls());
}

// The fax folder shown answers 0; a folder PaperPort does not show, because it cannot be
// reached or its desktop gives no object, is the fax viewer's failure, with a line of why.
TEST(PaperPortFaxView, FaxViewButtonShowsTheFaxFolderInTheApplication) {
    const struct Row {
        const char* name;
        PaperPortBehaviour behaviour;
        bool installed;
        bool multithreaded;
        std::int32_t result;
        const char* why;  // null: shown
    } rows[] = {
        {"application installed", {}, true, false, 0, nullptr},
        {"application not installed", {}, false, false, 0xC011F,
         "PaperPort cannot be reached: the class \"PaperPort.Application\" is not registered."},
        {"without OLE", {}, true, true, 0xC011F, "PaperPort cannot be reached: OLE cannot be initialised on this thread."},
        {"creation refused", {.refuseCreate = true}, true, false, 0xC011F,
         "PaperPort cannot be reached: its object cannot be created."},
        {"no object from OpenDesktop", {.desktop = DesktopAnswer::NullDispatch}, true, false, 0xC011F,
         "PaperPort does not show the folder: OpenDesktop returned no object."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperPortStandIn standIn(row.behaviour);
        std::optional<PaperPortUnregistered> unregistered;
        if (!row.installed) unregistered.emplace();
        FctlHarness fctl;
        const std::string folder = fctl.dir().file("Fax Images");
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string viewer = fctl.dir().file("PaperPort.exe");
        writeFile(viewer, "");
        fctl.writeSettings("[0x4000004]\nFaxImageFolder = " + folder +
                           "\n[Applications]\nPCFaxAppID = 0x22\nPCFaxApplication = " + viewer + "\n");
        fctl.load();
        ASSERT_EQ(0, fctl.init());
        // The thread enters the multithreaded apartment only around the dispatch, after init has
        // passed, so the failure met is the button's own.
        if (row.multithreaded) ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        EXPECT_EQ(row.result, fctl.dispatch(kFaxView));
        if (row.multithreaded) CoUninitialize();
        fctl.release();

        const Lines trace = fctl.traceTexts();
        auto at = [&](const std::string& text) { return std::find(trace.begin(), trace.end(), text); };
        ASSERT_NE(trace.end(), at("\tQD3 FCtl\t Fax Viewer is PaperPort"));
        const Lines errors = withPrefix(trace, "###### QD3 FCtl ERROR ###### ");
        if (!row.why) {
            EXPECT_EQ(Lines{}, errors);
        } else {
            EXPECT_EQ((Lines{row.why, "Launch PaperPort Failed"}), errors);
        }
        // Whether the server's object came to exist, which is not the same as success: the row
        // without a desktop object counts as created, so it must trace the launch and send
        // OpenDesktop and the 51 although its result is 0xC011F.
        const bool created = row.installed && !row.multithreaded && !row.behaviour.refuseCreate;
        if (created) {
            EXPECT_LT(at("\tQD3 FCtl\t Fax Viewer is PaperPort"), at("\tQD3 FCtl\t Launch PaperPort"));
            EXPECT_EQ((Lines{openDesktopLine(folder), "51"}), standIn.calls());
        } else {
            EXPECT_EQ(trace.end(), at("\tQD3 FCtl\t Launch PaperPort"));
            EXPECT_EQ(Lines{}, standIn.calls());
        }
        EXPECT_TRUE(standIn.waitUntilNoServer(15000));
    }
}
