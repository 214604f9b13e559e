// PNG files of pixel buffers.
#include "viewport/pngFile.h"

#include "base/pathAlgo.h"

#include <fcntl.h>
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

// libpng reports its errors by longjmp back to the setjmp below. These two functions keep no
// automatic variable that changes after the setjmp (whatever they fill lives in the caller), so
// the jump leaves nothing in an undefined state.

// libpng would print its messages itself; the callers report failures in their own words.
void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) { }

bool encodePng(FILE* file, unsigned int width, unsigned int height, unsigned int channels,
    const unsigned char* pixels)
{
    png_structp png
        = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const int colorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
        PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, width, height, 8, colorTypes[channels - 1], PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * channels;
    for (unsigned int row = 0; row < height; ++row)
        png_write_row(png, pixels + size_t(height - 1 - row) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

/// The largest image read: the header's size is outside input, and the pixels are allocated
/// from it before any image data is seen. Twice the largest panel a side, and the pixel count
/// of the largest panel.
constexpr unsigned int kMaxReadSide = 16384;
constexpr size_t kMaxReadPixels = size_t(8192) * 8192;

struct DecodedPng {
    unsigned int width = 0;
    unsigned int height = 0;
    bool tooLarge = false; ///< the header's size is past the limits above
    std::vector<unsigned char> topDown; ///< RGBA, top row first
    std::vector<png_bytep> rows;
};

bool decodePng(FILE* file, DecodedPng& decoded)
{
    png_structp png
        = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // Whatever the file holds, read 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    decoded.width = png_get_image_width(png, info);
    decoded.height = png_get_image_height(png, info);
    if (decoded.width > kMaxReadSide || decoded.height > kMaxReadSide
        || size_t(decoded.width) * decoded.height > kMaxReadPixels) {
        decoded.tooLarge = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    decoded.topDown.assign(size_t(decoded.width) * 4 * decoded.height, 0);
    decoded.rows.resize(decoded.height);
    for (unsigned int row = 0; row < decoded.height; ++row)
        decoded.rows[row] = decoded.topDown.data() + size_t(row) * decoded.width * 4;
    png_read_image(png, decoded.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool writePng(const std::string& path, unsigned int width, unsigned int height,
    unsigned int channels, const unsigned char* pixels, std::string& error)
{
    if (width == 0 || height == 0 || channels < 1 || channels > 4 || !pixels) {
        error = "There is no image to write to '" + path + "'.";
        return false;
    }
    // The partial file is made new (O_EXCL): a name that exists already, a symbolic link
    // planted there included, is never opened and written through.
    std::string partial;
    File file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        partial = path + ".partial" + std::to_string(::getpid())
            + (attempt ? "." + std::to_string(attempt) : std::string());
        const int descriptor
            = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        file.reset(::fdopen(descriptor, "wb"));
        if (!file) {
            const int cause = errno;
            ::close(descriptor);
            std::remove(partial.c_str());
            errno = cause;
            break;
        }
    }
    if (!file) {
        error = "Cannot write '" + path + "': " + std::strerror(errno) + ".";
        return false;
    }
    errno = 0;
    const bool encoded = encodePng(file.get(), width, height, channels, pixels);
    const bool closed = std::fclose(file.release()) == 0;
    if (!encoded || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "Cannot write '" + path + "'"
            + (errno ? std::string(": ") + std::strerror(errno) : std::string()) + ".";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, unsigned int& width, unsigned int& height,
    std::vector<unsigned char>& rgba, std::string& error)
{
    // Only a regular file: a FIFO would block the read for ever. The decoder bounds the
    // pixels it reads.
    File file(openRegularFile(path, error));
    if (!file)
        return false;
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = "'" + path + "' is not a PNG file.";
        return false;
    }
    DecodedPng decoded;
    if (!decodePng(file.get(), decoded)) {
        error = decoded.tooLarge ? "'" + path + "' is " + std::to_string(decoded.width) + " x "
                + std::to_string(decoded.height) + " pixels, more than can be read (at most "
                + std::to_string(kMaxReadSide) + " a side and " + std::to_string(kMaxReadPixels)
                + " pixels)."
                                 : "'" + path + "' is not a readable PNG file.";
        return false;
    }
    width = decoded.width;
    height = decoded.height;
    const size_t rowBytes = size_t(width) * 4;
    rgba.assign(decoded.topDown.size(), 0);
    for (unsigned int row = 0; row < height; ++row)
        std::memcpy(rgba.data() + size_t(height - 1 - row) * rowBytes,
            decoded.topDown.data() + size_t(row) * rowBytes, rowBytes);
    return true;
}

} // namespace vnhost::viewport
