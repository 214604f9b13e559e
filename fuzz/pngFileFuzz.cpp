// Fuzz target: reading PNG files (header checks, size limits, every channel layout). Any
// outcome but a crash, a hang or a sanitizer report is correct.
#include "viewport/pngFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path
        = "/tmp/vnhost-pngFileFuzz." + std::to_string(::getpid()) + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    if (vnhost::viewport::readPng(path, width, height, rgba, error)
        && rgba.size() != size_t(width) * height * 4)
        __builtin_trap(); // a read image always holds its four channels per pixel
    return 0;
}
