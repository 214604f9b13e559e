// Tests of MColor: the HSV and CMY models and channel arithmetic.
#include <maya/MColor.h>

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult colorsNear(const MColor& a, const MColor& b, float tol = 1e-6F)
{
    // All four channels are compared, alpha included. The condition is a negated "<=" so that a
    // NaN channel counts as a mismatch; a plain ">" would let it pass.
    for (unsigned int i = 0; i < 4; ++i)
        if (!(std::abs(a[i] - b[i]) <= tol))
            return ::testing::AssertionFailure() << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MColorTest, HsvRoundTrips)
{
    struct Case {
        float h, s, v;
        MColor rgb;
    };
    // Hue is in degrees. Hue 30 is halfway from red (0) to yellow (60), so green is 0.5. In the
    // 240 row the weaker channels are v * (1 - s) = 0.5. The grey row has no hue of its own and
    // must read back as hue 0.
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0}},
        {60, 1, 1, {1, 1, 0}},
        {120, 1, 1, {0, 1, 0}},
        {180, 1, 0.5F, {0, 0.5F, 0.5F}},
        {240, 0.5F, 1, {0.5F, 0.5F, 1}},
        {300, 1, 1, {1, 0, 1}},
        {30, 1, 1, {1, 0.5F, 0}},
        {0, 0, 0.25F, {0.25F, 0.25F, 0.25F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " " << c.s << " " << c.v);
        EXPECT_TRUE(colorsNear(MColor(MColor::kHSV, c.h, c.s, c.v), c.rgb));
        float h, s, v;
        EXPECT_TRUE(c.rgb.get(MColor::kHSV, h, s, v));
        // Hue runs to 300 here while the other two stay within 1, so it gets a wider tolerance for
        // float rounding.
        EXPECT_NEAR(h, c.h, 1e-4);
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
    // Hue wraps.
    EXPECT_TRUE(colorsNear(MColor(MColor::kHSV, 480.0F, 1.0F, 1.0F), MColor(0, 1, 0)));
    // Negative hues wrap too: -120 + 360 = 240, which is blue.
    EXPECT_TRUE(colorsNear(MColor(MColor::kHSV, -120.0F, 1.0F, 1.0F), MColor(0, 0, 1)));
}

TEST(MColorTest, OtherModelsAndIntegerForms)
{
    // Each component is the complement of its RGB channel, 1 - 0.25 = 0.75, and alpha passes
    // through unchanged.
    EXPECT_TRUE(
        colorsNear(MColor(MColor::kCMY, 0.25F, 0.5F, 1.0F, 0.5F), MColor(0.75F, 0.5F, 0, 0.5F)));
    float c, m, y, a;
    EXPECT_TRUE(MColor(0.1F, 0.2F, 0.3F, 0.4F).get(MColor::kCMY, c, m, y, a));
    EXPECT_NEAR(c, 0.9F, 1e-6);
    EXPECT_NEAR(y, 0.7F, 1e-6);
    EXPECT_EQ(a, 0.4F);
    // Bytes are divided by 255, so 51 becomes 0.2.
    EXPECT_TRUE(colorsNear(MColor(MColor::kRGB, (unsigned char)255, (unsigned char)0,
                               (unsigned char)51, (unsigned char)255),
        MColor(1, 0, 0.2F, 1)));
    // With 16-bit components the full range of the hue stands for one whole turn: 21845 / 65535 is
    // a third, or 120 degrees, which is green.
    EXPECT_TRUE(colorsNear(
        MColor(MColor::kHSV, (unsigned short)21845, (unsigned short)65535, (unsigned short)65535),
        MColor(0, 1, 0)));
    EXPECT_TRUE(colorsNear(MColor(MColor::kRGB, 0.5, 0.25, 1.0), MColor(0.5F, 0.25F, 1.0F)));

    // Three components cannot express CMYK.
    MColor unchanged(0.3F, 0.3F, 0.3F);
    // A refused set must leave the colour as it was.
    EXPECT_FALSE(unchanged.set(MColor::kCMYK, 0, 0, 0));
    EXPECT_EQ(unchanged, MColor(0.3F, 0.3F, 0.3F));
    EXPECT_FALSE(unchanged.get(MColor::kCMYK, c, m, y));
    // The constructor has no status to return: it yields black and still takes the last argument
    // as alpha.
    EXPECT_EQ(MColor(MColor::kCMYK, 0.1F, 0.2F, 0.3F, 0.5F), MColor(0, 0, 0, 0.5F));
}

TEST(MColorTest, ArithmeticWorksOnAllChannels)
{
    const MColor a(0.5F, 0.25F, 1, 0.5F), b(0.5F, 0.5F, 0.5F, 0.5F);
    // Results are not clamped to 0..1: the blue channel reaches 2 here, and the subtraction below
    // leaves green at -0.25.
    EXPECT_EQ(a * 2.0F, MColor(1, 0.5F, 2, 1));
    EXPECT_EQ(a + b, MColor(1, 0.75F, 1.5F, 1));
    EXPECT_EQ(a - b, MColor(0, -0.25F, 0.5F, 0));
    EXPECT_EQ(a * b, MColor(0.25F, 0.125F, 0.5F, 0.25F));
    EXPECT_EQ(MColor(), MColor::kOpaqueBlack);
    // A single float sets alpha only and leaves the colour black.
    EXPECT_EQ(MColor(0.25F), MColor(0, 0, 0, 0.25F));
    EXPECT_EQ(a[3], 0.5F);
}
