// The destination list builder with a made-up file system: which names are taken is
// decided per case, so the counter's whole range is quick to run through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PathListBuffer.h"
#include "model/ActionRecords.h"
#include "files/FileNames.h"

using namespace file_names;

namespace {

// The cases built on this differ by file count alone. The counter is on, overwriting is off and
// there is no stamp, so the paths must match what name() spells.
PathListRequest counted(int fileCount) { return {"D:\\out\\", "S", nullptr, ".j", fileCount, true, false}; }

// The padding to five digits is part of the expected path: 7 gives D:\out\S_00007.j.
std::string name(int counter) {
    char text[32];
    std::snprintf(text, sizeof text, "D:\\out\\S_%05d.j", counter);
    return text;
}

// The counter of a name built by counted().
int counterOf(const char* path) { return std::atoi(std::strrchr(path, '_') + 1); }

}  // namespace

// 99999 is the last name there is; only running past it means the names are used up.
TEST(BuildPathList, TheCounterRunsToItsLastValue) {
    struct Row {
        // 100000 lies past the last counter, so in that row no name is free.
        int firstFree;  // names with a lower counter are taken
        int fileCount;
        bool built;
        // These are expected on failure too. Two files from 99999 on give false, yet the one name
        // found stays in the list.
        std::vector<int> counters;
    } rows[] = {
        {99998, 2, true, {99998, 99999}},
        {99999, 1, true, {99999}},
        {99999, 2, false, {99999}},
        {100000, 1, false, {}},
        {5, 3, true, {5, 6, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.firstFree << " " << row.fileCount);
        PathListBuffer list(row.fileCount);
        // With firstFree 5 the counters 0 to 4 are refused, and three files get 5, 6 and 7.
        const auto taken = [&](const char* path) { return counterOf(path) < row.firstFree; };
        int heard = 0;
        EXPECT_EQ(row.built, BuildPathList(list.data(), counted(row.fileCount), taken, [&](const char*) { ++heard; }));
        std::vector<std::string> expected;
        for (int counter : row.counters) expected.push_back(name(counter));
        EXPECT_EQ(expected, list.entries());
        // The last callback hears of a name once it is accepted, so its calls match the entries
        // even when the build fails.
        EXPECT_EQ(static_cast<int>(row.counters.size()), heard);
        EXPECT_TRUE(list.tailUntouched());
    }
}

TEST(BuildPathList, EveryCounterOnceOnAnEmptyFolder) {
    // Counters 0 to 99999 make 100000 names. One file more returns false but leaves the same full
    // list.
    for (const auto& [fileCount, built] : {std::pair{100000, true}, std::pair{100001, false}}) {
        SCOPED_TRACE(fileCount);
        PathListBuffer list(fileCount);
        EXPECT_EQ(built, BuildPathList(list.data(), counted(fileCount), [](const char*) { return false; },
                                       [](const char*) {}));
        const std::vector<std::string> entries = list.entries();
        // This has to stop the test on a mismatch, because front() and back() on an empty vector
        // are undefined.
        ASSERT_EQ(100000u, entries.size());
        EXPECT_EQ(name(0), entries.front());
        EXPECT_EQ(name(99999), entries.back());
        EXPECT_TRUE(list.tailUntouched());
    }
}

TEST(BuildPathList, WithoutCounterATakenNameEndsTheList) {
    const PathListRequest request{"D:\\out\\", "Page", nullptr, ".tif", 1, false, false};
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        PathListBuffer list(1);
        // With no counter there is no second candidate to try, so a taken name leaves the list
        // empty. The underscore goes along with the counter.
        EXPECT_EQ(!taken, BuildPathList(list.data(), request, [&](const char*) { return taken; }, [](const char*) {}));
        EXPECT_EQ(taken ? std::vector<std::string>{} : std::vector<std::string>{"D:\\out\\Page.tif"}, list.entries());
    }
}

TEST(BuildPathList, OverwriteTakesTakenNamesWithoutAsking) {
    const PathListRequest request{"D:\\out\\", "S", nullptr, ".j", 2, true, true};
    PathListBuffer list(2);
    std::vector<std::string> heard;
    // ADD_FAILURE records the failure and carries on, so the lambda still has to return an answer.
    EXPECT_TRUE(BuildPathList(
        list.data(), request, [](const char*) -> bool { ADD_FAILURE() << "asked"; return true; },
        [&](const char* path) { heard.emplace_back(path); }));
    EXPECT_EQ((std::vector<std::string>{name(0), name(1)}), heard);
    EXPECT_EQ(heard, list.entries());
}

// The stamp comes with the request, so every candidate of one list carries the same date.
TEST(BuildPathList, EveryCandidateCarriesTheOneStamp) {
    const PathListRequest request{"", "Scan", "20261222", ".jpg", 2, true, false};
    PathListBuffer list(2);
    std::vector<std::string> asked;
    // The path is stored before the size is compared, so the sizes 1 and 2 answer taken, 3 and 4
    // free. Two files therefore cost four questions.
    EXPECT_TRUE(BuildPathList(
        list.data(), request, [&](const char* path) { asked.emplace_back(path); return asked.size() <= 2; },
        [](const char*) {}));
    EXPECT_EQ((std::vector<std::string>{"Scan20261222_00000.jpg", "Scan20261222_00001.jpg", "Scan20261222_00002.jpg",
                                        "Scan20261222_00003.jpg"}),
              asked);
    EXPECT_EQ((std::vector<std::string>{"Scan20261222_00002.jpg", "Scan20261222_00003.jpg"}), list.entries());
}
