// Tests of MRampAttribute.
#include "dagTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MRampAttribute.h>

namespace vnhost::testing {
namespace {

using RampTest = DagTest;

// The expected numbers rely on the first entry sitting at position 0 with value 0 and index 0.
// With the two entries added below, the curve runs through (0, 0), (0.5, 0.25) and (1, 1).
TEST_F(RampTest, CurveRampsStartWithOneEntryAndInterpolateByEntry)
{
    ok("createNode network -n holder");
    MFnDependencyNode holder(node("holder"));
    MStatus status;
    MObject attribute = MRampAttribute::createCurveRamp("falloff", "fo", &status);
    ASSERT_TRUE(status);
    ASSERT_TRUE(holder.addAttribute(attribute));
    MRampAttribute ramp(holder.object(), attribute, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(ramp.isCurveRamp());
    EXPECT_EQ(ramp.getNumEntries(), 1u) << "never empty";

    MFloatArray positions, values;
    MIntArray interps;
    for (float p : {1.0F, 0.5F})
        positions.append(p);
    for (float v : {1.0F, 0.25F})
        values.append(v);
    interps.append(MRampAttribute::kLinear);
    interps.append(MRampAttribute::kLinear);
    // New entries take the next free indexes in the order passed, not in order of position: 1.0
    // becomes index 1 and 0.5 becomes index 2, which the check on falloff[2] relies on.
    ramp.addEntries(positions, values, interps, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(ramp.getNumEntries(), 3u);
    EXPECT_EQ(number("holder.falloff[2].falloff_Position"), 0.5) << "the attribute's own names";

    struct Case {
        MRampAttribute::MInterpolation first;
        float at;
        float expected;
    };
    // At 0.25, linear is half way from 0 to 0.25, so 0.125; at 0.75 it is half way from 0.25 to 1,
    // so 0.625. Positions outside 0 to 1 take the nearest end value. kNone holds the left entry's
    // 0. For kSmooth, 0.125 is t = 0.25 of the first span, and 3t² - 2t³ = 0.15625 scales that
    // span's rise of 0.25.
    const Case cases[] = {
        {MRampAttribute::kLinear, 0.25F, 0.125F},
        {MRampAttribute::kLinear, 0.75F, 0.625F},
        {MRampAttribute::kLinear, 2.0F, 1.0F},
        {MRampAttribute::kLinear, -1.0F, 0.0F},
        {MRampAttribute::kNone, 0.25F, 0.0F},
        {MRampAttribute::kSmooth, 0.125F, 0.25F * 0.15625F},
    };
    for (const Case& c : cases) {
        // An entry's interpolation governs the span to its right, so index 0 affects positions
        // from 0 to 0.5 only; the 0.75 case depends on the entry at 0.5, which stays linear.
        ramp.setInterpolationAtIndex(c.first, 0);
        // No case expects -1, so an output that is never written fails the comparison.
        float value = -1;
        ramp.getValueAtPosition(c.at, value, &status);
        ASSERT_TRUE(status);
        EXPECT_NEAR(value, c.expected, 1e-6) << c.at;
    }

    MIntArray all;
    for (int i : {0, 1, 2})
        all.append(i);
    ramp.deleteEntries(all, &status);
    EXPECT_EQ(status, MStatus::kFailure) << "a ramp keeps one entry";
    takeErrors();
    MIntArray first;
    first.append(0);
    ramp.deleteEntries(first, &status);
    ASSERT_TRUE(status);
    EXPECT_FALSE(ramp.hasIndex(0));
    // Deleting index 0 left indexes 1 and 2 in descending position. Sorting orders them by
    // position and renumbers from 0, so (0.5, 0.25) moves from index 2 to 0.
    ramp.sort(true);
    MIntArray indexes;
    // These still hold the input of addEntries, which must not be mistaken for what getEntries
    // returns.
    positions.clear();
    values.clear();
    ramp.getEntries(indexes, positions, values, interps);
    EXPECT_EQ(indexes.items(), (std::vector<int>{0, 1}));
    EXPECT_EQ(positions.items(), (std::vector<float>{0.5F, 1.0F}));
    EXPECT_EQ(values.items(), (std::vector<float>{0.25F, 1.0F}));
}

TEST_F(RampTest, ColorRampsBlendColours)
{
    ok("createNode network -n holder");
    MFnDependencyNode holder(node("holder"));
    MObject attribute = MRampAttribute::createColorRamp("tint", "tn");
    ASSERT_TRUE(holder.addAttribute(attribute));
    MRampAttribute ramp(MPlug(holder.object(), attribute));
    EXPECT_TRUE(ramp.isColorRamp());
    // Red at 0 and the blue entry added at 1 make the middle half of each, (0.5, 0, 0.5).
    ASSERT_TRUE(ramp.setRamp(MColor(1, 0, 0), 0.0F));
    MFloatArray positions;
    positions.append(1.0F);
    MColorArray colors;
    colors.append(MColor(0, 0, 1));
    MIntArray interps;
    interps.append(MRampAttribute::kLinear);
    ramp.addEntries(positions, colors, interps);
    MColor middle;
    ramp.getColorAtPosition(0.5F, middle);
    EXPECT_NEAR(middle.r, 0.5, 1e-6);
    EXPECT_NEAR(middle.b, 0.5, 1e-6);
    float value = 0;
    MStatus status;
    ramp.getValueAtPosition(0.5F, value, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "a colour ramp has no float values";
}

TEST_F(RampTest, CreateRampAddsAFilledRampToANode)
{
    ok("createNode network -n holder");
    MObject holder = node("holder");
    MFloatArray values, positions;
    MIntArray interps;
    for (float v : {0.0F, 1.0F})
        values.append(v);
    for (float p : {0.0F, 1.0F})
        positions.append(p);
    for (int i = 0; i < 2; ++i)
        interps.append(MRampAttribute::kSmooth);
    MStatus status;
    MObject attribute
        = MRampAttribute::createRamp("profile", "pf", holder, values, positions, interps, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(ok("attributeQuery -n holder -ex profile").asInt(), 1);
    MRampAttribute ramp(holder, attribute);
    EXPECT_EQ(ramp.getNumEntries(), 2u);
    float value = 0;
    // The two entries span 0 to 1, so t is 0.25 itself and the smooth formula gives 0.15625
    // unscaled.
    ramp.getValueAtPosition(0.25F, value);
    EXPECT_NEAR(value, 0.15625F, 1e-6) << "smooth from the first entry";

    // Leaves one interpolation for two values and two positions, a mismatch that createRamp has to
    // refuse.
    interps.remove(1);
    MRampAttribute::createRamp("broken", "bk", holder, values, positions, interps, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "arrays of different lengths";
}

} // namespace
} // namespace vnhost::testing
