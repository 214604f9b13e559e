// Tests of the key table: tangent resolution and evaluation, against hand-computed values.
#include "anim/animCurveKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vnhost {
namespace {

using TT = MFnAnimCurve::TangentType;

// Builds a table whose keys share one pair of tangent types. Infinity types and the weighted flag
// keep their defaults, and tests set them on the result.
KeyTable keysOf(std::initializer_list<std::pair<double, double>> points, TT in, TT out)
{
    KeyTable table;
    for (const auto& [input, value] : points)
        table.insert(input, value, in, out);
    // Automatic slopes depend on the neighbouring keys, so they are worked out once, after the
    // last key is in.
    table.resolveTangents();
    return table;
}

// Keys (0,0) (1,1) (3,4): the segment slopes are 1 and 1.5, the middle key's smooth slope 4/3.
// At 0.5 the Hermite segment is 0.125*m0 + 0.5 - 0.125*m1 (m0 out of key 0, m1 into key 1).
struct TypeCase {
    TT type;
    // Slopes on the sides that face a segment. The in side of the first key and the out side of
    // the last are not checked.
    double firstOut, middleIn, middleOut, lastIn;
    double atHalf;
};

// Smooth and clamped take the slope of the end segments at the outer keys, while plateau and auto
// are flat there. That is why the first term, 0.125 * m0, drops out of their value at 0.5.
TEST(AnimCurveKeys, EachAutomaticTangentTypeGivesItsSlopesAndSegment)
{
    const double third = 4.0 / 3.0;
    const TypeCase cases[] = {
        {MFnAnimCurve::kTangentSmooth, 1, third, third, 1.5, 0.125 + 0.5 - 0.125 * third},
        {MFnAnimCurve::kTangentLinear, 1, 1, 1.5, 1.5, 0.5},
        {MFnAnimCurve::kTangentFlat, 0, 0, 0, 0, 0.5},
        {MFnAnimCurve::kTangentClamped, 1, third, third, 1.5, 0.125 + 0.5 - 0.125 * third},
        {MFnAnimCurve::kTangentPlateau, 0, third, third, 0, 0.5 - 0.125 * third},
        {MFnAnimCurve::kTangentAuto, 0, third, third, 0, 0.5 - 0.125 * third},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(tangentTypeName(c.type));
        const KeyTable table = keysOf({{0, 0}, {1, 1}, {3, 4}}, c.type, c.type);
        EXPECT_NEAR(table.keys[0].out.slope(), c.firstOut, 1e-12);
        EXPECT_NEAR(table.keys[1].in.slope(), c.middleIn, 1e-12);
        EXPECT_NEAR(table.keys[1].out.slope(), c.middleOut, 1e-12);
        EXPECT_NEAR(table.keys[2].in.slope(), c.lastIn, 1e-12);
        EXPECT_NEAR(table.evaluate(0.5), c.atHalf, 1e-12);
        // At a key's own input the result must be its value exactly, with no rounding from the
        // segment formula.
        EXPECT_EQ(table.evaluate(1.0), 1.0);
    }
}

TEST(AnimCurveKeys, ClampedPlateauAndAutoFlattenWhereTheyShould)
{
    struct Case {
        TT type;
        std::initializer_list<std::pair<double, double>> points;
        double middleSlope;
    };
    // For the extremum the smooth slope would be (1 - 0) / 2 = 0.5, so a result of 0 shows that
    // the type really flattened it.
    const Case cases[] = {
        // An extremum is flat for all three.
        {MFnAnimCurve::kTangentClamped, {{0, 0}, {1, 2}, {2, 1}}, 0.0},
        {MFnAnimCurve::kTangentPlateau, {{0, 0}, {1, 2}, {2, 1}}, 0.0},
        {MFnAnimCurve::kTangentAuto, {{0, 0}, {1, 2}, {2, 1}}, 0.0},
        // Smooth would be 0.5 here; a neighbour of equal value flattens clamped.
        {MFnAnimCurve::kTangentSmooth, {{0, 1}, {1, 1}, {2, 2}}, 0.5},
        {MFnAnimCurve::kTangentClamped, {{0, 1}, {1, 1}, {2, 2}}, 0.0},
        // Auto limits the smooth slope 5 to three times the gentler segment (0.1).
        {MFnAnimCurve::kTangentAuto, {{0, 0}, {1, 0.1}, {2, 10}}, 0.3},
        {MFnAnimCurve::kTangentSmooth, {{0, 0}, {1, 0.1}, {2, 10}}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tangentTypeName(c.type));
        const KeyTable table = keysOf(c.points, c.type, c.type);
        EXPECT_NEAR(table.keys[1].in.slope(), c.middleSlope, 1e-12);
        EXPECT_NEAR(table.keys[1].out.slope(), c.middleSlope, 1e-12);
    }
}

// The out type of the left key decides the segment, and the flat in tangent of the right key plays
// no part. Step holds the left value up to the next key; step-next takes the right value as soon
// as the input passes the left key.
TEST(AnimCurveKeys, StepSegmentsHoldOneKeysValue)
{
    const KeyTable step
        = keysOf({{0, 0}, {1, 2}}, MFnAnimCurve::kTangentFlat, MFnAnimCurve::kTangentStep);
    EXPECT_EQ(step.evaluate(0.0), 0.0);
    EXPECT_EQ(step.evaluate(0.99), 0.0);
    EXPECT_EQ(step.evaluate(1.0), 2.0);
    const KeyTable next
        = keysOf({{0, 0}, {1, 2}}, MFnAnimCurve::kTangentFlat, MFnAnimCurve::kTangentStepNext);
    // Exactly on the key its own value still wins, and the jump to 2 comes just after it.
    EXPECT_EQ(next.evaluate(0.0), 0.0);
    EXPECT_EQ(next.evaluate(0.01), 2.0);
}

TEST(AnimCurveKeys, InfinityTypesExtendTheCurve)
{
    struct Case {
        MFnAnimCurve::InfinityType type;
        double before, after; // at -0.75 and 1.25, keys (0,0) (1,2) with linear tangents
    };
    // The curve is value = 2 * input over a length of 1. Cycle wraps -0.75 and 1.25 to 0.25,
    // giving 0.5; the relative form also shifts by the rise of 2 per cycle, giving -1.5 and 2.5.
    // Oscillate runs alternate cycles backwards, so both inputs land on 0.75, giving 1.5.
    const Case cases[] = {
        {MFnAnimCurve::kConstant, 0.0, 2.0},
        {MFnAnimCurve::kLinear, -1.5, 2.5},
        {MFnAnimCurve::kCycle, 0.5, 0.5},
        {MFnAnimCurve::kCycleRelative, -1.5, 2.5},
        {MFnAnimCurve::kOscillate, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        KeyTable table
            = keysOf({{0, 0}, {1, 2}}, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
        // The types are set after the tangents were resolved and take effect at evaluation, with
        // no second resolve.
        table.preInfinity = c.type;
        table.postInfinity = c.type;
        EXPECT_NEAR(table.evaluate(-0.75), c.before, 1e-12);
        EXPECT_NEAR(table.evaluate(1.25), c.after, 1e-12);
    }
}

// On a weighted curve the input is itself a cubic in the parameter s, so evaluation has to find s
// from the input before it can compute the value.
TEST(AnimCurveKeys, WeightedSegmentsSolveTheBezierForTime)
{
    KeyTable table
        = keysOf({{0, 0}, {3, 3}}, MFnAnimCurve::kTangentFixed, MFnAnimCurve::kTangentFixed);
    table.weighted = true;
    // Control points (0,0) (2,2) (2,3) (3,3): at s = 0.5, x = 15/8 and y = 18/8.
    table.keys[0].out.setVector(2, 2);
    // An in vector is subtracted from its key, so (1, 0) puts the third control point at (3, 3) -
    // (1, 0) = (2, 3). An out vector is added to its key.
    table.keys[1].in.setVector(1, 0);
    EXPECT_NEAR(table.evaluate(15.0 / 8.0), 18.0 / 8.0, 1e-12);
    // The same tangents unweighted are a Hermite segment with slopes 1 and 0.
    table.weighted = false;
    // The segment is 3 long, so the slope of 1 contributes 0.125 * 3 and the end value 0.5 * 3,
    // which makes 1.875.
    EXPECT_NEAR(table.evaluate(1.5), 0.5 * 0 + 0.125 * 3 * 1 + 0.5 * 3, 1e-12);
}

// A Bezier segment whose handles span a third of its length is the same curve as the Hermite one,
// so turning weights on must not move automatic tangents.
TEST(AnimCurveKeys, AutomaticTangentsKeepTheirShapeWhenWeighted)
{
    KeyTable table = keysOf({{0, 0}, {1, 1}, {3, 4}, {4, 0}}, MFnAnimCurve::kTangentSmooth,
        MFnAnimCurve::kTangentSmooth);
    // One sample from each of the three segments, taken before the flag changes. Their lengths
    // differ, so handles of one constant length would not pass.
    const double hermite[] = {table.evaluate(0.3), table.evaluate(2.2), table.evaluate(3.9)};
    table.weighted = true;
    EXPECT_NEAR(table.evaluate(0.3), hermite[0], 1e-9);
    EXPECT_NEAR(table.evaluate(2.2), hermite[1], 1e-9);
    EXPECT_NEAR(table.evaluate(3.9), hermite[2], 1e-9);
}

TEST(AnimCurveKeys, InsertReplacesTheKeyAtAnInputAndKeepsOrder)
{
    KeyTable table;
    table.insert(2, 5, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    table.insert(0, 1, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal);
    // Input 2 already has a key, so it is replaced and its index 1 returned. For an existing key
    // the global type means keeping the type it has, so the in side stays linear; for a new key it
    // means the default type.
    EXPECT_EQ(table.insert(2, 7, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentStep), 1u);
    ASSERT_EQ(table.keys.size(), 2u);
    EXPECT_EQ(table.keys[0].inType, defaultInTangentType());
    EXPECT_EQ(table.keys[1].value, 7.0);
    EXPECT_EQ(table.keys[1].inType, MFnAnimCurve::kTangentLinear);
    EXPECT_EQ(table.keys[1].outType, MFnAnimCurve::kTangentStep);
    // findClosest() picks the nearer of the keys at 0 and 2, while find() wants an exact input and
    // gives -1 when there is none.
    EXPECT_EQ(table.findClosest(0.9), 0u);
    EXPECT_EQ(table.findClosest(1.1), 1u);
    EXPECT_EQ(table.find(1.0), -1);
}

} // namespace
} // namespace vnhost
