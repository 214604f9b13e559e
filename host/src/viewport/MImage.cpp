// MImage: pixels in memory and PNG files.
#include "base/output.h"
#include "viewport/pngFile.h"

#include <maya/MImage.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Keeps an image as one packed byte array and moves it to and from PNG files. Each MImage owns one
// such record behind an untyped pointer, made in the constructor, deleted in the destructor and
// reached through dataOf. Calls that fill the image check its size through imageBytes or read into
// a separate record first, and the size fields change only once the bytes are in place.
struct ImageData {
    unsigned int width = 0;
    unsigned int height = 0;
    // Four from the start, so setPixels on a new image reads four bytes a pixel.
    unsigned int channels = 4;
    // Rows follow each other without padding; empty means no image yet.
    std::vector<unsigned char> bytes;
};

ImageData& dataOf(void* data)
{
    // The cast drops const as well, which is how the const method pixels can hand out writable
    // bytes.
    return *static_cast<ImageData*>(data);
}

/// Images past this many bytes are refused rather than allocated (and a size whose byte count
/// does not even fit in size_t cannot wrap into a small buffer that the size then overruns).
constexpr size_t kMaxImageBytes = size_t(1) << 32;

/// The byte count of an image of that size, or 0 (with an error naming it) when it is too big.
size_t imageBytes(const char* call, unsigned int width, unsigned int height, unsigned int channels)
{
    // Callers refuse zero sizes beforehand, so a result of 0 can only mean too big.
    size_t bytes = 0;
    // 65536 x 65536 with one channel is exactly the limit and passes; with four channels it is
    // four times that and is refused.
    if (__builtin_mul_overflow(size_t(width), size_t(height), &bytes)
        || __builtin_mul_overflow(bytes, size_t(channels), &bytes) || bytes > kMaxImageBytes) {
        vnhost::output::error(std::string("MImage::") + call + ": " + std::to_string(width) + " x "
            + std::to_string(height) + " pixels of " + std::to_string(channels)
            + " bytes is more than an image can hold (" + std::to_string(kMaxImageBytes)
            + " bytes).");
        return 0;
    }
    return bytes;
}

} // namespace

MImage::MImage() : m_data(new ImageData) { }

MImage::~MImage()
{
    // Deleting through the real type runs the vector's destructor, which frees the pixels.
    delete static_cast<ImageData*>(m_data);
}

MStatus MImage::create(
    unsigned int width, unsigned int height, unsigned int channels, MPixelType type)
{
    if (type != kByte || channels < 1 || channels > 4 || width == 0 || height == 0)
        return MStatus::kInvalidParameter;
    const size_t bytes = imageBytes("create", width, height, channels);
    if (bytes == 0)
        return MStatus::kInvalidParameter;
    ImageData& data = dataOf(m_data);
    try {
        // Clears every byte, so a new four-channel image is black with alpha 0. Pointers taken
        // from pixels() earlier are no longer valid.
        data.bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        vnhost::output::error("MImage::create: no memory for " + std::to_string(width) + " x "
            + std::to_string(height) + " pixels.");
        return MStatus::kInsufficientMemory;
    }
    data.width = width;
    data.height = height;
    data.channels = channels;
    return MStatus::kSuccess;
}

MStatus MImage::getSize(unsigned int& width, unsigned int& height) const
{
    const ImageData& data = dataOf(m_data);
    width = data.width;
    height = data.height;
    return MStatus::kSuccess;
}

unsigned char* MImage::pixels() const
{
    ImageData& data = dataOf(m_data);
    // The image keeps ownership; the pointer lasts until the image is next filled or destroyed.
    return data.bytes.empty() ? nullptr : data.bytes.data();
}

void MImage::setPixels(unsigned char* pixels, unsigned int width, unsigned int height)
{
    ImageData& data = dataOf(m_data);
    if (!pixels || width == 0 || height == 0)
        return;
    // The channel count is the image's current one, so the caller's buffer must match it: 2 x 2
    // pixels at four channels means 16 bytes are read.
    const size_t bytes = imageBytes("setPixels", width, height, data.channels);
    if (bytes == 0)
        return;
    try {
        data.bytes.assign(pixels, pixels + bytes);
    } catch (const std::bad_alloc&) {
        vnhost::output::error("MImage::setPixels: no memory for " + std::to_string(width) + " x "
            + std::to_string(height) + " pixels.");
        return;
    }
    data.width = width;
    data.height = height;
}

unsigned int MImage::depth(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return dataOf(m_data).channels;
}

MImage::MPixelType MImage::pixelType(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return dataOf(m_data).bytes.empty() ? kUnknown : kByte;
}

MStatus MImage::writeToFile(const MString& pathAndFileName, const MString& outputFormat) const
{
    const std::string path = pathAndFileName.asChar();
    const std::string format = outputFormat.asChar();
    // An exact, case-sensitive match on the format argument; the path's extension plays no part.
    if (format != "png") {
        vnhost::output::error("MImage: the image format '" + format + "' of '" + path
            + "' cannot be written; use \"png\".");
        return MStatus::kInvalidParameter;
    }
    const ImageData& data = dataOf(m_data);
    std::string error;
    if (!vnhost::viewport::writePng(
            path, data.width, data.height, data.channels, data.bytes.data(), error)) {
        vnhost::output::error("MImage: " + error);
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

MStatus MImage::readFromFile(const MString& pathAndFileName, MPixelType type)
{
    const std::string path = pathAndFileName.asChar();
    if (type != kByte) {
        vnhost::output::error("MImage: '" + path + "' can be read only as bytes.");
        return MStatus::kInvalidParameter;
    }
    // Read into a local record, so a file that fails to load leaves the current image intact.
    ImageData read;
    std::string error;
    if (!vnhost::viewport::readPng(path, read.width, read.height, read.bytes, error)) {
        vnhost::output::error("MImage: " + error);
        return MStatus::kFailure;
    }
    // readPng hands back no channel count; its bytes are taken as four a pixel.
    read.channels = 4;
    dataOf(m_data) = std::move(read);
    return MStatus::kSuccess;
}
