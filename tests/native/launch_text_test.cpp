// Working folders and command lines the launchers build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fax_launch/LaunchText.h"

using launch::kCommandLineLen;

// The folder is everything up to and including the last backslash, slash or drive colon, whichever
// comes last. "C:rs.exe" therefore gives "C:", a dot in a folder name plays no part, and a bare
// file name gives an empty folder.
TEST(ProgramFolder, DriveAndFolderWithTheirSeparator) {
    struct Row { const char* path; const char* folder; } rows[] = {
        {"C:\\Tools\\rs.exe", "C:\\Tools\\"},
        {"C:\\Program Files\\Dev Tools\\rs.exe", "C:\\Program Files\\Dev Tools\\"},
        {"C:\\rs.exe", "C:\\"},
        {"C:/tools/rs.exe", "C:/tools/"},
        {"C:\\a/b\\rs.exe", "C:\\a/b\\"},
        {"C:\\dir.v2\\rs", "C:\\dir.v2\\"},
        {"\\\\server\\share\\rs.exe", "\\\\server\\share\\"},
        {"C:\\Tools\\", "C:\\Tools\\"},
        {"C:rs.exe", "C:"},
        {"rs.exe", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.folder, std::string(launch::programFolder(row.path)));
    }
}

// The blank is written even when one side is empty, so two empty texts give a single blank.
TEST(JoinCommandLine, PathBlankParameters) {
    struct Row { const char* path; const char* parameters; const char* line; } rows[] = {
        {"C:\\Fax\\rx.exe", "/receive", "C:\\Fax\\rx.exe /receive"},
        {"C:\\Fax Tools\\rx.exe", "/a /b", "C:\\Fax Tools\\rx.exe /a /b"},
        {"C:\\Fax\\rx.exe", "", "C:\\Fax\\rx.exe "},
        {"", "/x", " /x"},
        {"", "", " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        char out[kCommandLineLen];
        // Filling the buffer with a nonzero byte makes a missing terminator show up as extra
        // characters.
        std::memset(out, '\xAA', sizeof out);
        launch::joinCommandLine(out, row.path, row.parameters);
        EXPECT_EQ(row.line, std::string(out));
    }
}

// Two texts of kPathLen - 1 characters, the blank and the NUL take 2 * kPathLen bytes, the largest
// line that can arise.
TEST(JoinCommandLine, TwoFullFieldsFitExactly) {
    const std::string path(kPathLen - 1, 'p'), parameters(kPathLen - 1, 'q');
    char out[kCommandLineLen];
    std::memset(out, '\xAA', sizeof out);
    launch::joinCommandLine(out, path, parameters);
    EXPECT_EQ(path + " " + parameters, std::string(out));
    EXPECT_EQ('\0', out[kCommandLineLen - 1]);
}

// Each text is cut on its own, so an overlong path can't take room from the parameters.
TEST(JoinCommandLine, LongerTextIsCutToItsField) {
    const std::string path(kPathLen + 10, 'p'), parameters(kPathLen + 10, 'q');
    char out[kCommandLineLen];
    launch::joinCommandLine(out, path, parameters);
    EXPECT_EQ(std::string(kPathLen - 1, 'p') + " " + std::string(kPathLen - 1, 'q'), std::string(out));
}
