// The Windows-free side of the card copy: file types, the bounded path lists, the target
// paths, and the walk over a card that changes between the counting and the listing pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "card/CopyLists.h"
#include "card/SourceWalk.h"

namespace {

// No path in these tests contains this byte, so a changed sentinel shows a write out of bounds. It
// is a char because it is compared with char, which may be signed.
constexpr char kSentinel = '\xAA';

// The fields not set here are zero, CopyAllFiles among them, so the four flags alone decide.
CLTInfo types(int bmp, int jpg, int tif, int pdf) {
    CLTInfo info{};
    info.CopyBMP = bmp;
    info.CopyJPG = jpg;
    info.CopyTIF = tif;
    info.CopyPDF = pdf;
    return info;
}

// An empty entry ends the list, so the list must have been closed; otherwise the loop runs on past
// the last path. A list that starts with NUL gives no entries.
std::vector<std::string> entries(const char* list) {
    std::vector<std::string> all;
    for (const char* p = list; *p; p += std::strlen(p) + 1) all.emplace_back(p);
    return all;
}

TEST(CardCopyTypes, ExtensionDecidesInAnyCase) {
    // Only the last extension counts: archive.jpg.zip is not a JPEG, and dir.jpg.bmp is a BMP. The
    // JPG flag also covers .jpeg and the TIF flag .tiff, but jpegx matches neither. A name that is
    // nothing but an extension still counts.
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
    // The writer is told of 12 bytes of the 32, which leaves the others to show an overrun.
    card::PackedListWriter writer(list, 12, 3);
    EXPECT_TRUE(writer.append("A:\\1"));      // 5 bytes
    EXPECT_FALSE(writer.append("A:\\23456"));  // 9 more would leave no byte for the closing NUL
    // A refused path leaves the writer as it was, so a shorter one can still follow.
    EXPECT_TRUE(writer.append("A:\\2"));
    EXPECT_FALSE(writer.append("B"));  // 2 bytes, then one for the closing NUL: 13 > 12
    writer.close();
    EXPECT_EQ(2, writer.count());
    EXPECT_EQ((std::vector<std::string>{"A:\\1", "A:\\2"}), entries(list));
    // Two entries of 5 bytes and the closing NUL fill bytes 0 to 10, so byte 11 stays untouched
    // although it belongs to the room.
    for (std::size_t i = 11; i < sizeof list; ++i) EXPECT_EQ(kSentinel, list[i]) << i;

    char counted[3 * kPathLen + 1];
    // There is ample room here, so the refusal of the second path comes from the count of 1.
    card::PackedListWriter byCount(counted, sizeof counted, 1);
    EXPECT_TRUE(byCount.append("x"));
    EXPECT_TRUE(byCount.full());
    EXPECT_FALSE(byCount.append("y"));
    // A path of kPathLen characters needs one byte more for its NUL than an entry may have, so it
    // is refused even by an empty writer with room to spare.
    EXPECT_FALSE(card::PackedListWriter(counted, sizeof counted, 2).append(std::string(kPathLen, 'p')));
}

TEST(CardCopyLists, RoomFor) {
    // The extra byte is the closing NUL, which an empty list needs too.
    EXPECT_EQ(1u, card::listRoom(0));
    EXPECT_EQ(2u * kPathLen + 1, card::listRoom(2));
}

TEST(CardCopyTargets, SourceSplitAndBothLayouts) {
    const card::SourceParts parts = card::splitSourcePath("K:\\DCIM\\100ABCDE\\IMG_0001.JPG");
    EXPECT_EQ("K:", parts.drive);
    // The folder keeps its backslash at both ends, so drive, folder and name put together give the
    // source path again. For a file in the root it is a single backslash.
    EXPECT_EQ("\\DCIM\\100ABCDE\\", parts.folder);
    EXPECT_EQ("IMG_0001.JPG", parts.name);
    const card::SourceParts root = card::splitSourcePath("K:\\IMG.JPG");
    EXPECT_EQ("\\", root.folder);

    char target[kPathLen];
    // Separators are added where they are missing and not doubled where they are present: the
    // target folder may or may not end in one, DCIM comes without any, and the root folder adds no
    // level.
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
    // The folder is kPathLen - 9 characters long. A backslash and 7 characters bring the path to
    // kPathLen - 1, which fills the buffer with its NUL; an eighth character is one too many.
    const std::string folder = "C:\\" + std::string(kPathLen - 3 - 1 - 8, 'f');  // 8 left for "\" + name
    EXPECT_TRUE(card::joinPath(target, folder, "1234567"));
    EXPECT_EQ(kPathLen - 1, std::strlen(target));
    EXPECT_FALSE(card::joinPath(target, folder, "12345678"));
    // A refused join empties the target, so neither a shortened path nor the one from the previous
    // call can be used by mistake.
    EXPECT_STREQ("", target);
    EXPECT_FALSE(card::keptLayoutTarget(target, folder, "\\DCIM\\", "1.JPG"));
    EXPECT_STREQ("", target);
}

// A card held in memory: each folder's entries in the order a search returns them. Files
// can be added by a hook run when a given folder is listed.
class FakeCard {
public:
    // This record shares its name with the kind of entry in the card namespace, so the kind has to
    // be written card::Entry throughout the class.
    struct Entry {
        std::string name;
        card::Entry kind;
        std::uint64_t written;
    };
    void add(const std::string& folder, std::string name, card::Entry kind = card::Entry::File,
             std::uint64_t written = 0) {
        folders_[folder].push_back({std::move(name), kind, written});
    }
    template <class Visit>
    void list(const char* folder, Visit visit) {
        // Folders that do not exist count as well, so listings_ shows each attempt to enter one.
        ++listings_;
        const auto found = folders_.find(folder);
        if (found == folders_.end()) return;
        // Visiting a copy keeps the loop valid if the folder gains entries meanwhile; they show up
        // in the next listing.
        const std::vector<Entry> copy = found->second;
        for (const Entry& entry : copy) visit(entry.name, entry.kind, entry.written);
    }
    // 0x81 stands for a code page's lead bytes.
    static bool isLeadByte(unsigned char c) { return c == 0x81; }
    // The walk reports here the paths it has put in the list. A counting walk, which has no
    // writer, reports none.
    void listed(const char* path) { listed_.push_back(path); }
    void skipped(const char* folder, std::string_view name, card::Skip why) {
        // The folder arrives with its trailing backslash, so folder and name join to the full
        // path.
        skipped_.push_back(folder + std::string(name));
        why_.push_back(why);
    }
    void listFull(int count) { fullAt_ = count; }

    std::map<std::string, std::vector<Entry>> folders_;
    std::vector<std::string> listed_;
    std::vector<std::string> skipped_;
    std::vector<card::Skip> why_;
    // -1 means the walk has not reported a full list, since 0 could be a real count.
    int fullAt_ = -1;
    int listings_ = 0;
};

CLTInfo jpegOnly() { return types(0, 1, 0, 0); }

template <std::size_t N>
void root(char (&folder)[N], const char* path) {
    // strncpy fills the rest of the buffer with zeros but would leave out the NUL for a path of N
    // characters or more; the paths used here are far shorter.
    std::strncpy(folder, path, N);
}

TEST(CardCopyWalk, DepthFirstInSearchOrder) {
    FakeCard card;
    card.add("K:\\", ".", card::Entry::Folder);
    card.add("K:\\", "..", card::Entry::Folder);
    card.add("K:\\", "b.jpg");
    card.add("K:\\", "DCIM", card::Entry::Folder);
    card.add("K:\\", "a.jpg");
    card.add("K:\\", "notes.txt");
    card.add("K:\\DCIM\\", "100ABCDE", card::Entry::Folder);
    card.add("K:\\DCIM\\", "top.JPG");
    card.add("K:\\DCIM\\100ABCDE\\", "IMG_0001.JPG");
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    // Without a writer the walk only counts. The count then sizes the list for a second walk with
    // a writer, as the copy itself does in two passes.
    card::SourceWalk<FakeCard> counting(card, info, nullptr);
    counting.walk(folder);
    ASSERT_EQ(4, counting.count());
    EXPECT_TRUE(card.listed_.empty());

    std::vector<char> list(card::listRoom(4), kSentinel);
    card::PackedListWriter writer(list.data(), list.size(), 4);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    // The same folder buffer serves each walk without being set again, so a walk has to leave it
    // as it found it.
    listing.walk(folder);
    writer.close();
    // A folder is walked at the place where the search returns it, so the files under DCIM come
    // between b.jpg and a.jpg, and nothing is sorted.
    const std::vector<std::string> expected = {"K:\\b.jpg", "K:\\DCIM\\100ABCDE\\IMG_0001.JPG", "K:\\DCIM\\top.JPG",
                                               "K:\\a.jpg"};
    EXPECT_EQ(expected, entries(list.data()));
    EXPECT_EQ(expected, card.listed_);
    EXPECT_EQ(4, listing.count());

    CLTInfo all{};
    all.CopyAllFiles = 1;
    card::SourceWalk<FakeCard> everything(card, all, nullptr);
    everything.walk(folder);
    // The four JPEGs and notes.txt; the dot entries are still not counted.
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
    card.folders_["K:\\"].insert(card.folders_["K:\\"].begin(), {std::string(200, 'n') + ".jpg", card::Entry::File, 0});
    card.add("K:\\", std::string(250, 'm') + ".jpg");

    const std::size_t room = card::listRoom(2);
    // The 64 bytes after the room are not known to the writer and must keep their sentinel.
    std::vector<char> list(room + 64, kSentinel);
    card::PackedListWriter writer(list.data(), room, 2);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    listing.walk(folder);
    writer.close();
    // The search now returns the long n name, 1.jpg, 2.jpg and the long m name. The list takes the
    // first two and is full, so 2.jpg is left out although it was counted.
    EXPECT_EQ(2, listing.count());
    EXPECT_EQ(2, card.fullAt_);
    const std::vector<std::string> listed = entries(list.data());
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ("K:\\1.jpg", listed[1]);
    for (std::size_t i = room; i < list.size(); ++i) ASSERT_EQ(kSentinel, list[i]) << i;
}

// The ANSI search and the shell copy take MAX_PATH: a path that passes it is skipped, never
// handed on, and a folder whose search pattern would pass it is not entered.
TEST(CardCopyWalk, PathsPastTheShellsLimitAreSkippedNotCut) {
    FakeCard card;
    const std::size_t limit = card::kShellPathLen - 1;             // characters, the NUL aside
    const std::string deepFolder(limit - 3 - 1 - 3 + 1, 'd');       // K:\ + name + \ + *.* one past
    const std::string fittingFolder(limit - 3 - 1 - 3, 'e');        // K:\ + name + \ + *.* just fits
    const std::string longName(limit - 3 + 1 - 4, 'f');             // K:\ + name + .jpg one past
    const std::string fittingName(limit - 3 - 4, 'g');              // K:\ + name + .jpg just fits
    card.add("K:\\", deepFolder, card::Entry::Folder);
    card.add("K:\\", fittingFolder, card::Entry::Folder);
    card.add("K:\\", longName + ".jpg");
    card.add("K:\\", fittingName + ".jpg");
    card.add("K:\\" + deepFolder + "\\", "never.jpg");
    card.add("K:\\" + fittingFolder + "\\", "x.jpg");  // one past: the folder is entered, the file not
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    // Room for four entries, while one file qualifies, so the skips below come from path length
    // and not from a full list.
    std::vector<char> list(card::listRoom(4), kSentinel);
    card::PackedListWriter writer(list.data(), list.size(), 4);
    card::SourceWalk<FakeCard> listing(card, info, &writer);
    listing.walk(folder);
    writer.close();
    EXPECT_EQ((std::vector<std::string>{"K:\\" + fittingName + ".jpg"}), entries(list.data()));
    // The skips follow the search order, with x.jpg reported while the walk is inside the folder
    // that fits.
    EXPECT_EQ((std::vector<std::string>{"K:\\" + deepFolder, "K:\\" + fittingFolder + "\\x.jpg",
                                        "K:\\" + longName + ".jpg"}),
              card.skipped_);
    EXPECT_EQ(3u, card.why_.size());
    for (card::Skip why : card.why_) EXPECT_EQ(card::Skip::TooLong, why);
    // The root and the folder that fits make two listings.
    EXPECT_EQ(2, card.listings_) << "the deep folder is not entered";

    // The counting walk applies the same limits as the listing one; otherwise the count would not
    // match the list it sizes.
    card::SourceWalk<FakeCard> counting(card, info, nullptr);
    counting.walk(folder);
    EXPECT_EQ(1, counting.count());
    EXPECT_EQ(3u, card.skipped_.size()) << "the counting pass reports nothing";
}

// Names that would reach outside their folder, or that Windows cannot create, are left out
// with their reason; so are links to folders, wherever they lead. Dates travel with the list.
TEST(CardCopyWalk, UnusableNamesAndLinksAreLeftOut) {
    FakeCard card;
    card.add("K:\\", "DCIM", card::Entry::Folder);
    card.add("K:\\DCIM\\", "..\\..\\..\\..\\windows\\win.jpg", card::Entry::File, 1);
    card.add("K:\\DCIM\\", "..\\..\\..", card::Entry::Folder);
    // This folder can be reached only by joining the unsafe name above, and the file in it would
    // then raise the count. The file under loop does the same for the link.
    card.add("K:\\DCIM\\..\\..\\..\\", "inside.jpg");
    card.add("K:\\DCIM\\", "loop", card::Entry::Link);
    card.add("K:\\DCIM\\loop\\", "again.jpg");
    card.add("K:\\DCIM\\", "CON.jpg");
    card.add("K:\\DCIM\\", "good.jpg", card::Entry::File, 0x01C79A0F12345678);
    card.add("K:\\DCIM\\", "bad?.jpg");
    // Its 0x5C byte counts as part of a character only because the walk asks the source's
    // isLeadByte; taken for a separator, the name would be refused.
    card.add("K:\\DCIM\\", "\x81\\.jpg", card::Entry::File, 7);  // a double-byte character ending in 0x5C
    char folder[kPathLen];
    root(folder, "K:\\");
    const CLTInfo info = jpegOnly();
    card::SourceWalk<FakeCard> counting(card, info, nullptr);
    counting.walk(folder);
    ASSERT_EQ(2, counting.count());
    std::vector<char> list(card::listRoom(2), kSentinel);
    // One time for each listed path, at the same index as the path. Left-out files take no slot,
    // so the date 1 of the unsafe file must not appear.
    std::uint64_t times[2] = {};
    card::PackedListWriter writer(list.data(), list.size(), 2);
    card::SourceWalk<FakeCard> listing(card, info, &writer, times);
    listing.walk(folder);
    writer.close();
    EXPECT_EQ((std::vector<std::string>{"K:\\DCIM\\good.jpg", "K:\\DCIM\\\x81\\.jpg"}), entries(list.data()));
    EXPECT_EQ(0x01C79A0F12345678u, times[0]);
    EXPECT_EQ(7u, times[1]);
    using card::Skip;
    // In search order: the two names with separators, the link, CON.jpg and bad?.jpg. The two
    // files found only through an unsafe name or a link are not reported, since their folders are
    // never listed.
    EXPECT_EQ((std::vector<Skip>{Skip::Unsafe, Skip::Unsafe, Skip::Link, Skip::NotCreatable, Skip::NotCreatable}),
              card.why_);
}

TEST(CardCopyNames, WhatCannotBeJoinedOrCreated) {
    using card::Skip;
    // Names that could lead elsewhere are Unsafe; names that stay in place but cannot exist are
    // NotCreatable. Device names match in any case, with the extension and blanks before it
    // ignored, as in "NUL .txt". COM and LPT need one digit from 1 to 9, so COM0, LPT10 and
    // CONSOLE.jpg pass.
    struct Row {
        const char* name;
        std::optional<Skip> problem;
    } rows[] = {
        {"IMG_0001.JPG", std::nullopt}, {"..", Skip::Unsafe},          {".", Skip::Unsafe},
        {"a\\b.jpg", Skip::Unsafe},     {"a/b.jpg", Skip::Unsafe},     {"c:d.jpg", Skip::Unsafe},
        {"", Skip::Unsafe},             {"trail.", Skip::NotCreatable}, {"blank ", Skip::NotCreatable},
        {"a<b", Skip::NotCreatable},    {"a>b", Skip::NotCreatable},   {"a|b", Skip::NotCreatable},
        {"a\"b", Skip::NotCreatable},   {"a?b", Skip::NotCreatable},   {"a*b", Skip::NotCreatable},
        {"tab\t.jpg", Skip::NotCreatable}, {"CON", Skip::NotCreatable}, {"con.jpg", Skip::NotCreatable},
        {"Aux", Skip::NotCreatable},    {"NUL .txt", Skip::NotCreatable}, {"COM1.JPG", Skip::NotCreatable},
        {"lpt9", Skip::NotCreatable},   {"COM0", std::nullopt},        {"CONSOLE.jpg", std::nullopt},
        {"LPT10", std::nullopt},        {".hidden", std::nullopt},     {"a.b.c", std::nullopt},
        {"\x81\\", std::nullopt},        {"x\x81\\y", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(row.problem, card::nameProblem(row.name, &FakeCard::isLeadByte)) << row.name;
    // Without a lead-byte function each byte is a character of its own, so the 0x5C is a real
    // backslash.
    EXPECT_EQ(Skip::Unsafe, card::nameProblem("\x81\\")) << "without a double-byte code page";
}

TEST(CardCopyNames, ParentFoldersUpToTheRoot) {
    // A trailing backslash does not count as a level. Only a drive root keeps its backslash, and a
    // root or a bare server name has the empty parent, which ends a climb.
    struct Row {
        const char* path;
        const char* parent;
    } rows[] = {
        {"C:\\a\\b", "C:\\a"},       {"C:\\a\\b\\", "C:\\a"},        {"C:\\a", "C:\\"},
        {"C:\\", ""},             {"\\\\srv\\share\\x", "\\\\srv\\share"}, {"\\\\srv\\share", "\\\\srv"},
        {"\\\\srv", ""},         {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.parent, card::parentFolder(row.path)) << row.path;
}

TEST(CardCopyNames, DestinationsTakenAsWritten) {
    // Usable means a drive letter with a backslash, or a server path. Paths that depend on the
    // current drive or folder are refused, such as C:Photos, and so are the device prefixes,
    // although they begin like a server path.
    struct Row {
        const char* folder;
        bool usable;
    } rows[] = {
        {"C:\\Photos", true},         {"c:\\", true},        {"\\\\server\\share\\Photos", true},
        {"\\\\?\\C:\\Photos", false}, {"\\\\.\\C:", false},  {"\\??\\C:\\Photos", false},
        {"Photos", false},            {"C:Photos", false},   {"\\Photos", false},
        {"", false},                  {"1:\\Photos", false}, {"\\\\\\x", false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.usable, card::isUsableDestination(row.folder)) << row.folder;
}

}  // namespace
