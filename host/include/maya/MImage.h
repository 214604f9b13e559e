// An image in memory: pixels read from a view, written to or read from an image file.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Pixels of 1 to 4 channels of bytes, rows stored bottom row first (the order GL reads them).
/// writeToFile and readFromFile handle the "png" format; other formats fail with kFailure.
class OPENMAYA_EXPORT MImage {
public:
    enum MPixelType { kUnknown = 0, kByte = 1, kFloat = 2 };

    MImage();
    ~MImage();

    /// Width x height pixels of `channels` bytes each, all zero. Only kByte pixels are held; a
    /// size past 4 GiB of pixels fails (naming it) and keeps the image as it was.
    MStatus create(unsigned int width, unsigned int height, unsigned int channels = 4,
        MPixelType type = kByte);
    MStatus getSize(unsigned int& width, unsigned int& height) const;
    /// The pixel bytes (width x height x depth()), or null for an empty image. The image keeps
    /// ownership.
    unsigned char* pixels() const;
    /// Copies width x height pixels of depth() bytes into the image, resizing it.
    void setPixels(unsigned char* pixels, unsigned int width, unsigned int height);
    /// Bytes a pixel (the channel count).
    unsigned int depth(MStatus* ReturnStatus = NULL) const;
    MPixelType pixelType(MStatus* ReturnStatus = NULL) const;

    /// Writes the image: "png" is supported (top row first in the file, as image files store
    /// it). Fails with an error naming the file when it cannot be written; nothing is left.
    MStatus writeToFile(const MString& pathAndFileName, const MString& outputFormat = "iff") const;
    /// Reads a PNG file into 4-channel pixels.
    MStatus readFromFile(const MString& pathAndFileName, MPixelType type = kByte);

    MImage(const MImage&) = delete;
    MImage& operator=(const MImage&) = delete;

private:
    void* m_data;
};
