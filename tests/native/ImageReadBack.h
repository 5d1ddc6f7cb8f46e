// Reads pages back with the codecs themselves, to check what the imaging layer wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readback {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;        // 1 grey, 3 RGB
    int bitsPerSample = 0;   // as stored: 1 or 8
    double xResolution = 0;  // dots per inch, 0 when the file has none
    double yResolution = 0;
    int compression = 0;     // TIFF only
    int photometric = -1;    // TIFF only
    int subfileType = -1;    // TIFF only, -1 when absent
    int pageNumber = -1;     // TIFF only, -1 when absent
    std::vector<std::uint16_t> lumaQuantisation;  // JPEG only
    // One byte per sample, rows top-down; 1-bit pages as 0 black and 255 white.
    std::vector<std::uint8_t> samples;
};

// Each returns false (and says why in error) when the file cannot be read.
bool readJpeg(const std::string& path, Image& image, std::string& error);
bool readPng(const std::string& path, Image& image, std::string& error);
bool readTiff(const std::string& path, int page, Image& image, std::string& error);
int tiffPageCount(const std::string& path);

// libjpeg's luminance quantisation table for a quality.
std::vector<std::uint16_t> lumaQuantisationFor(int quality);

}  // namespace readback
