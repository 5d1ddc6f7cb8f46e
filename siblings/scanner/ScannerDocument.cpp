#include "ScannerDocument.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace scanner {

namespace {

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
constexpr int kCellColumns = kGlyphColumns + 1;

constexpr char kGlyphChars[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:-/()";
// Rows top to bottom, the leftmost column in bit 4.
constexpr std::uint8_t kGlyphs[][kGlyphRows] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // 'A'
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // 'B'
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // 'C'
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // 'D'
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // 'E'
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // 'F'
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // 'G'
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // 'H'
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 'I'
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // 'J'
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // 'K'
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // 'L'
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // 'M'
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // 'N'
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // 'O'
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // 'P'
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // 'Q'
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // 'R'
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // 'S'
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // 'T'
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // 'U'
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // 'V'
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // 'W'
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // 'X'
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // 'Y'
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // 'Z'
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // '0'
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // '1'
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // '2'
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // '3'
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // '4'
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // '5'
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // '6'
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // '7'
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // '8'
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // '9'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // '.'
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ','
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // ':'
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // '-'
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // '/'
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // '('
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // ')'
};

constexpr std::string_view kTitle = "VIRTUAL SCANNER TEST DOCUMENT";

// Lines of the body text, taken in turn from a place that moves with the page number.
constexpr std::string_view kSentences[] = {
    "THIS PAGE WAS WRITTEN BY THE VIRTUAL SCANNER.",
    "EACH PAGE CARRIES ITS NUMBER IN LARGE LETTERS.",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG. 0123456789",
    "THE GREY WEDGE RUNS FROM BLACK TO WHITE IN ELEVEN STEPS.",
    "PATCHES: RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW.",
    "LINES, LETTERS AND EDGES SHOW WHAT A CONVERSION KEPT.",
    "BRIGHTNESS AND CONTRAST APPLY TO EVERY PIXEL.",
    "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS (A PANGRAM).",
};
constexpr int kSentenceCount = static_cast<int>(std::size(kSentences));
constexpr int kTextLines = 12;

// A per-mille position on a length of pixels.
std::int32_t at(std::int32_t length, int perMille) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * perMille / 1000);
}

void fillRect(RgbImage& page, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              Rgb colour) {
    left = std::max(left, 0), top = std::max(top, page.top);
    right = std::min(right, page.width), bottom = std::min(bottom, page.bottom());
    for (std::int32_t y = top; y < bottom; ++y)
        for (std::int32_t x = left; x < right; ++x) page.at(x, y) = colour;
}

std::int32_t textWidth(std::string_view text, std::int32_t scale) {
    return static_cast<std::int32_t>(text.size()) * kCellColumns * scale;
}

// The largest scale at which the text fits both the height and the width given.
std::int32_t fittingScale(std::string_view text, std::int32_t height, std::int32_t width) {
    const auto cells = std::max<std::int32_t>(1, static_cast<std::int32_t>(text.size()) * kCellColumns);
    return std::min(height / kGlyphRows, width / cells);
}

// Text centred across the page, its glyphs as tall as the band allows.
void centredLine(RgbImage& page, Band band, std::string_view text, Rgb colour) {
    const std::int32_t top = at(page.height, band.top);
    const std::int32_t scale = fittingScale(text, at(page.height, band.bottom) - top, page.width - 2 * at(page.width, kMarginX));
    if (scale < 1) return;
    drawText(page, (page.width - textWidth(text, scale)) / 2, top, scale, text, colour);
}

void drawFrame(RgbImage& page) {
    const std::int32_t w = page.width, h = page.height, side = std::max<std::int32_t>(1, w / 200);
    fillRect(page, 0, 0, w, side, kInk);
    fillRect(page, 0, h - side, w, h, kInk);
    fillRect(page, 0, 0, side, h, kInk);
    fillRect(page, w - side, 0, w, h, kInk);
}

void drawTitle(RgbImage& page) {
    const std::int32_t left = at(page.width, kMarginX), right = page.width - left;
    const std::int32_t top = at(page.height, kTitleBand.top), bottom = at(page.height, kTitleBand.bottom);
    fillRect(page, left, top, right, bottom, kTitleBar);
    const std::int32_t inset = (bottom - top) / 5;
    const std::int32_t scale = fittingScale(kTitle, bottom - top - 2 * inset, right - left - 2 * inset);
    if (scale < 1) return;
    drawText(page, left + inset, top + (bottom - top - kGlyphRows * scale) / 2, scale, kTitle, kPaper);
}

// The words of text that fit in limit characters.
std::string_view wordsWithin(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    const std::size_t cut = text.substr(0, limit + 1).find_last_of(' ');
    return text.substr(0, cut == std::string_view::npos ? 0 : cut);
}

// Light blue rules, each with a line of text standing on it.
void drawBody(RgbImage& page, int pageNumber) {
    const std::int32_t left = at(page.width, kMarginX), right = page.width - left;
    const std::int32_t top = at(page.height, kTextBand.top);
    const std::int32_t pitch = (at(page.height, kTextBand.bottom) - top) / kTextLines;
    const std::int32_t rule = std::max<std::int32_t>(1, pitch / 20);
    const std::int32_t scale = pitch / 2 / kGlyphRows;
    const auto fits = static_cast<std::size_t>(scale > 0 ? (right - left) / (kCellColumns * scale) : 0);
    for (int line = 0; line < kTextLines; ++line) {
        const std::int32_t baseline = top + (line + 1) * pitch;
        fillRect(page, left, baseline, right, baseline + rule, Rgb{150, 190, 230});
        // The last line of a paragraph ends short, as text does.
        const std::string_view sentence = kSentences[(pageNumber + line) % kSentenceCount];
        const std::size_t length = line % 4 == 3 ? sentence.size() / 2 : sentence.size();
        if (scale > 0)
            drawText(page, left, baseline - (kGlyphRows + 1) * scale, scale, wordsWithin(sentence, std::min(length, fits)),
                     kInk);
    }
}

void drawWedgeAndPatches(RgbImage& page) {
    const std::int32_t left = at(page.width, kMarginX), span = page.width - 2 * left;
    const std::int32_t top = at(page.height, kWedgeBand.top), bottom = at(page.height, kWedgeBand.bottom);
    // Outlined, so its white end shows against the paper.
    const std::int32_t line = std::max<std::int32_t>(1, page.width / 400);
    fillRect(page, left - line, top - line, left + span + line, bottom + line, kInk);
    for (int step = 0; step < kWedgeSteps; ++step) {
        const auto level = static_cast<std::uint8_t>(step * 255 / (kWedgeSteps - 1));
        fillRect(page, left + span * step / kWedgeSteps, top, left + span * (step + 1) / kWedgeSteps, bottom,
                 Rgb{level, level, level});
    }
    const int patches = static_cast<int>(std::size(kPatches));
    const std::int32_t patchTop = at(page.height, kPatchBand.top), patchBottom = at(page.height, kPatchBand.bottom);
    const std::int32_t gap = span / (patches * 8);
    for (int i = 0; i < patches; ++i)
        fillRect(page, left + span * i / patches, patchTop, left + span * (i + 1) / patches - gap, patchBottom,
                 kPatches[i]);
}

}  // namespace

bool glyphDot(char c, int column, int row) {
    const char* found = c == '\0' ? nullptr : std::strchr(kGlyphChars, c);
    if (!found || column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows) return false;
    return (kGlyphs[found - kGlyphChars][row] >> (kGlyphColumns - 1 - column)) & 1;
}

void drawText(RgbImage& page, std::int32_t left, std::int32_t top, std::int32_t scale, std::string_view text,
              Rgb colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int32_t cellLeft = left + static_cast<std::int32_t>(i) * kCellColumns * scale;
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphColumns; ++column)
                if (glyphDot(text[i], column, row))
                    fillRect(page, cellLeft + column * scale, top + row * scale, cellLeft + (column + 1) * scale,
                             top + (row + 1) * scale, colour);
    }
}

void drawDocument(RgbImage& page, const DocumentFacts& facts) {
    std::fill(page.pixels.begin(), page.pixels.end(), kPaper);
    drawFrame(page);
    drawTitle(page);
    centredLine(page, kPageNumberBand, "PAGE " + std::to_string(facts.pageNumber), kInk);
    centredLine(page, kSideBand, facts.backSide ? "BACK SIDE" : "FRONT SIDE", kInk);
    drawBody(page, facts.pageNumber);
    drawWedgeAndPatches(page);
    const std::string footer = "PAGE " + std::to_string(facts.pageNumber) + "   " +
                               std::to_string(facts.xResolution) + " X " + std::to_string(facts.yResolution) +
                               " DPI   " + std::to_string(facts.bits) + " BIT";
    centredLine(page, kFooterBand, footer, kInk);
}

}  // namespace scanner
