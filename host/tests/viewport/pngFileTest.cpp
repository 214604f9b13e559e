// PNG files of pixel buffers: channel layouts, row order and unreadable files.
#include "viewport/pngFile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace vnhost::viewport
