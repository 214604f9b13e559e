// MImage: pixels in memory, written to and read from PNG files.
#include "viewportTestFixture.h"

#include <filesystem>

namespace vnhost::testing {
namespace {

// Images need no OpenGL device.
class MImageTest : public CommandTest { };

TEST_F(MImageTest, PixelsSurviveAPngRoundTrip)
{
    MImage image;
    ASSERT_TRUE(image.create(2, 3, 4));
    unsigned int width = 0, height = 0;
    image.getSize(width, height);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 3u);
    EXPECT_EQ(image.depth(), 4u);
    unsigned char pixels[2 * 3 * 4];
    for (unsigned int i = 0; i < sizeof pixels; ++i)
        pixels[i] = static_cast<unsigned char>(i * 10);
    image.setPixels(pixels, 2, 3);

    const std::string file = viewportScratchFolder() + "/image.png";
    ASSERT_TRUE(image.writeToFile(MString(file.c_str()), "png"));
    MImage read;
    ASSERT_TRUE(read.readFromFile(MString(file.c_str())));
    read.getSize(width, height);
    ASSERT_EQ(width, 2u);
    ASSERT_EQ(height, 3u);
    EXPECT_TRUE(std::equal(pixels, pixels + sizeof pixels, read.pixels()));
}

TEST_F(MImageTest, OtherFormatsAndBadFilesFailNamingTheFile)
{
    MImage image;
    ASSERT_TRUE(image.create(1, 1));
    const std::string file = viewportScratchFolder() + "/image.iff";
    EXPECT_FALSE(image.writeToFile(MString(file.c_str()))); // the default format is iff
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(image.readFromFile(MString((file + ".missing").c_str())));
    EXPECT_FALSE(image.create(0, 4));
    const std::vector<std::string> shown = takeErrors();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(file), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find(file + ".missing"), std::string::npos) << shown[1];
}

TEST_F(MImageTest, SizesPastWhatAnImageHoldsAreRefusedAndKeepTheImage)
{
    MImage image;
    ASSERT_TRUE(image.create(2, 2, 3));
    // 2^31 x 2^31 x 4 bytes wraps to 0 in 64 bits; 2^31 x 2^31 x 1 does not wrap but is far
    // past any allocation; 65536 x 65537 x 1 just past the limit.
    const struct {
        unsigned int width, height, channels;
    } cases[] = {{1u << 31, 1u << 31, 4}, {1u << 31, 1u << 31, 1}, {65536, 65537, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_FALSE(image.create(c.width, c.height, c.channels));
        unsigned char pixel[3] = {1, 2, 3};
        image.setPixels(pixel, c.width, c.height); // as large a claim through setPixels
        unsigned int width = 0, height = 0;
        image.getSize(width, height);
        EXPECT_EQ(width, 2u);
        EXPECT_EQ(height, 2u);
        ASSERT_NE(image.pixels(), nullptr);
        const std::vector<std::string> shown = takeErrors();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].find(std::to_string(c.width)), std::string::npos) << shown[0];
    }
}

} // namespace
} // namespace vnhost::testing
