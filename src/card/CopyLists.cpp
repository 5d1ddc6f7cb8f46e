/*
 * Judges names and destinations and builds the path texts a card copy needs. The functions work on
 * string views, and the parts they return point into the caller's text, which must outlive them.
 * Destination paths grow in a PathBuilder, which answers an overflow with false and an empty
 * output. A packed list is sized with listRoom, filled through PackedListWriter::append and ended
 * with close.
 */
#include "card/CopyLists.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "files/FileNames.h"
#include "support/FixedText.h"

namespace card {

namespace {

constexpr std::size_t kLongestExtension = 5;  // ".jpeg", ".tiff"

struct TypeRow {
    const char* extension;
    std::int32_t CLTInfo::*flag;
};
constexpr std::array<TypeRow, 6> kTypes = {{
    {".bmp", &CLTInfo::CopyBMP},
    {".jpg", &CLTInfo::CopyJPG},
    {".jpeg", &CLTInfo::CopyJPG},
    {".tif", &CLTInfo::CopyTIF},
    {".tiff", &CLTInfo::CopyTIF},
    {".pdf", &CLTInfo::CopyPDF},
}};

// Appends to a kPathLen buffer; remembers when something did not fit.
class PathBuilder {
public:
    // A part that does not fit is left out whole. A shorter one may still be added after it, but
    // fits_ stays false, so finish gives no path with a piece missing.
    void put(std::string_view part) {
        if (part.size() > room()) {
            fits_ = false;
            return;
        }
        text_.append(part);
    }
    bool endsWithBackslash() const { return !text_.empty() && text_.back() == '\\'; }
    void dropTrailingBackslash() {
        if (endsWithBackslash()) text_.pop_back();
    }
    bool finish(char (&output)[kPathLen]) const {
        text::copyTerminated(output, sizeof output, fits_ ? std::string_view(text_) : std::string_view());
        return fits_;
    }

private:
    // One byte is kept for the NUL. The subtraction cannot wrap, because put is the only way text_
    // grows and it checks this room first.
    std::size_t room() const { return kPathLen - 1 - text_.size(); }
    std::string text_;
    bool fits_ = true;
};

constexpr std::array<std::string_view, 4> kDeviceNames = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

// "con .txt" is cut to "con ", then "con", and matches as CON; "com1.jpg" matches as COM and a
// digit, while "COM0" and "COM10" do not.
bool isDeviceName(std::string_view name) {
    // The device is meant whatever follows the first dot, and blanks before it do not count.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    char upper[5] = {};
    if (base.size() > 4) return false;
    base.copy(upper, base.size());
    file_names::ChangeCase(upper, 1);
    const std::string_view word(upper, base.size());
    for (std::string_view device : kDeviceNames)
        if (word == device) return true;
    for (std::string_view device : kNumberedDevices)
        if (word.size() == 4 && word.substr(0, 3) == device && word[3] >= '1' && word[3] <= '9') return true;
    return false;
}

}  // namespace

std::optional<Skip> nameProblem(std::string_view name, LeadByte isLeadByte) {
    if (name.empty() || name == "." || name == "..") return Skip::Unsafe;
    // Skip::NotCreatable is only remembered while the scan goes on, so a separator further along
    // still wins: "a?\b" gives Skip::Unsafe.
    std::optional<Skip> problem;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A double-byte character's second byte may be a backslash or a bar: it is part of the character.
        if (isLeadByte && isLeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') return Skip::Unsafe;
        // '?' also stands for every character the ANSI code page lacks.
        if (c < 0x20 || std::string_view("<>|\"?*").find(static_cast<char>(c)) != std::string_view::npos)
            problem = Skip::NotCreatable;
    }
    if (name.back() == '.' || name.back() == ' ' || isDeviceName(name)) problem = Skip::NotCreatable;
    return problem;
}

bool isUsableDestination(std::string_view folder) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Only backslashes count here: C:/Photos and //server/share are refused.
    if (folder.size() >= 3 && isLetter(folder[0]) && folder[1] == ':' && folder[2] == '\\') return true;
    // A share: two backslashes, then a server name that is not the device prefix's ? or .
    return folder.size() >= 3 && folder.substr(0, 2) == "\\\\" && folder[2] != '\\' && folder[2] != '?' &&
           folder[2] != '.';
}

// Each result is shorter than the path given, so a caller can climb in a loop until it is empty.
// \\server\share gives \\server, and that gives nothing, its last backslash being at index 1.
std::string_view parentFolder(std::string_view path) {
    if (path.size() > 3 && path.back() == '\\') path.remove_suffix(1);
    const std::size_t slash = path.rfind('\\');
    // A share's two leading backslashes, or no folder at all.
    if (slash == std::string_view::npos || slash <= 1) return {};
    // The root keeps its backslash, since C: alone would mean the current folder of that drive.
    const bool driveRoot = slash == 2 && path[1] == ':';
    if (driveRoot && path.size() == 3) return {};
    return path.substr(0, driveRoot ? 3 : slash);
}

int isCopyFileType(std::string_view fileName, const CLTInfo& info) {
    const std::size_t dot = fileName.rfind('.');
    // The count includes the dot: "a.jpeg" has 6 - 1 = 5 and goes on, while a longer extension is
    // turned away before it could be cut to a known one.
    if (dot == std::string_view::npos || fileName.size() - dot > kLongestExtension) return 0;
    char extension[kLongestExtension + 1] = {};
    fileName.substr(dot).copy(extension, kLongestExtension);
    file_names::ChangeCase(extension, 0);
    for (const TypeRow& row : kTypes)
        if (std::strcmp(extension, row.extension) == 0) return info.*row.flag != 0 ? 1 : 0;
    return 0;
}

// A refused path leaves the list and the count as they were. An embedded NUL is refused because it
// would read as the end of an entry.
bool PackedListWriter::append(std::string_view path) {
    // The closing NUL keeps its byte.
    if (full() || path.size() >= kPathLen || path.find('\0') != std::string_view::npos ||
        path.size() + 1 >= room_ - used_)
        return false;
    std::memcpy(list_ + used_, path.data(), path.size());
    list_[used_ + path.size()] = '\0';
    used_ += path.size() + 1;
    ++count_;
    return true;
}

void PackedListWriter::close() {
    // append leaves at least one byte free, so after any entry this NUL fits; only a room of 0
    // gets nothing written.
    if (used_ < room_) list_[used_] = '\0';
}

std::size_t listRoom(int entries) {
    if (entries <= 0) return 1;
    const auto n = static_cast<std::size_t>(entries);
    // Tested before multiplying, so the product cannot wrap to a small room. The 0 is no valid
    // size, as even an empty list needs 1.
    if (n > (SIZE_MAX - 1) / kPathLen) return 0;
    return n * kPathLen + 1;
}

// K:\DCIM\P1.JPG has its last backslash at index 7: the drive is "K:", the folder the 6 characters
// "\DCIM\" and the name "P1.JPG". K:P1.JPG has an empty folder.
SourceParts splitSourcePath(std::string_view path) {
    SourceParts parts;
    std::size_t folderStart = 0;
    if (path.size() >= 2 && path[1] == ':') folderStart = 2;
    const std::size_t lastSlash = path.find_last_of("\\/");
    parts.drive = path.substr(0, folderStart);
    if (lastSlash == std::string_view::npos || lastSlash < folderStart) {
        parts.name = path.substr(folderStart);
        return parts;
    }
    parts.folder = path.substr(folderStart, lastSlash + 1 - folderStart);
    parts.name = path.substr(lastSlash + 1);
    return parts;
}

bool keptLayoutTarget(char (&output)[kPathLen], std::string_view folder, std::string_view cardFolder,
                      std::string_view name) {
    PathBuilder path;
    path.put(folder);
    path.dropTrailingBackslash();
    if (cardFolder.empty() || cardFolder.front() != '\\') path.put("\\");
    path.put(cardFolder);
    if (!path.endsWithBackslash()) path.put("\\");
    path.put(name);
    return path.finish(output);
}

bool joinPath(char (&output)[kPathLen], std::string_view folder, std::string_view name) {
    // The folder is copied into the builder and output is written only by finish, which is why
    // both may share a buffer.
    PathBuilder path;
    path.put(folder);
    if (!path.endsWithBackslash()) path.put("\\");
    path.put(name);
    return path.finish(output);
}

}  // namespace card
