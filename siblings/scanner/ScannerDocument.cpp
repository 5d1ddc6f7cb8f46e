/*
 * Lays out and draws a test page at whatever size it is given. Positions come from the whole
 * page's width and height in thousandths, while fillRect clips to the rows the image holds, so
 * shapes painted band by band join up. layout sets all the text; drawDocument draws it over the
 * shapes and documentLines returns just its words, so both work from one list.
 */
#include "ScannerDocument.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScannerType.h"

namespace scanner {

namespace {

constexpr std::string_view kTitle = "Virtual Scanner Test Document";

// The body text: ordinary prose, taken from a sentence that moves with the page number.
constexpr std::string_view kSentences[] = {
    "This page was written by the virtual scanner of the test bench.",
    "Each page carries its number in large letters near the top.",
    "The quick brown fox jumps over the lazy dog while the farmer sleeps.",
    "A grey wedge below the text runs from black to white in eleven steps.",
    "Six colour patches follow it: red, green, blue, cyan, magenta and yellow.",
    "Lines, letters and edges show what a conversion kept and what it lost.",
    "Brightness and contrast are applied to every pixel of the page.",
    "Pack my box with five dozen liquor jugs, said the old sailor.",
    "The footer names the page, its resolution and the depth of its pixels.",
    "Reading this page back should give the same words in the same order.",
};
constexpr int kSentenceCount = static_cast<int>(std::size(kSentences));
// Sets the line spacing, the number of rules and the limit for wrapping alike, so the three stay
// in step.
constexpr int kTextLines = 12;
constexpr Rgb kRule = {150, 190, 230};

// One line of text as it is set on the page.
struct PlacedLine {
    std::string text;
    double left;
    std::int32_t baseline;
    double size;
    Rgb colour;
};

// A per-mille position on a length of pixels.
std::int32_t at(std::int32_t length, int perMille) {
    // Rounds down, and multiplies in 64 bits so that a long side cannot overflow: 3300 at 85 per
    // mille is 280.5, so 280.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * perMille / 1000);
}

void fillRect(RgbImage& page, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              Rgb colour) {
    // Right and bottom are exclusive. Clipping to the rows held lets callers pass whole-page
    // positions for any band; a rectangle outside it comes out empty and the loops do nothing.
    left = std::max(left, 0), top = std::max(top, page.top);
    right = std::min(right, page.width), bottom = std::min(bottom, page.bottom());
    for (std::int32_t y = top; y < bottom; ++y)
        for (std::int32_t x = left; x < right; ++x) page.at(x, y) = colour;
}

// The face's ascenders and descenders reach this much of the em above and below the baseline.
constexpr double kAscent = 0.73, kDescent = 0.22;

// The size at which text fills the height given, ascenders to descenders, shrunk until it
// fits the width.
double fittingSize(std::string_view text, double height, double width) {
    // A height of 95 gives 95 / 0.95 = 100. If the text is then 400 wide with room for 300, the
    // size drops to 75, taking the width to grow in step with the size.
    const double size = height / (kAscent + kDescent);
    const double advance = textAdvance(text, size);
    return advance > width ? size * width / advance : size;
}

// Text centred across the page in a band, as large as the band allows.
PlacedLine centredLine(std::int32_t width, std::int32_t height, Band band, std::string text, Rgb colour) {
    const std::int32_t top = at(height, band.top), bottom = at(height, band.bottom);
    const double size = fittingSize(text, bottom - top, width - 2 * at(width, kMarginX));
    // Zero when the height set the size, more when the width shrank it: in a band 95 high a size
    // of 75 uses 71.25, so 23.75 is spare and half goes above, putting the baseline at top + 67.
    const double spare = bottom - top - size * (kAscent + kDescent);
    const auto baseline = static_cast<std::int32_t>(std::lround(top + spare / 2 + size * kAscent));
    const double left = (width - textAdvance(text, size)) / 2;
    return {std::move(text), left, baseline, size, colour};
}

// The title in the bar, inset from its ends.
PlacedLine titleLine(std::int32_t width, std::int32_t height) {
    const std::int32_t left = at(width, kMarginX), right = width - left;
    const std::int32_t top = at(height, kTitleBand.top), bottom = at(height, kTitleBand.bottom);
    const std::int32_t inset = (bottom - top) / 5;
    const double size = fittingSize(kTitle, bottom - top - 2 * inset, right - left - 2 * inset);
    const double spare = bottom - top - size * (kAscent + kDescent);
    const auto baseline = static_cast<std::int32_t>(std::lround(top + spare / 2 + size * kAscent));
    return {std::string(kTitle), static_cast<double>(left + inset), baseline, size, kPaper};
}

// The body's lines: whole sentences, wrapped at word ends to the width, for as many lines as
// the band holds; a sentence that would not end on the page is left for none.
std::vector<std::string> bodyText(double width, double size, int pageNumber) {
    std::vector<std::string> lines;
    std::string line;
    for (int taken = 0; taken < kSentenceCount; ++taken) {
        // Each sentence is tried on copies, which replace the real lines only once its last word
        // has a place; one that fails leaves no trace and ends the text. The next sentence runs on
        // in the same open line.
        std::vector<std::string> trial = lines;
        std::string open = line;
        // Page 3 starts with entry 3 and page 12 with entry 2; the page number must not be
        // negative.
        const std::string_view sentence = kSentences[(pageNumber + taken) % kSentenceCount];
        bool fits = true;
        for (std::size_t at = 0; fits && at < sentence.size();) {
            const std::size_t end = std::min(sentence.find(' ', at), sentence.size());
            const std::string word(sentence.substr(at, end - at));
            const std::string longer = open.empty() ? word : open + " " + word;
            if (textAdvance(longer, size) <= width) {
                open = longer;
            } else if (open.empty() || textAdvance(word, size) > width) {
                // A word too wide for a line of its own cannot be wrapped, so the sentence is
                // given up.
                fits = false;
            } else {
                trial.push_back(open);
                open = word;
            }
            // trial holds finished lines only; the open one counts as one more, so at most 11 may
            // be finished for 12 in all.
            fits = fits && static_cast<int>(trial.size()) < kTextLines;
            at = end + 1;
        }
        if (!fits) break;
        lines = std::move(trial);
        line = std::move(open);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct BodyLayout {
    std::int32_t left, right, top, pitch;
    double size;
};

BodyLayout bodyLayout(std::int32_t width, std::int32_t height) {
    const std::int32_t left = at(width, kMarginX), top = at(height, kTextBand.top);
    // Whole pixels, so up to 11 pixels of the band may be left over at its foot. Baselines lie 1
    // to 12 pitches under top, so the last stays within the band.
    const std::int32_t pitch = (at(height, kTextBand.bottom) - top) / kTextLines;
    return {left, width - left, top, pitch, pitch * 0.5};
}

std::vector<PlacedLine> layout(std::int32_t width, std::int32_t height, const DocumentFacts& facts) {
    std::vector<PlacedLine> lines;
    if (width <= 0 || height <= 0) return lines;
    lines.push_back(titleLine(width, height));
    lines.push_back(centredLine(width, height, kPageNumberBand, "Page " + std::to_string(facts.pageNumber), kInk));
    lines.push_back(centredLine(width, height, kSideBand, facts.backSide ? "Back side" : "Front side", kInk));
    const BodyLayout body = bodyLayout(width, height);
    int row = 0;
    // With a pitch under 2 pixels the body is left out. ++row puts the first baseline one pitch
    // below the top.
    if (body.size >= 1)
        for (std::string& text : bodyText(body.right - body.left, body.size, facts.pageNumber))
            lines.push_back({std::move(text), static_cast<double>(body.left), body.top + ++row * body.pitch, body.size, kInk});
    lines.push_back(centredLine(width, height, kFooterBand,
                                "Page " + std::to_string(facts.pageNumber) + ", " + std::to_string(facts.xResolution) +
                                    " by " + std::to_string(facts.yResolution) + " dpi, " +
                                    std::to_string(facts.bits) + " bit",
                                kInk));
    return lines;
}

// Light blue rules under the body's lines, clear of the descenders.
void drawRules(RgbImage& page) {
    const BodyLayout body = bodyLayout(page.width, page.height);
    const std::int32_t rule = std::max<std::int32_t>(1, body.pitch / 20);
    // Leaves a gap one rule thick between descenders and rule. All twelve rules are drawn, even
    // where the text has fewer lines.
    const auto below = static_cast<std::int32_t>(std::ceil(descentAt(body.size))) + rule;
    for (int line = 1; line <= kTextLines; ++line) {
        const std::int32_t y = body.top + line * body.pitch + below;
        fillRect(page, body.left, y, body.right, y + rule, kRule);
    }
}

void drawFrame(RgbImage& page) {
    const std::int32_t w = page.width, h = page.height, side = std::max<std::int32_t>(1, w / 200);
    fillRect(page, 0, 0, w, side, kInk);
    fillRect(page, 0, h - side, w, h, kInk);
    fillRect(page, 0, 0, side, h, kInk);
    fillRect(page, w - side, 0, w, h, kInk);
}

void drawTitleBar(RgbImage& page) {
    const std::int32_t left = at(page.width, kMarginX);
    fillRect(page, left, at(page.height, kTitleBand.top), page.width - left, at(page.height, kTitleBand.bottom),
             kTitleBar);
}

void drawWedgeAndPatches(RgbImage& page) {
    const std::int32_t left = at(page.width, kMarginX), span = page.width - 2 * left;
    const std::int32_t top = at(page.height, kWedgeBand.top), bottom = at(page.height, kWedgeBand.bottom);
    // Outlined, so its white end shows against the paper.
    const std::int32_t line = std::max<std::int32_t>(1, page.width / 400);
    fillRect(page, left - line, top - line, left + span + line, bottom + line, kInk);
    for (int step = 0; step < kWedgeSteps; ++step) {
        // Dividing by one less than the number of steps makes the last level exactly 255. Both
        // edges below come from the same formula, so neighbouring steps meet without a gap
        // whatever the span's remainder.
        const auto level = static_cast<std::uint8_t>(step * 255 / (kWedgeSteps - 1));
        fillRect(page, left + span * step / kWedgeSteps, top, left + span * (step + 1) / kWedgeSteps, bottom,
                 Rgb{level, level, level});
    }
    const int patches = static_cast<int>(std::size(kPatches));
    const std::int32_t patchTop = at(page.height, kPatchBand.top), patchBottom = at(page.height, kPatchBand.bottom);
    // About an eighth of each patch's share, taken from its right side, so the last patch ends
    // short of the margin too.
    const std::int32_t gap = span / (patches * 8);
    for (int i = 0; i < patches; ++i)
        fillRect(page, left + span * i / patches, patchTop, left + span * (i + 1) / patches - gap, patchBottom,
                 kPatches[i]);
}

}  // namespace

std::vector<std::string> documentLines(std::int32_t width, std::int32_t height, const DocumentFacts& facts) {
    std::vector<std::string> texts;
    for (PlacedLine& line : layout(width, height, facts)) texts.push_back(std::move(line.text));
    return texts;
}

void drawDocument(RgbImage& page, const DocumentFacts& facts) {
    // Paper goes first because it overwrites every pixel held, and the text last so that the bar
    // and rules lie under it. This also clears what a reused band still holds.
    std::fill(page.pixels.begin(), page.pixels.end(), kPaper);
    drawFrame(page);
    drawTitleBar(page);
    drawRules(page);
    drawWedgeAndPatches(page);
    for (const PlacedLine& line : layout(page.width, page.height, facts))
        if (line.size >= 1) drawTypeText(page, line.left, line.baseline, line.size, line.text, line.colour);
}

}  // namespace scanner
