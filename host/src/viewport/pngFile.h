// PNG files of pixel buffers, through libpng.
#pragma once

#include <string>
#include <vector>

namespace vnhost::viewport {

/// Writes `pixels` (width x height x channels bytes, 1 to 4 channels, bottom row first as GL
/// reads them) to a PNG file, top row first. The file is written beside its final name and
/// renamed into place, so a failure leaves no file behind. On failure `error` says why, naming
/// the file.
bool writePng(const std::string& path, unsigned int width, unsigned int height,
    unsigned int channels, const unsigned char* pixels, std::string& error);

/// Reads a PNG file into 4-channel RGBA pixels, bottom row first. On failure `error` says why.
bool readPng(const std::string& path, unsigned int& width, unsigned int& height,
    std::vector<unsigned char>& rgba, std::string& error);

} // namespace vnhost::viewport
