// The Simple MAPI hand-over against the MAPI stand-in library (siblings/mapi), its copy
// named MAPI32.DLL, and a library without MAPISendMail.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestEnv.h"
#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "scan/MapiMail.h"
#include "support/TraceLog.h"

using namespace testenv;

namespace {

constexpr char kErrorLevel[] = "00010000";
constexpr char kError[] = "###### QD3 FCtl ERROR ###### ";

// One line of the stand-in's log: its kind and its name=value fields.
struct MapiLogLine {
    std::string kind;
    std::map<std::string, std::string> fields;
};

std::vector<MapiLogLine> readMapiLog(const std::string& path) {
    std::vector<MapiLogLine> log;
    for (const std::string& raw : readLines(path)) {
        MapiLogLine line;
        std::size_t at = raw.find('\t');
        line.kind = raw.substr(0, at);
        while (at != std::string::npos) {
            const std::size_t next = raw.find('\t', at + 1);
            const std::string item = raw.substr(at + 1, next == std::string::npos ? next : next - at - 1);
            const std::size_t equals = item.find('=');
            line.fields[item.substr(0, equals)] = equals == std::string::npos ? "" : item.substr(equals + 1);
            at = next;
        }
        log.push_back(std::move(line));
    }
    return log;
}

std::vector<MapiLogLine> ofKind(const std::vector<MapiLogLine>& log, const char* kind) {
    std::vector<MapiLogLine> found;
    for (const MapiLogLine& line : log)
        if (line.kind == kind) found.push_back(line);
    return found;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every byte value, NULs and line ends included, in a run that differs per seed.
std::string binaryContent(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 256);
    return bytes;
}

// A packed list of count * kPathLen bytes as the scan driver hands it over, followed by a
// tail of non-NUL bytes that a bounded reader never reaches.
std::vector<char> packedList(const std::vector<std::string>& paths, int count) {
    const std::size_t size = static_cast<std::size_t>(count) * kPathLen;
    std::vector<char> list(size + 64, 'X');
    std::memset(list.data(), 0, size);
    std::size_t at = 0;
    for (const std::string& path : paths) {
        if (at >= size) break;
        std::memcpy(list.data() + at, path.data(), std::min(path.size(), size - at));
        at += path.size() + 1;
    }
    return list;
}

class MapiMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDllDirectoryA(binDir().c_str());
        DebugCallOpen("QYDSK");
        SetDllDirectoryA(nullptr);
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(copies_.c_str(), nullptr));
    }
    void TearDown() override {
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
    }

    static std::string standIn() { return joinPath(binDir(), "fctl_mapi.dll"); }
    static std::string fallbackDir() { return joinPath(binDir(), "mapi32"); }
    static std::string fallbackCopy() { return joinPath(fallbackDir(), "MAPI32.DLL"); }

    std::string makeFile(const std::string& name, const std::string& content) const {
        const std::string path = joinPath(work_, name);
        writeFile(path, content);
        return path;
    }
    static ResultCode send(const std::vector<std::string>& paths, const std::string& library) {
        const int count = static_cast<int>(paths.size());
        std::vector<char> list = packedList(paths, count);
        return mapi_mail::SendMail(list.data(), count, ".jpg", library.c_str());
    }
    std::vector<MapiLogLine> mapiLog() const { return readMapiLog(mapiLogPath_); }
    // Trace lines written since the last call; all of them must be error lines.
    std::vector<std::string> newErrors() {
        std::vector<std::string> texts;
        const std::vector<TraceLine> lines = readTrace(dir_.file("trace.log"));
        for (std::size_t i = traceSeen_; i < lines.size(); ++i) {
            if (lines[i].level == "--------") continue;
            EXPECT_EQ(kErrorLevel, lines[i].level) << lines[i].text;
            texts.push_back(lines[i].text);
        }
        traceSeen_ = lines.size();
        return texts;
    }

    ScratchDir dir_;
    std::string mapiLogPath_ = dir_.file("mapi.log");
    std::string work_ = dir_.file("KsQDTemp");
    std::string copies_ = dir_.file("copies");
    ScopedEnv traceEnv_{"KSDBGOUT_LOG", dir_.file("trace.log")};
    ScopedEnv mapiLogEnv_{"FCTL_MAPI_LOG", mapiLogPath_};
    ScopedEnv copyEnv_{"FCTL_MAPI_COPY_DIR", copies_};
    ScopedEnv answerEnv_{"FCTL_MAPI_RESULT", std::nullopt};
    std::size_t traceSeen_ = 0;
};

using Fields = std::vector<std::pair<const char*, std::string>>;

void expectFields(const MapiLogLine& line, const Fields& expected) {
    for (const auto& [name, value] : expected) {
        const auto found = line.fields.find(name);
        ASSERT_NE(line.fields.end(), found) << line.kind << " has no " << name;
        EXPECT_EQ(value, found->second) << line.kind << " " << name;
    }
}

}  // namespace

TEST_F(MapiMailTest, TwoFilesGoAsOneMessageCompleteAndAreDeletedAfterwards) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Scan_00001.jpg", binaryContent(300 * 1024, 1)},
        {"Scan_00002.jpg", binaryContent(1500, 2)},
    };
    std::vector<std::string> paths;
    for (const auto& [name, content] : files) paths.push_back(makeFile(name, content));

    EXPECT_EQ(rc::Ok, send(paths, standIn()));

    const std::vector<MapiLogLine> log = mapiLog();
    ASSERT_EQ(1u, ofKind(log, "call").size());
    EXPECT_EQ(0, lstrcmpiA(inQuotes(standIn()).c_str(), ofKind(log, "call")[0].fields.at("library").c_str()));
    const std::vector<std::pair<const char*, Fields>> lines = {
        {"call", {{"session", "0x0"}, {"ui", "0x0"}, {"flags", "0x9"}, {"reserved", "0x0"}}},
        {"message",
         {{"reserved", "0x0"}, {"subject", "\" \""}, {"note", "null"}, {"type", "null"}, {"date", "null"},
          {"conversation", "null"}, {"flags", "0x2"}, {"recipients", "1"}, {"files", "2"}}},
        {"originator",
         {{"reserved", "0x0"}, {"class", "0"}, {"name", "\" \""}, {"address", "null"}, {"eid_size", "0"},
          {"eid", "null"}}},
        {"recipient",
         {{"reserved", "0x0"}, {"class", "1"}, {"name", "\" \""}, {"address", "null"}, {"eid_size", "0"},
          {"eid", "null"}}},
    };
    for (const auto& [kind, expected] : lines) {
        SCOPED_TRACE(kind);
        const std::vector<MapiLogLine> found = ofKind(log, kind);
        ASSERT_EQ(1u, found.size());
        expectFields(found[0], expected);
    }

    const std::vector<MapiLogLine> attached = ofKind(log, "file");
    ASSERT_EQ(files.size(), attached.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [name, content] = files[i];
        SCOPED_TRACE(name);
        expectFields(attached[i], Fields{{"reserved", "0x0"}, {"flags", "0x0"}, {"position", "0xFFFFFFFF"},
                                         {"path", inQuotes(paths[i])}, {"name", inQuotes(name)}, {"type", "null"},
                                         {"copy", "ok"}});
        EXPECT_TRUE(readFile(joinPath(copies_, name)) == content) << "the copy differs from the file handed over";
        EXPECT_TRUE(exists(paths[i])) << "kept until the next scan to e-mail";
    }
    EXPECT_TRUE(newErrors().empty());
}

// The message the mail program keeps, under names beyond ASCII (Windows-1252 here) and with
// contents of every byte value, an empty one too. check-mail-message.py reads what this
// leaves in MAPI_MAIL_OUT_DIR/kept afterwards with Python's email package.
TEST_F(MapiMailTest, KeptMessageHoldsEveryAttachmentUnderItsName) {
    const std::string kept = joinPath(MAPI_MAIL_OUT_DIR, "kept");
    CreateDirectoryA(kept.c_str(), nullptr);
    CreateDirectoryA(joinPath(kept, "mail").c_str(), nullptr);
    DeleteFileA(joinPath(kept, "mail.log").c_str());
    ScopedEnv log("FCTL_MAPI_LOG", joinPath(kept, "mail.log"));
    ScopedEnv copies("FCTL_MAPI_COPY_DIR", joinPath(kept, "mail"));
    const std::vector<std::string> paths = {makeFile("M\xFCller scan.jpg", binaryContent(70000, 3)),
                                            makeFile("Scan_00002.pdf", binaryContent(1, 4)),
                                            makeFile("empty.tif", "")};

    EXPECT_EQ(rc::Ok, send(paths, standIn()));

    const std::vector<MapiLogLine> outbox = ofKind(readMapiLog(joinPath(kept, "mail.log")), "outbox");
    ASSERT_EQ(1u, outbox.size());
    const std::string path = outbox[0].fields.at("path");
    ASSERT_GT(path.size(), 2u);
    const std::string message = readFile(path.substr(1, path.size() - 2));
    EXPECT_NE(std::string::npos, message.find("filename*=UTF-8''M%C3%BCller%20scan.jpg\r\n"));
    EXPECT_NE(std::string::npos, message.find("Content-Type: application/pdf; name=\"Scan_00002.pdf\""));
}

TEST_F(MapiMailTest, NoMessageKeptWhenTheMailProgramRefusesOrAnAttachmentIsGone) {
    struct Row {
        const char* answer;
        bool fileThere;
        const char* outbox;
    } rows[] = {{"0", false, "failed"}, {"2", true, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        DeleteFileA(mapiLogPath_.c_str());
        ScopedEnv answer("FCTL_MAPI_RESULT", row.answer);
        const std::string path = makeFile("Scan_00001.jpg", "jpeg");
        if (!row.fileThere) DeleteFileA(path.c_str());
        send({path}, standIn());
        const std::vector<MapiLogLine> outbox = ofKind(mapiLog(), "outbox");
        if (!row.outbox) {
            EXPECT_TRUE(outbox.empty()) << "a refused message is not kept";
        } else {
            ASSERT_EQ(1u, outbox.size());
            EXPECT_TRUE(outbox[0].fields.count(row.outbox)) << "no message without all its attachments";
        }
    }
}

TEST_F(MapiMailTest, OnlySuccessCancelAndLogOnFailureCountAsDone) {
    struct Row {
        const char* answer;
        ResultCode expected;
    } rows[] = {
        {"0", rc::Ok},                   // SUCCESS_SUCCESS
        {"1", rc::Ok},                   // MAPI_USER_ABORT: the user closed the dialog
        {"3", rc::Ok},                   // MAPI_E_LOGIN_FAILURE
        {"2", rc::MailHandOverFailed},   // MAPI_E_FAILURE
        {"11", rc::MailHandOverFailed},  // MAPI_E_ATTACHMENT_NOT_FOUND
        {"0x80004005", rc::MailHandOverFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("answer ") + row.answer);
        ScopedEnv answer("FCTL_MAPI_RESULT", row.answer);
        const std::string file = makeFile("Scan.jpg", "page");
        const std::size_t callsBefore = ofKind(mapiLog(), "call").size();

        EXPECT_EQ(row.expected, send({file}, standIn()));

        EXPECT_EQ(callsBefore + 1, ofKind(mapiLog(), "call").size());
        EXPECT_TRUE(exists(file)) << "the send keeps the files, whatever it answers";
        std::vector<std::string> expectedErrors;
        if (row.expected != rc::Ok)
            expectedErrors.push_back(kError + ("Launch E-Mailer Failed. " + inQuotes(standIn())));
        EXPECT_EQ(expectedErrors, newErrors());
    }
}

// Wine loads its own MAPI32.DLL for the bare name whatever the search path holds, and reads
// its per-program loader settings when a program starts: these cases run in the probe, with
// MAPI32.DLL native only (the stand-in's copy, found through its DLL folder) or refused.
TEST_F(MapiMailTest, FallbackToMapi32AndLoadFailures) {
    const std::string missing = dir_.file("nowhere\\mapi.dll");
    const std::string noSend = joinPath(binDir(), "fctl_mapi_nosend.dll");
    constexpr char kNativeOnly[] = "native";
    constexpr char kRefused[] = "";
    struct Row {
        const char* what;
        std::string library;
        const char* loaderSetting;
        const char* answer;
        const char* result;
        std::string answeredBy;  // empty: MAPISendMail is not reached
        std::string error;
    } rows[] = {
        {"empty path", "", kNativeOnly, "0", "0x0", fallbackCopy(), ""},
        {"missing library", missing, kNativeOnly, "0", "0x0", fallbackCopy(), ""},
        {"empty path, send fails", "", kNativeOnly, "2", "0x3020A", fallbackCopy(),
         "Launch E-Mailer Failed. \"MAPI32.DLL\""},
        {"missing library, send fails", missing, kNativeOnly, "2", "0x3020A", fallbackCopy(),
         "Launch E-Mailer Failed. " + inQuotes(missing)},
        {"library without MAPISendMail", noSend, kNativeOnly, "0", "0x3020A", "",
         "Launch E-Mailer Failed. " + inQuotes(noSend)},
        {"no loadable library", missing, kRefused, "0", "0x32305", "", "Load-Library Failed. \"MAPI32.DLL\""},
    };
    const std::string probe = joinPath(binDir(), "mapi_mail_probe.exe");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedRegValue loader("Software\\Wine\\AppDefaults\\mapi_mail_probe.exe\\DllOverrides", "mapi32",
                              row.loaderSetting);
        ScopedEnv answer("FCTL_MAPI_RESULT", row.answer);
        const std::string file = makeFile("Scan.jpg", "page");
        const std::size_t callsBefore = ofKind(mapiLog(), "call").size();

        const ProcessResult run = runProcess(inQuotes(probe) + " " + inQuotes(fallbackDir()) + " " +
                                                 inQuotes(row.library) + " " + inQuotes(file),
                                             dir_.path());

        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(std::string(row.result) + "\r\n", run.output);
        const std::vector<MapiLogLine> calls = ofKind(mapiLog(), "call");
        ASSERT_EQ(callsBefore + (row.answeredBy.empty() ? 0 : 1), calls.size());
        if (!row.answeredBy.empty()) {
            EXPECT_EQ(0, lstrcmpiA(inQuotes(row.answeredBy).c_str(), calls.back().fields.at("library").c_str()))
                << calls.back().fields.at("library");
        }
        EXPECT_TRUE(exists(file)) << "the send deletes nothing";
        std::vector<std::string> errors;
        if (!row.error.empty()) errors.push_back(kError + row.error);
        EXPECT_EQ(errors, newErrors());
    }
}

TEST_F(MapiMailTest, ReadsTheListOnlyWithinItsSize) {
    const std::string real = makeFile("Scan.jpg", "page");
    const std::string slotFilling = "C:\\" + std::string(kPathLen - 3, 'a');  // no room for its NUL
    struct Row {
        const char* what;
        std::vector<std::string> entries;
        int fileCount;
        std::vector<std::string> attached;
    } rows[] = {
        {"entry fills the list without its NUL", {slotFilling}, 1, {slotFilling}},
        {"fewer entries than files", {real}, 3, {real}},
        {"no files", {}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::size_t filesBefore = ofKind(mapiLog(), "file").size();
        std::vector<char> list = packedList(row.entries, row.fileCount);

        EXPECT_EQ(rc::Ok, mapi_mail::SendMail(list.data(), row.fileCount, ".jpg", standIn().c_str()));

        const std::vector<MapiLogLine> log = mapiLog();
        ASSERT_FALSE(ofKind(log, "message").empty());
        EXPECT_EQ(std::to_string(row.attached.size()), ofKind(log, "message").back().fields.at("files"));
        const std::vector<MapiLogLine> files = ofKind(log, "file");
        ASSERT_EQ(filesBefore + row.attached.size(), files.size());
        for (std::size_t i = 0; i < row.attached.size(); ++i)
            EXPECT_EQ(inQuotes(row.attached[i]), files[filesBefore + i].fields.at("path"));
    }
    EXPECT_TRUE(newErrors().empty());
}
