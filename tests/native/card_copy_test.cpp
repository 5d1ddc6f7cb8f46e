// The Windows-free side of the card copy: file types, the bounded path lists, the target
// paths, and the walk over a card that changes between the counting and the listing pass.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "card/CopyLists.h"
#include "card/SourceWalk.h"

namespace {

constexpr char kSentinel = '\xAA';

CLTInfo types(int bmp, int jpg, int tif, int pdf) {
    CLTInfo info{};
    info.CopyBMP = bmp;
    info.CopyJPG = jpg;
    info.CopyTIF = tif;
    info.CopyPDF = pdf;
    return info;
}

std::vector<std::string> entries(const char* list) {
    std::vector<std::string> all;
    for (const char* p = list; *p; p += std::strlen(p) + 1) all.emplace_back(p);
    return all;
}

TEST(CardCopyTypes, ExtensionDecidesInAnyCase) {
    struct Row {
        const char* name;
        CLTInfo info;
        int copied;
    } rows[] = {
        {"IMG_0001.JPG", types(0, 1, 0, 0), 1},   {"PHOTO.JPEG", types(0, 1, 0, 0), 1},
        {"photo.jpeg", types(1, 0, 1, 1), 0},     {"SCAN.TIFF", types(0, 0, 1, 0), 1},
        {"scan.Tif", types(0, 0, 1, 0), 1},       {"pic.BMP", types(1, 0, 0, 0), 1},
        {"doc.PdF", types(0, 0, 0, 1), 1},        {"movie.avi", types(1, 1, 1, 1), 0},
        {"README", types(1, 1, 1, 1), 0},         {"archive.jpg.zip", types(0, 1, 0, 0), 0},
        {"dir.jpg.bmp", types(1, 0, 0, 0), 1},    {".jpg", types(0, 1, 0, 0), 1},
        {"x.jpegx", types(0, 1, 0, 0), 0},        {"name.", types(1, 1, 1, 1), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(row.copied, card::isCopyFileType(row.name, row.info)) << row.name;
}

TEST(CardCopyLists, WriterNeverPassesItsRoomOrCount) {
    char list[32];
    std::memset(list, kSentinel, sizeof list);
    card::PackedListWriter writer(list, 12, 3);
    EXPECT_TRUE(writer.append("A:\\1"));      // 5 bytes
    EXPECT_FALSE(writer.append("A:\\23456"));  // 9 more would leave no byte for the closing NUL
    EXPECT_TRUE(writer.append("A:\\2"));
    EXPECT_FALSE(writer.append("B"));  // 2 bytes, then one for the closing NUL: 13 > 12
    writer.close();
    EXPECT_EQ(2, writer.count());
    EXPECT_EQ((std::vector<std::string>{"A:\\1", "A:\\2"}), entries(list));
    for (std::size_t i = 11; i < sizeof list; ++i) EXPECT_EQ(kSentinel, list[i]) << i;

    char counted[3 * kPathLen + 1];
    card::PackedListWriter byCount(counted, sizeof counted, 1);
    EXPECT_TRUE(byCount.append("x"));
    EXPECT_TRUE(byCount.full());
    EXPECT_FALSE(byCount.append("y"));
    EXPECT_FALSE(card::PackedListWriter(counted, sizeof counted, 2).append(std::string(kPathLen, 'p')));
}

TEST(CardCopyLists, RoomFor) {
    EXPECT_EQ(1u, card::listRoom(0));
    EXPECT_EQ(2u * kPathLen + 1, card::listRoom(2));
}

TEST(CardCopyTargets, SourceSplitAndBothLayouts) {
    const card::SourceParts parts = card::splitSourcePath("K:\\DCIM\\100ABCDE\\IMG_0001.JPG");
    EXPECT_EQ("K:", parts.drive);
    EXPECT_EQ("\\DCIM\\100ABCDE\\", parts.folder);
    EXPECT_EQ("IMG_0001.JPG", parts.name);
    const card::SourceParts root = card::splitSourcePath("K:\\IMG.JPG");
    EXPECT_EQ("\\", root.folder);

    char target[kPathLen];
    struct Row {
        const char* folder;
        const char* cardFolder;
        const char* expected;
    } rows[] = {
        {"C:\\Photos", "\\DCIM\\100ABCDE\\", "C:\\Photos\\DCIM\\100ABCDE\\IMG_0001.JPG"},
        {"C:\\Photos\\", "\\DCIM\\100ABCDE\\", "C:\\Photos\\DCIM\\100ABCDE\\IMG_0001.JPG"},
        {"C:\\Photos\\20070519", "DCIM", "C:\\Photos\\20070519\\DCIM\\IMG_0001.JPG"},
        {"C:\\Photos", "\\", "C:\\Photos\\IMG_0001.JPG"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(card::keptLayoutTarget(target, row.folder, row.cardFolder, "IMG_0001.JPG"));
        EXPECT_STREQ(row.expected, target) << row.folder;
    }
    EXPECT_TRUE(card::joinPath(target, "C:\\Photos\\200705", "IMG.JPG"));
    EXPECT_STREQ("C:\\Photos\\200705\\IMG.JPG", target);
}

TEST(CardCopyTargets, PathsPastTheBufferAreRefusedWhole) {
    char target[kPathLen];
    const std::string folder = "C:\\" + std::string(kPathLen - 3 - 1 - 8, 'f');  // 8 left for "\" + name
    EXPECT_TRUE(card::joinPath(target, folder, "1234567"));
    EXPECT_EQ(kPathLen - 1, std::strlen(target));
    EXPECT_FALSE(card::joinPath(target, folder, "12345678"));
    EXPECT_STREQ("", target);
    EXPECT_FALSE(card::keptLayoutTarget(target, folder, "\\DCIM\\", "1.JPG"));
    EXPECT_STREQ("", target);
}

// A card held in memory: each folder's entries in the order a search returns them. Files
// can be added by a hook run when a given folder is listed.
class FakeCard {
public:
    struct Entry {
        std::string name;
        bool isFolder;
    };
    void add(const std::string& folder, std::string name, bool isFolder = false) {
        folders_[folder].push_back({std::move(name), isFolder});
    }
    template <class Visit>
    void list(const char* folder, Visit visit) {
        ++listings_;
        const auto found = folders_.find(folder);
        if (found == folders_.end()) return;
        const std::vector<Entry> copy = found->second;
        for (const Entry& entry : copy) visit(entry.name, entry.isFolder);
    }
    void listed(const char* path) { listed_.push_back(path); }
    void skipped(const char* folder, std::string_view name) { skipped_.push_back(folder + std::string(name)); }
    void listFull(int count) { fullAt_ = count; }

    std::map<std::string, std::vector<Entry>> folders_;
    std::vector<std::string> listed_;
    std::vector<std::string> skipped_;
    int fullAt_ = -1;
    int listings_ = 0;
};

CLTInfo jpegOnly() { return types(0, 1, 0, 0); }

template <std::size_t N>
void root(char (&folder)[N], const char* path) {
    std::strncpy(folder, path, N);
}

TEST(CardCopyWalk, DepthFirstInSearchOrder) {
    FakeCard card;
    card.add("K:\\", ".", true);
    card.add("K:\\", "..", true);
    card.add("K:\\", "b.jpg");
    card.add("K:\\", "DCIM", true);
    card.add("K:\\", "a.jpg");
    card.add("K:\\", "notes.txt");
    card.add("K:\\DCIM\\", "100ABCDE", true);
    card.add("K:\\DCIM\\", "top.JPG");
    card.add("K:\\DCIM\\100ABCDE\\", "IMG_0001.JPG");
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    card::SourceWalk<FakeCard> counting(card, info, nullptr);
    counting.walk(folder);
    ASSERT_EQ(4, counting.count());
    EXPECT_TRUE(card.listed_.empty());

    std::vector<char> list(card::listRoom(4), kSentinel);
    card::PackedListWriter writer(list.data(), list.size(), 4);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    listing.walk(folder);
    writer.close();
    const std::vector<std::string> expected = {"K:\\b.jpg", "K:\\DCIM\\100ABCDE\\IMG_0001.JPG", "K:\\DCIM\\top.JPG",
                                               "K:\\a.jpg"};
    EXPECT_EQ(expected, entries(list.data()));
    EXPECT_EQ(expected, card.listed_);
    EXPECT_EQ(4, listing.count());

    CLTInfo all{};
    all.CopyAllFiles = 1;
    card::SourceWalk<FakeCard> everything(card, all, nullptr);
    everything.walk(folder);
    EXPECT_EQ(5, everything.count());
}

TEST(CardCopyWalk, FilesThatAppearAfterTheCountStayOutOfTheList) {
    FakeCard card;
    card.add("K:\\", "1.jpg");
    card.add("K:\\", "2.jpg");
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    card::SourceWalk<FakeCard> counting(card, info, nullptr);
    counting.walk(folder);
    ASSERT_EQ(2, counting.count());
    // Longer names than the counted ones, and more of them.
    card.folders_["K:\\"].insert(card.folders_["K:\\"].begin(), {std::string(400, 'n') + ".jpg", false});
    card.add("K:\\", std::string(450, 'm') + ".jpg");

    const std::size_t room = card::listRoom(2);
    std::vector<char> list(room + 64, kSentinel);
    card::PackedListWriter writer(list.data(), room, 2);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    listing.walk(folder);
    writer.close();
    EXPECT_EQ(2, listing.count());
    EXPECT_EQ(2, card.fullAt_);
    const std::vector<std::string> listed = entries(list.data());
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ("K:\\1.jpg", listed[1]);
    for (std::size_t i = room; i < list.size(); ++i) ASSERT_EQ(kSentinel, list[i]) << i;
}

TEST(CardCopyWalk, OverLongPathsAreSkippedNotCut) {
    FakeCard card;
    const std::string longFolder(kPathLen - 3 - 1 - 3, 'd');  // K:\ + name + \ leaves no room for *.*
    const std::string longName(kPathLen - 3, 'f');            // K:\ + name has no room for its NUL
    card.add("K:\\", longFolder, true);
    card.add("K:\\", longName.substr(0, longName.size() - 4) + ".jpg");
    card.add("K:\\", "ok.jpg");
    card.add("K:\\" + longFolder + "\\", "never.jpg");
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    std::vector<char> list(card::listRoom(3), kSentinel);
    card::PackedListWriter writer(list.data(), list.size(), 3);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    listing.walk(folder);
    writer.close();
    EXPECT_EQ((std::vector<std::string>{"K:\\ok.jpg"}), entries(list.data()));
    EXPECT_EQ(2u, card.skipped_.size());
    EXPECT_EQ(1, card.listings_) << "the over-long folder is not entered";
}

}  // namespace
