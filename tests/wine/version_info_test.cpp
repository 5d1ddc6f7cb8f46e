// VersionInfo in a process of its own (the version probe): the product version of the
// ksqdMCtl.exe found beside the program, and the Windows class as Wine reports it per program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestEnv.h"

using namespace testenv;

namespace {

constexpr char kProbe[] = "version_probe.exe";

struct ProbeOutput {
    int major = -1, minor = -1, language = -1, country = -1, osClass = -1;
};

// Runs the probe copied into programDir, from a working folder elsewhere, so only the
// search that starts at the program's own folder can find a ksqdMCtl.exe.
ProbeOutput runProbe(const ScratchDir& programDir) {
    ScratchDir elsewhere;
    ProcessResult run = runProcess("\"" + programDir.file(kProbe) + "\"", elsewhere.path());
    EXPECT_EQ(0u, run.exitCode) << run.output;
    ProbeOutput out;
    std::istringstream fields(run.output);
    fields >> out.major >> out.minor >> out.language >> out.country >> out.osClass;
    EXPECT_FALSE(fields.fail()) << "probe printed: " << run.output;
    return out;
}

}  // namespace

TEST(VersionInfo, ProductVersionOfTheMainProgramBesideTheCaller) {
    struct Row { const char* fixture; int major, minor; } rows[] = {
        {"commas", 3, 0},
        {"one_dot", 2, 0},
        {"no_separator", 0, 0},
        {"long_text", 12, 3},           // second separator is the 99th character
        {"fallback_only", 4, 6},        // Translation 0409/1200, block 041104b0
        {"fallback_order", 8, 2},       // code page 1200 is tried before 1252
        {"translation_first", 8, 2},    // the Translation's block wins over 040904b0
        {"second_translation", 0, 0},   // only the first Translation entry is used
        {"no_string_info", 0, 0},
        {"no_version", 0, 0},
        {nullptr, 0, 0},                // no ksqdMCtl.exe at all
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture ? row.fixture : "no main program");
        ScratchDir programDir;
        programDir.copyFromBin(kProbe);
        if (row.fixture)
            programDir.copyFromBin(std::string("version-fixtures\\") + row.fixture + "\\ksqdMCtl.exe");
        ProbeOutput out = runProbe(programDir);
        EXPECT_EQ(row.major, out.major);
        EXPECT_EQ(row.minor, out.minor);
    }
}

TEST(VersionInfo, OSClassOfTheWindowsVersionWineReports) {
    struct Row { const char* version; int osClass; } rows[] = {
        {"win31", 4}, {"nt351", 4}, {"win95", 2}, {"nt40", 2},  {"win98", 0},  {"winme", 1},
        {"win2k", 3}, {"winxp", 4}, {"win2003", 4}, {"vista", 5}, {"win7", 5}, {"win10", 5},
    };
    ScratchDir programDir;
    programDir.copyFromBin(kProbe);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        ScopedRegValue version(std::string("Software\\Wine\\AppDefaults\\") + kProbe, "Version", row.version);
        EXPECT_EQ(row.osClass, runProbe(programDir).osClass);
    }
}
