// PNG files of pixel buffers: channel layouts, row order and unreadable files.
#include "viewport/pngFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vnhost::viewport {
namespace {

std::string scratchPath(const std::string& name)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("pngFileTest." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

TEST(PngFileTest, EveryChannelLayoutReadsBackAsRgbaInTheSameRowOrder)
{
    // 3 x 2 pixels; the bottom row (first in memory) differs from the top one, so a missing
    // flip on either side shows.
    const unsigned int width = 3, height = 2;
    const struct {
        unsigned int channels;
        unsigned char first[4]; // the first pixel as given
        unsigned char expected[4]; // and as read back, RGBA
    } cases[] = {
        {1, {200}, {200, 200, 200, 255}},
        {2, {200, 100}, {200, 200, 200, 100}},
        {3, {10, 20, 30}, {10, 20, 30, 255}},
        {4, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        std::vector<unsigned char> pixels(width * height * c.channels, 7);
        for (unsigned int k = 0; k < c.channels; ++k)
            pixels[k] = c.first[k];
        const std::string path = scratchPath("layout" + std::to_string(c.channels) + ".png");
        std::string error;
        ASSERT_TRUE(writePng(path, width, height, c.channels, pixels.data(), error)) << error;
        unsigned int readWidth = 0, readHeight = 0;
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(readPng(path, readWidth, readHeight, rgba, error)) << error;
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, height);
        ASSERT_EQ(rgba.size(), size_t(width * height * 4));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rgba[size_t(k)], c.expected[k]) << "channel " << k;
        EXPECT_EQ(rgba[size_t(width * 4)], 7); // the top row is untouched
    }
}

TEST(PngFileTest, UnwritableAndUnreadableFilesAreNamedAndLeaveNothing)
{
    const unsigned char pixel[4] = {1, 2, 3, 4};
    std::string error;
    const std::string missing = scratchPath("no/such/folder/x.png");
    EXPECT_FALSE(writePng(missing, 1, 1, 4, pixel, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(writePng(scratchPath("empty.png"), 0, 1, 4, pixel, error));
    EXPECT_FALSE(std::filesystem::exists(scratchPath("empty.png")));

    const std::string text = scratchPath("text.png");
    std::ofstream(text) << "not an image";
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    EXPECT_FALSE(readPng(text, width, height, rgba, error));
    EXPECT_NE(error.find(text), std::string::npos) << error;

    // A file cut off after its header fails cleanly too.
    const std::string whole = scratchPath("whole.png");
    ASSERT_TRUE(writePng(whole, 1, 1, 4, pixel, error)) << error;
    const std::string cut = scratchPath("cut.png");
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, 40);
    EXPECT_FALSE(readPng(cut, width, height, rgba, error));
    EXPECT_NE(error.find(cut), std::string::npos) << error;
}

TEST(PngFileTest, APipeOrADeviceIsRefusedWithoutWaitingOnIt)
{
    const std::string pipe = scratchPath("pipe.png");
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        EXPECT_FALSE(readPng(path, width, height, rgba, error)) << path;
        EXPECT_EQ(error, "'" + path + "' is not a regular file; it is not read.");
    }
    std::filesystem::remove(pipe);
}

TEST(PngFileTest, ALinkPlantedAtThePartialFilesNameIsNotWrittenThrough)
{
    // Someone who can write in the folder links the name the partial file would take to a file
    // of the user's. The writer must make a file of its own and leave the other untouched.
    const std::string victim = scratchPath("victim.txt");
    std::ofstream(victim) << "keep me";
    const std::string path = scratchPath("linked.png");
    std::filesystem::remove(path);
    const std::string planted = path + ".partial" + std::to_string(::getpid());
    std::filesystem::remove(planted);
    std::filesystem::create_symlink(victim, planted);

    const unsigned char pixel[4] = {1, 2, 3, 4};
    std::string error;
    ASSERT_TRUE(writePng(path, 1, 1, 4, pixel, error)) << error;
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    EXPECT_TRUE(readPng(path, width, height, rgba, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(planted)); // not ours to remove
    std::filesystem::remove(planted);
}

/// The PNG chunk checksum (CRC-32 over the chunk's type and data).
uint32_t chunkCrc(const unsigned char* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST(PngFileTest, AHeaderClaimingAHugeImageIsRefusedBeforeItsPixelsAreAllocated)
{
    // A valid 1 x 1 file whose header is rewritten (checksum included) to claim a size: the
    // pixels would be allocated from the header alone, so a hostile file could ask for
    // terabytes. Sizes within the limits still read (and fail for the missing data).
    const unsigned char pixel[4] = {1, 2, 3, 4};
    std::string error;
    const std::string whole = scratchPath("one.png");
    ASSERT_TRUE(writePng(whole, 1, 1, 4, pixel, error)) << error;
    std::ifstream in(whole, std::ios::binary);
    std::vector<unsigned char> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const struct {
        uint32_t width, height;
        bool tooLarge;
    } cases[] = {
        {1000000, 1000000, true},
        {16385, 1, true},
        {12000, 12000, true},
        {4000, 3000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<unsigned char> patched = bytes;
        for (int k = 0; k < 4; ++k) {
            patched[size_t(16 + k)] = static_cast<unsigned char>(c.width >> (24 - 8 * k));
            patched[size_t(20 + k)] = static_cast<unsigned char>(c.height >> (24 - 8 * k));
        }
        const uint32_t crc = chunkCrc(patched.data() + 12, 17); // "IHDR" and its 13 bytes
        for (int k = 0; k < 4; ++k)
            patched[size_t(29 + k)] = static_cast<unsigned char>(crc >> (24 - 8 * k));
        const std::string path = scratchPath("claims.png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(patched.data()), std::streamsize(patched.size()));
        unsigned int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        EXPECT_FALSE(readPng(path, width, height, rgba, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find("more than can be read") != std::string::npos, c.tooLarge) << error;
    }
}

} // namespace
} // namespace vnhost::viewport
