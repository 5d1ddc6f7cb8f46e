// Stand-in for the maker's OCR program (include/KessaOcr.h): takes /S "image" "destination",
// recognises the image (English) and writes its text into the destination, as RTF or HTML
// when the destination's extension asks for it, else as plain text.
// KESSAOCR_LOG (else fctl_kessaocr.log beside it) gets "cwd=<folder>\tcmd=<command line>";
// KESSAOCR_DELAY_MS makes it take that long first, so a caller that does not wait sees
// no document yet. Exit code 0; 1 when the image cannot be read or the document not written,
// 2 for a command line it does not understand.
#include <windows.h>

#include <string>
#include <vector>

#include "common/StandInFiles.h"
#include "recogniser/Recogniser.h"
#include "recogniser/TextDocument.h"

namespace {

// The quoted texts after "/S".
std::vector<std::string> quotedArguments(const std::string& line) {
    std::vector<std::string> texts;
    const std::size_t options = line.find(" /S ");
    if (options == std::string::npos) return texts;
    std::size_t at = options + 4;
    while ((at = line.find('"', at)) != std::string::npos) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        texts.push_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return texts;
}

std::string workingFolder() {
    char folder[MAX_PATH * 2];
    const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string line = GetCommandLineA();
    standin::appendToFile(standin::configuredPath("KESSAOCR_LOG", "fctl_kessaocr.log"),
                          "cwd=" + workingFolder() + "\tcmd=" + line + "\r\n");
    const std::vector<std::string> texts = quotedArguments(line);
    if (texts.size() != 2) return 2;
    if (const std::string delay = standin::envValue("KESSAOCR_DELAY_MS"); !delay.empty())
        Sleep(static_cast<DWORD>(std::stoul(delay)));
    const auto bytes = standin::readWholeFile(texts[0]);
    const auto page = bytes ? recogniser::pageFromBmpFile(*bytes) : std::nullopt;
    const auto reader = page ? recogniser::Recogniser::open("English") : nullptr;
    const auto text = reader ? reader->read(*page) : std::nullopt;
    DeleteFileA(texts[1].c_str());
    if (!text) return 1;
    const std::string document = recogniser::writeDocument({*text}, recogniser::formatForPath(texts[1]));
    return standin::appendToFile(texts[1], document) ? 0 : 1;
}
