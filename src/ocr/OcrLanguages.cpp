/*
 * Turns the panel's language number into PageManager's number or an engine record by way of the
 * name: panelRowOf finds the name for the number, and the two conversions then search the given
 * rows for that name. An unknown number ends the conversion before those rows are read.
 */
#include "ocr/OcrLanguages.h"

#include "support/FixedText.h"

namespace ocr_lang {

const std::array<LanguageRow, kRows> kLanguageRows = {{
    {"Japanease", 0, 103},
    {"English", 1, 15},
    {"French", 2, 20},
    {"German", 3, 21},
    {"Italian", 4, 28},
    {"Spanish", 5, 50},
    {"Port", 6, 41},
    {"Dutch", 7, 14},
    {"Norsk", 8, 37},
    {"Swedish", 9, 52},
    {"Danish", 10, 13},
    {"Chinease", 11, 102},
    {"Russian", 12, 44},
    {"Czech", 13, 12},
    {"Hungarian", 14, 24},
    {"Polish", 15, 40},
    {"Finnish", 16, 18},
}};

std::string_view nameOf(const OCRLang& record) { return text::fieldText(record.Name, sizeof record.Name); }
std::string_view nameOf(const OCRLANGTABLE& record) { return text::fieldText(record.Name, sizeof record.Name); }

const LanguageRow* panelRowOf(std::int32_t panelId) {
    for (const LanguageRow& row : kLanguageRows)
        if (row.panelId == panelId) return &row;
    return nullptr;
}

std::int32_t pageManagerIdOf(std::int32_t panelId, const OCRLANGTABLE* rows, int count) {
    const LanguageRow* panel = panelRowOf(panelId);
    if (!panel) return kNone;
    // Panel number 3 becomes "German", and the LangID of the first row so named is returned; the
    // panel row's own pageManagerId is not used here.
    for (int i = 0; i < count; ++i)
        if (nameOf(rows[i]) == panel->name) return rows[i].LangID;
    return kNone;
}

const OCRLang* engineRecordOf(std::int32_t panelId, const OCRLang* records, int count) {
    const LanguageRow* panel = panelRowOf(panelId);
    if (!panel) return nullptr;
    for (int i = 0; i < count; ++i)
        if (nameOf(records[i]) == panel->name) return &records[i];
    return nullptr;
}

}  // namespace ocr_lang
