#include "recogniser/Recogniser.h"

#include <windows.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace recogniser {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kModels = {{
    {"English", "eng"}, {"German", "deu"}, {"French", "fra"}, {"Italian", "ita"}, {"Spanish", "spa"},
    {"Dutch", "nld"}, {"Danish", "dan"}, {"Swedish", "swe"}, {"Finnish", "fin"}, {"Polish", "pol"},
    {"Russian", "rus"}, {"Japanese", "jpn"},
}};

// A 300 dpi guess for pages whose header gives no resolution; below 70 dpi Tesseract warns on
// stderr and takes 70 anyway.
constexpr std::int32_t kAssumedResolution = 300;
constexpr std::int32_t kLeastResolution = 70;

bool isFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string thisModulePath() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&thisModulePath), &module))
        return {};
    char path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

}  // namespace

std::optional<std::string> modelOf(const std::string& languageName) {
    for (const auto& [name, model] : kModels)
        if (name == languageName) return std::string(model);
    return std::nullopt;
}

std::string modelFolder() {
    const std::string module = folderOf(thisModulePath());
    for (const std::string& base : {module, folderOf(module)}) {
        if (base.empty()) continue;
        const std::string folder = base + "\\tessdata";
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder;
    }
    return {};
}

bool hasModel(const std::string& languageName) {
    const auto model = modelOf(languageName);
    const std::string folder = modelFolder();
    return model && !folder.empty() && isFile(folder + "\\" + *model + ".traineddata");
}

std::unique_ptr<Recogniser> Recogniser::open(const std::string& languageName) {
    if (!hasModel(languageName)) return nullptr;
    // Leptonica reports on stderr what it was built without (its codecs, its bitmap fonts
    // for debug pictures); none of that concerns a page handed over in memory.
    setMsgSeverity(L_SEVERITY_NONE);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // The word list stays; the frequent-word, punctuation, number and bigram lists halve the
    // model's loading (190 to 90 ms under Wine) and changed no word of the benchmark's pages.
    std::vector<std::string> names = {"load_freq_dawg", "load_punc_dawg", "load_number_dawg", "load_bigram_dawg"};
    std::vector<std::string> values(names.size(), "0");
    if (api->Init(modelFolder().c_str(), modelOf(languageName)->c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                  &values, false) != 0)
        return nullptr;
    // The page as a whole, columns and blocks found by layout analysis (the C API's default
    // is one uniform block).
    api->SetPageSegMode(tesseract::PSM_AUTO);
    return std::unique_ptr<Recogniser>(new Recogniser(std::move(api)));
}

Recogniser::Recogniser(std::unique_ptr<tesseract::TessBaseAPI> api) : api_(std::move(api)) {}

Recogniser::~Recogniser() {
    if (api_) api_->End();
}

std::optional<std::string> Recogniser::read(const GreyPage& page) {
    if (page.width <= 0 || page.height <= 0) return std::nullopt;
    api_->SetImage(page.pixels.data(), page.width, page.height, 1, page.width);
    api_->SetSourceResolution(page.xResolution > 0 ? std::max(page.xResolution, kLeastResolution) : kAssumedResolution);
    const std::unique_ptr<char[]> text(api_->GetUTF8Text());
    api_->Clear();
    if (!text) return std::nullopt;
    return std::string(text.get());
}

}  // namespace recogniser
