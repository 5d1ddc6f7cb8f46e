// The data-control stand-in on its own: the records and names it serves from its settings
// file, bounded answers, what it keeps from the host, its call log, and its variants.
#include <gtest/gtest.h>

#include <ksqddctl.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "core/DataCtlBinding.h"
#include "support/ModuleBinding.h"

using namespace testenv;
using Lines = std::vector<std::string>;

namespace {

class StandIn {
public:
    // A failed load is reported but does not stop the test; the entries then stay unbound and each
    // later call() reports its own failure.
    explicit StandIn(const std::string& path) : module_(win::loadModule(path.c_str())) {
        EXPECT_TRUE(module_) << path << " does not load, error " << GetLastError();
        if (module_) entries_.bindMissing(module_.get());
    }

    // F selects both the slot in the table and the function type, so the arguments are converted
    // to the real parameter types at the call. A missing entry point is recorded as a test failure
    // and gives -1 instead of a jump through a null pointer.
    template <DataCtlFn F, class... Args>
    int call(Args... args) const {
        if (!entries_.has(F)) {
            ADD_FAILURE() << kDataCtlNames[static_cast<std::size_t>(F)] << " is not exported";
            return -1;
        }
        return entries_.get<typename DataCtlPfn<F>::type>(F)(args...);
    }

    // Every name in the export directory, whatever the host looks for.
    std::set<std::string> exportNames() const {
        // A module handle is the address at which the image is mapped, so the headers can be read
        // in place. Every offset in them is relative to that base.
        const auto* base = reinterpret_cast<const BYTE*>(module_.get());
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        std::set<std::string> names;
        // A library without an export directory has a zero address here and gives an empty set.
        if (!entry.VirtualAddress) return names;
        const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
        const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        // NumberOfNames counts the named exports only; one exported by ordinal alone would not be
        // listed.
        for (DWORD i = 0; i < exports->NumberOfNames; ++i)
            names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
        return names;
    }

private:
    // Declared before entries_, so the library is still loaded while the entry table is destroyed.
    win::UniqueModule module_;
    DataCtlEntries entries_{kDataCtlNames, kDataCtlRequired};
};

// Fills the record with 0xAA so that a field the library fails to write stands out, even where the
// expected value is zero.
QDBtnItem filledItem() {
    QDBtnItem item;
    std::memset(&item, 0xAA, sizeof item);
    return item;
}

CLTParts filledParts() {
    CLTParts parts;
    std::memset(&parts, 0xAA, sizeof parts);
    return parts;
}

bool sameBytes(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Settings and call log live in a scratch folder of each test. dir_ has to be declared first,
// because both environment members build their paths from it.
class DataCtlStub : public ::testing::Test {
protected:
    void settings(const std::string& text) const { writeFile(dir_.file("settings.ini"), text); }
    Lines calls() const { return readLines(dir_.file("calls.log")); }
    // Gives the path of a library in the build's bin folder; the variants lie in subfolders under
    // the same file name.
    static std::string built(const std::string& relative = "ksqddctl.dll") { return joinPath(binDir(), relative); }

    ScratchDir dir_;
    ScopedEnv settingsEnv_{"KSQDDCTL_SETTINGS", dir_.file("settings.ini")};
    ScopedEnv callLogEnv_{"KSQDDCTL_CALLLOG", dir_.file("calls.log")};
};

// As long as the whole field, leaving no room for a terminating zero. It shows that a format of
// full length is served uncut.
const std::string kFullFormat(sizeof QDBtnItem{}.FileNameFormat, 'N');

}  // namespace

TEST_F(DataCtlStub, ServesTheSelectedButtonsRecordsOrZeroedOnes) {
    // One section feeds both records: the last two keys land in CLTParts, the others in QDBtnItem.
    // Numbers may be written in decimal or with 0x.
    settings("[0x1000008]\nFileNameFormat = " + kFullFormat +
             "\nSaveAsFileNameFormat = Copy\nFileType = 3\nPaperSizeID = 0x2\nFullDateName = 1\nTIF = 1\n");
    QDBtnItem expectedItem{};
    // Copied by length, since strcpy would write a terminator past the end of the filled field.
    std::memcpy(expectedItem.FileNameFormat, kFullFormat.data(), kFullFormat.size());
    std::strcpy(expectedItem.SaveAsFileNameFormat, "Copy");
    expectedItem.FileType = 3;
    expectedItem.PaperSizeID = 2;
    CLTParts expectedParts{};
    expectedParts.FullDateName = 1;
    expectedParts.TIF = 1;

    StandIn dc(built());
    dc.call<DataCtlFn::InitQDParameter>();
    // The identifier without a section comes second on purpose of order: after a filled selection,
    // SetFunction must return 0 and both records must come back zeroed, with nothing left of the
    // first.
    struct Row { std::int32_t id; int selected; QDBtnItem item; CLTParts parts; } rows[] = {
        {0x1000008, 1, expectedItem, expectedParts},
        {0x1000003, 0, QDBtnItem{}, CLTParts{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.selected, dc.call<DataCtlFn::SetFunction>(row.id));
        QDBtnItem item = filledItem();
        CLTParts parts = filledParts();
        dc.call<DataCtlFn::GetQDBtnItem>(&item);
        dc.call<DataCtlFn::GetQDBtnItemCLT_Parts>(&parts);
        EXPECT_TRUE(sameBytes(&row.item, &item, sizeof item));
        EXPECT_TRUE(sameBytes(&row.parts, &parts, sizeof parts));
    }
}

TEST_F(DataCtlStub, AnswersStayWithinTheCapacityPassed) {
    // The scanner name is longer than any answer allowed for it: of 300 characters, 256 come back
    // although the caller offers 260.
    settings("[Device]\nScnDevName = " + std::string(300, 'S') +
             "\nStoDevName = VENDOR MODEL Storage\n[Applications]\nCLTApplication.0x42 = C:\\PP\\viewer.exe\n"
             "PCFaxAppID = 0x21\nPCFaxApplication = C:\\PP\\fax.exe\n");
    StandIn dc(built());
    int viewerId = 0x42;
    int faxId = 0;
    using Getter = std::function<int(char*, int)>;
    const Getter scan = [&](char* b, int n) { return dc.call<DataCtlFn::GetScnDevName>(b, n); };
    const Getter storage = [&](char* b, int n) { return dc.call<DataCtlFn::GetStoDevName>(b, n); };
    const Getter viewer = [&](char* b, int n) { return dc.call<DataCtlFn::GetCLTApplication>(&viewerId, b, n); };
    const Getter fax = [&](char* b, int n) { return dc.call<DataCtlFn::GetPCFaxApplication>(&faxId, b, n); };
    // The capacity includes the terminator, so 10 bytes hold nine characters, 8 hold "VENDOR " and
    // 1 holds only the zero. The rows keep references to the getters, which must therefore be
    // named variables that outlive them.
    struct Row { const char* name; const Getter& get; int capacity; std::string text; } rows[] = {
        {"scan device, as the host asks", scan, 260, std::string(256, 'S')},
        {"scan device, short buffer", scan, 10, std::string(9, 'S')},
        {"storage device", storage, 260, "VENDOR MODEL Storage"},
        {"storage device, cut", storage, 8, "VENDOR "},
        {"storage device, one byte", storage, 1, ""},
        {"viewer", viewer, 520, "C:\\PP\\viewer.exe"},
        {"viewer, cut", viewer, 6, "C:\\PP"},
        {"fax viewer", fax, 520, "C:\\PP\\fax.exe"},
        {"fax viewer, cut", fax, 4, "C:\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Larger than the biggest capacity of 520, so that bytes written past it fall into the
        // pattern and are found by the loop below.
        char buffer[600];
        std::memset(buffer, 0xCF, sizeof buffer);
        row.get(buffer, row.capacity);
        EXPECT_EQ(row.text, buffer);
        for (std::size_t i = row.capacity; i < sizeof buffer; ++i)
            ASSERT_EQ('\xCF', buffer[i]) << "written past the capacity at " << i;
    }
    char untouched = '\xCF';
    // With no capacity there is no room even for a terminator, so the byte must keep its pattern
    // and the call returns 0.
    EXPECT_EQ(0, dc.call<DataCtlFn::GetStoDevName>(&untouched, 0));
    EXPECT_EQ('\xCF', untouched) << "capacity 0 writes nothing";
}

TEST_F(DataCtlStub, ApplicationsByIdentifier) {
    settings("[Applications]\nCLTApplication.0x42 = C:\\PP\\viewer.exe\nCLTApplication.0x1F = C:\\PM\\pm.exe\n"
             "PCFaxAppID = 0x21\nPCFaxApplication = C:\\PP\\fax.exe\n");
    StandIn dc(built());
    // 0x22 is not in the settings. 0x21 is, but only as the fax application, which the lookup for
    // CLTApplication must not find.
    struct Row { int id; int result; const char* path; } rows[] = {
        {0x42, 1, "C:\\PP\\viewer.exe"}, {0x1F, 1, "C:\\PM\\pm.exe"}, {0x22, 0, ""}, {0x21, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        int id = row.id;
        char path[520];
        // Filled without a terminator, so the empty text expected for an unknown identifier must
        // have been written by the call.
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(row.result, dc.call<DataCtlFn::GetCLTApplication>(&id, path, 520));
        EXPECT_STREQ(row.path, path);
        EXPECT_EQ(row.id, id) << "the identifier is the caller's";
    }
    // Here the identifier travels the other way: it starts at 0 and the library fills in 0x21 from
    // the settings.
    int faxId = 0;
    char fax[520] = {};
    EXPECT_EQ(1, dc.call<DataCtlFn::GetPCFaxApplication>(&faxId, fax, 520));
    EXPECT_EQ(0x21, faxId);
    EXPECT_STREQ("C:\\PP\\fax.exe", fax);
}

TEST_F(DataCtlStub, KeepsWhatTheHostHandsOver) {
    settings("[0x82000001]\nPrtDriverName = Old\nScaleFlg = 1\n");
    StandIn dc(built());
    dc.call<DataCtlFn::InitQDParameter>();
    char name[260];
    // The list is built in three steps: clear, add, fix. Until it is fixed, a lookup finds
    // nothing.
    dc.call<DataCtlFn::ClearPrtDrvName>();
    dc.call<DataCtlFn::SetPrnDrvName>("Printer A");
    dc.call<DataCtlFn::SetPrnDrvName>("Printer B");
    EXPECT_EQ(0, dc.call<DataCtlFn::GetPrnDrvName>(0, name, 260)) << "the list counts once it is fixed";
    dc.call<DataCtlFn::SetFixPrnDrvName>();
    // Indexes run from 0 to 1 for two printers. For 2 and -1 the name must also be emptied, as the
    // buffer still holds "Printer B" from the row before.
    struct Row { int index; int found; const char* name; } printers[] = {
        {0, 1, "Printer A"}, {1, 1, "Printer B"}, {2, 0, ""}, {-1, 0, ""},
    };
    for (const Row& row : printers) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(row.found, dc.call<DataCtlFn::GetPrnDrvName>(row.index, name, 260));
        EXPECT_STREQ(row.name, name);
    }
    dc.call<DataCtlFn::ClearPrtDrvName>();
    EXPECT_EQ(0, dc.call<DataCtlFn::GetPrnDrvName>(0, name, 260)) << "clearing empties the list";

    dc.call<DataCtlFn::ClearOcrLangSSPossible>();
    // The same clear, add and fix order as for the printers; 9 was added and is found, 3 was not.
    dc.call<DataCtlFn::SetOcrLangSSPossible>(5);
    dc.call<DataCtlFn::SetOcrLangSSPossible>(9);
    dc.call<DataCtlFn::SetFixOcrLangSSPossible>();
    EXPECT_EQ(1, dc.call<DataCtlFn::CheckOcrLangSSPossible>(9));
    EXPECT_EQ(0, dc.call<DataCtlFn::CheckOcrLangSSPossible>(3));

    dc.call<DataCtlFn::SetEnableWIA>(1);
    EXPECT_EQ(1, dc.call<DataCtlFn::GetEnableWIA>());
    // The settings have no device section, so the name read back can only be the one handed over.
    dc.call<DataCtlFn::SetStoDevName>("Card Reader");
    EXPECT_EQ(1, dc.call<DataCtlFn::GetStoDevName>(name, 260));
    EXPECT_STREQ("Card Reader", name);

    QDBtnItem item{};
    // The identifier does not fit a signed int, hence the cast; the bit pattern is kept.
    dc.call<DataCtlFn::SetFunction>(static_cast<int>(0x82000001u));
    dc.call<DataCtlFn::GetQDBtnItem>(&item);
    std::strcpy(item.PrtDriverName, "Printer B");
    // Replaces the record in memory only. The settings file still says "Old", which the last check
    // relies on.
    dc.call<DataCtlFn::SetQDBtnItem_Str>(item, static_cast<int>(0x82000001u));
    QDBtnItem again = filledItem();
    dc.call<DataCtlFn::GetQDBtnItem>(&again);
    EXPECT_TRUE(sameBytes(&item, &again, sizeof item)) << "the button's record is replaced";
    // Starting again drops both the selection and the replaced record. Without a new SetFunction
    // the getter returns an empty record; after it, the value comes from the file.
    dc.call<DataCtlFn::InitQDParameter>();
    dc.call<DataCtlFn::GetQDBtnItem>(&again);
    EXPECT_STREQ("", again.PrtDriverName) << "a new start forgets the selection";
    dc.call<DataCtlFn::SetFunction>(static_cast<int>(0x82000001u));
    dc.call<DataCtlFn::GetQDBtnItem>(&again);
    EXPECT_STREQ("Old", again.PrtDriverName) << "and reads the file again";
}

TEST_F(DataCtlStub, CallLogNamesEveryCallWithItsArgumentsInOrder) {
    settings("[0x82000001]\nPrtDriverName = Old\n");
    StandIn dc(built());
    QDBtnItem item{};
    CLTParts parts{};
    char text[260];
    int appId = 0x42;
    dc.call<DataCtlFn::InitQDParameter>();
    dc.call<DataCtlFn::SetFunction>(static_cast<int>(0x82000001u));
    dc.call<DataCtlFn::GetQDBtnItem>(&item);
    dc.call<DataCtlFn::GetQDBtnItemCLT_Parts>(&parts);
    // The quotes in the name check the escaping: each is logged as \x22, so the quotes around the
    // value stay unambiguous.
    std::strcpy(item.PrtDriverName, "Fax \"B\"");
    dc.call<DataCtlFn::SetQDBtnItem_Str>(item, static_cast<int>(0x82000001u));
    // Makes the second store differ from the first by one more field. The log shows PrtDriverName
    // in both lines and lists ScaleFlg under Changed in the second only.
    item.ScaleFlg = 1;
    dc.call<DataCtlFn::SetQDBtnItem_Str>(item, 0x2000001);
    dc.call<DataCtlFn::ClearPrtDrvName>();
    dc.call<DataCtlFn::SetPrnDrvName>("Printer A");
    dc.call<DataCtlFn::SetFixPrnDrvName>();
    dc.call<DataCtlFn::GetPrnDrvName>(0, text, 260);
    dc.call<DataCtlFn::SetEnableWIA>(1);
    dc.call<DataCtlFn::GetEnableWIA>();
    dc.call<DataCtlFn::SetScnDevName>("Scanner");
    dc.call<DataCtlFn::GetScnDevName>(text, 260);
    // A null name must be logged as (null), without quotes, to differ from an empty text.
    dc.call<DataCtlFn::SetStoDevName>(nullptr);
    dc.call<DataCtlFn::GetStoDevName>(text, 260);
    dc.call<DataCtlFn::ClearOcrLangSSPossible>();
    // A negative value shows that this argument is logged as signed decimal, whereas the button
    // identifiers are logged in hexadecimal without leading zeros.
    dc.call<DataCtlFn::SetOcrLangSSPossible>(-7);
    dc.call<DataCtlFn::SetFixOcrLangSSPossible>();
    dc.call<DataCtlFn::CheckOcrLangSSPossible>(12);
    dc.call<DataCtlFn::GetCLTApplication>(&appId, text, 520);
    // Only the capacity is logged for this call, while GetCLTApplication also logs its identifier,
    // which is an input there.
    dc.call<DataCtlFn::GetPCFaxApplication>(&appId, text, 520);
    dc.call<DataCtlFn::ReleaseQDParameter>(true);
    dc.call<DataCtlFn::ReleaseQDParameter>(false);
    const Lines expected = {
        "InitQDParameter",
        "SetFunction 0x82000001",
        "GetQDBtnItem",
        "GetQDBtnItemCLT_Parts",
        "SetQDBtnItem_Str 0x82000001 PrtDriverName=\"Fax \\x22B\\x22\"",
        "SetQDBtnItem_Str 0x2000001 PrtDriverName=\"Fax \\x22B\\x22\" Changed=ScaleFlg",
        "ClearPrtDrvName",
        "SetPrnDrvName \"Printer A\"",
        "SetFixPrnDrvName",
        "GetPrnDrvName 0 260",
        "SetEnableWIA 1",
        "GetEnableWIA",
        "SetScnDevName \"Scanner\"",
        "GetScnDevName 260",
        "SetStoDevName (null)",
        "GetStoDevName 260",
        "ClearOcrLangSSPossible",
        "SetOcrLangSSPossible -7",
        "SetFixOcrLangSSPossible",
        "CheckOcrLangSSPossible 12",
        "GetCLTApplication 0x42 520",
        "GetPCFaxApplication 520",
        "ReleaseQDParameter 1",
        "ReleaseQDParameter 0",
    };
    // Comparing the complete list also catches calls logged twice or out of order.
    EXPECT_EQ(expected, calls());
}

TEST_F(DataCtlStub, WithoutEnvironmentUsesTheFilesBesideItself) {
    // The library is copied because it looks for its settings and writes its log in its own
    // folder, under names derived from ksqddctl.
    dir_.copyFromBin("ksqddctl.dll");
    writeFile(dir_.file("ksqddctl.ini"), "[0x4000002]\r\nLaunchPath = C:\\Fax\\receive.exe\r\n");
    // Unsets the variables that the fixture has set, for the length of this test. Both have to go,
    // one for the settings and one for the log.
    ScopedEnv noSettings("KSQDDCTL_SETTINGS", std::nullopt);
    ScopedEnv noLog("KSQDDCTL_CALLLOG", std::nullopt);
    StandIn dc(dir_.file("ksqddctl.dll"));
    QDBtnItem item{};
    dc.call<DataCtlFn::SetFunction>(0x4000002);
    dc.call<DataCtlFn::GetQDBtnItem>(&item);
    EXPECT_STREQ("C:\\Fax\\receive.exe", item.LaunchPath) << "settings are read even before InitQDParameter";
    EXPECT_EQ((Lines{"SetFunction 0x4000002", "GetQDBtnItem"}), readLines(dir_.file("ksqddctl-calls.log")));
}

TEST_F(DataCtlStub, EachVariantLacksExactlyItsEntryPoint) {
    // An empty omitted name matches no entry, so the first row demands the full set.
    struct Row { const char* dll; const char* omitted; } rows[] = {
        {"ksqddctl.dll", ""},
        {"datactl-no-CheckOcrLangSSPossible\\ksqddctl.dll", "CheckOcrLangSSPossible"},
        {"datactl-no-GetCLTApplication\\ksqddctl.dll", "GetCLTApplication"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dll);
        std::set<std::string> expected;
        for (const char* name : kDataCtlNames)
            if (std::strcmp(name, row.omitted) != 0) expected.insert(name);
        // Reading the export directory instead of the bound entries makes the comparison exact in
        // both directions: a name too many fails as well as one too few.
        EXPECT_EQ(expected, StandIn(built(row.dll)).exportNames());
    }
}
