// The recogniser behind the engine stand-ins: Tesseract with one language model, loaded once
// and used for every page of a job.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "recogniser/PageImage.h"

namespace tesseract {
class TessBaseAPI;
}

namespace recogniser {

// The model file name stem of a language the engines name ("English" -> "eng"), or nothing.
std::optional<std::string> modelOf(const std::string& languageName);

// The folder of the models: "tessdata" beside this module, else beside the folder holding
// it (the variants of a module live one folder below the others). Empty when neither holds one.
std::string modelFolder();

// True when the model of the language is in the model folder.
bool hasModel(const std::string& languageName);

class Recogniser {
public:
    // Loads the language's model; nothing when there is none or it cannot be read.
    static std::unique_ptr<Recogniser> open(const std::string& languageName);
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // The page's text (UTF-8, lines ending in '\n'); nothing when recognition failed.
    std::optional<std::string> read(const GreyPage& page);

private:
    explicit Recogniser(std::unique_ptr<tesseract::TessBaseAPI> api);
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace recogniser
