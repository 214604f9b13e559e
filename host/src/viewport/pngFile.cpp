// PNG files of pixel buffers.
#include "viewport/pngFile.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vnhost::viewport {
namespace {

struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

} // namespace

bool writePng(const std::string& path, unsigned int width, unsigned int height,
    unsigned int channels, const unsigned char* pixels, std::string& error)
{
    if (width == 0 || height == 0 || channels < 1 || channels > 4 || !pixels) {
        error = "There is no image to write to '" + path + "'.";
        return false;
    }
    const std::string partial = path + ".partial" + std::to_string(::getpid());
    File file(std::fopen(partial.c_str(), "wb"));
    if (!file) {
        error = "Cannot write '" + path + "': " + std::strerror(errno) + ".";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        const int colorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
            PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
        png_set_IHDR(png, info, width, height, 8, colorTypes[channels - 1], PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const size_t rowBytes = size_t(width) * channels;
        for (unsigned int row = 0; row < height; ++row)
            png_write_row(png, pixels + size_t(height - 1 - row) * rowBytes);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "Cannot write '" + path + "'"
            + (errno ? std::string(": ") + std::strerror(errno) : "") + ".";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, unsigned int& width, unsigned int& height,
    std::vector<unsigned char>& rgba, std::string& error)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "Cannot read '" + path + "': " + std::strerror(errno) + ".";
        return false;
    }
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = "'" + path + "' is not a PNG file.";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool read = false;
    std::vector<unsigned char> topDown;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_set_sig_bytes(png, 8);
        png_read_info(png, info);
        // Whatever the file holds, read 8-bit RGBA.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        const size_t rowBytes = size_t(width) * 4;
        topDown.assign(rowBytes * height, 0);
        std::vector<png_bytep> rows(height);
        for (unsigned int row = 0; row < height; ++row)
            rows[row] = topDown.data() + row * rowBytes;
        png_read_image(png, rows.data());
        read = true;
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (!read) {
        error = "'" + path + "' is not a readable PNG file.";
        return false;
    }
    const size_t rowBytes = size_t(width) * 4;
    rgba.assign(topDown.size(), 0);
    for (unsigned int row = 0; row < height; ++row)
        std::memcpy(rgba.data() + size_t(height - 1 - row) * rowBytes,
            topDown.data() + size_t(row) * rowBytes, rowBytes);
    return true;
}

} // namespace vnhost::viewport
