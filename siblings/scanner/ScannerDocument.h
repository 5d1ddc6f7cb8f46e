// The test document the virtual scanner scans when it is given no images: a page a person
// recognises at a glance in any output, drawn to scale on any page size.
//
// Top to bottom on white paper in a thin black frame: a navy title bar with the title in
// white; "Page n" in large letters, and below it "Front side" or "Back side"; ruled lines of
// prose, whole sentences wrapped at word ends to the page's width; a grey wedge of eleven
// steps from black to white; six colour patches (red, green, blue, cyan, magenta, yellow); a
// footer with the page number, resolution and depth. The text is set in the scanner's
// typeface (ScannerType.h), each line within the page; everything is deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScannerBmp.h"

namespace scanner {

struct DocumentFacts {
    int pageNumber = 1;
    bool backSide = false;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    int bits = 24;
};

inline constexpr Rgb kPaper = {255, 255, 255};
inline constexpr Rgb kInk = {0, 0, 0};
inline constexpr Rgb kTitleBar = {24, 44, 120};
inline constexpr int kWedgeSteps = 11;
inline constexpr Rgb kPatches[] = {{220, 30, 30}, {30, 170, 60}, {30, 60, 200},
                                   {0, 180, 220}, {200, 40, 170}, {245, 215, 0}};

// Where the parts sit, in per-mille of the page's width (x) and height (y).
struct Band {
    int top, bottom;  // of the height
};
inline constexpr int kMarginX = 60;  // of the width, left and right
inline constexpr Band kTitleBand = {40, 100};
inline constexpr Band kPageNumberBand = {160, 220};
inline constexpr Band kSideBand = {255, 280};
inline constexpr Band kTextBand = {320, 700};
inline constexpr Band kWedgeBand = {740, 820};
inline constexpr Band kPatchBand = {850, 910};
inline constexpr Band kFooterBand = {935, 955};

void drawDocument(RgbImage& page, const DocumentFacts& facts);

// The lines of text the document of that size shows, top to bottom, as drawDocument sets them:
// what a reader of the page should read.
std::vector<std::string> documentLines(std::int32_t width, std::int32_t height, const DocumentFacts& facts);

}  // namespace scanner
