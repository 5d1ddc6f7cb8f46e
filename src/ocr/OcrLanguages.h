// The panel's OCR languages and PageManager's numbering of them. Every conversion goes
// through the language name, compared exactly (case and all) as the tables spell it.
#pragma once

#include <OmniPageOcr.h>

#include <array>
#include <cstdint>
#include <string_view>

// A language in the numbering of the record's owner: the panel's, or PageManager's in a
// copy of its table. The same layout as the engine's OCRLang.
struct OCRLANGTABLE {
    char Name[OCR_LANG_NAME_LEN];
    std::int32_t LangID;
};
static_assert(sizeof(OCRLANGTABLE) == sizeof(OCRLang));

namespace ocr_lang {

inline constexpr int kRows = 17;
inline constexpr std::int32_t kNone = -1;

struct LanguageRow {
    std::string_view name;
    std::int32_t panelId;
    std::int32_t pageManagerId;
};
// Both tables in one: the names as the panel spells them, "Japanease" and "Chinease" included.
extern const std::array<LanguageRow, kRows> kLanguageRows;

// The name of a record, up to its field's end.
std::string_view nameOf(const OCRLang& record);
std::string_view nameOf(const OCRLANGTABLE& record);

// The first row of the panel identifier, or null.
const LanguageRow* panelRowOf(std::int32_t panelId);

// The identifier of the first of PageManager's rows named like the panel language, or kNone.
std::int32_t pageManagerIdOf(std::int32_t panelId, const OCRLANGTABLE* rows, int count);

// The first engine record named like the panel language, or null.
const OCRLang* engineRecordOf(std::int32_t panelId, const OCRLang* records, int count);

// Calls offer(row, record) for every panel row and engine record of the same name: rows in
// panel order, within each the records in the engine's order, a name listed twice twice.
template <class Offer>
void forEachOffered(const OCRLang* records, int count, Offer&& offer) {
    for (const LanguageRow& row : kLanguageRows)
        for (int i = 0; i < count; ++i)
            if (nameOf(records[i]) == row.name) offer(row, records[i]);
}

}  // namespace ocr_lang
