// The pose reader's weight as a pure function of two matrices and the channel settings.
#include "pose/poseReaderWeight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvane::pose {
namespace {

// Used to build exact angles. The reader's own factor differs slightly from 180/π, and the
// quarter-swing constants account for that gap.
constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/// The linear weight of a 90° swing: the reader's degree factor puts the angle a little above
/// 90 (90.0000762 degrees).
constexpr double kQuarterSwing = 0.49999957687182117;
// SmoothStep of the value above, 3w² - 2w³.
constexpr double kQuarterSwingSmooth = 0.4999993653077317;
constexpr double kGaussianOfOne = 0.9932620530009145; // 1 - e^-5

/// A rotation by `angle` radians about one axis, for row vectors (p·M).
MMatrix rotation(int axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The other two axes follow in cyclic order. For axis 2 they are 0 and 1, so a positive angle
    // turns X towards Y and Y towards -X.
    const int p = (axis + 1) % 3;
    const int q = (axis + 2) % 3;
    // A default MMatrix is the identity, so only the entries that differ from it are written, here
    // and in the two helpers below.
    MMatrix m;
    m.matrix[p][p] = c;
    m.matrix[p][q] = s;
    m.matrix[q][p] = -s;
    m.matrix[q][q] = c;
    return m;
}

// Converts with the true ratio, so 90 here is a real right angle, which the reader then measures
// as 90.0000762.
MMatrix degrees(int axis, double angle)
{
    return rotation(axis, angle * kPi / 180.0);
}

MMatrix translation(double x, double y, double z)
{
    MMatrix m;
    // Row vectors keep the offset in the last row. A product therefore applies its left factor
    // first, and rotation * translation turns before it moves.
    m.matrix[3][0] = x;
    m.matrix[3][1] = y;
    m.matrix[3][2] = z;
    return m;
}

MMatrix scale(double x, double y, double z)
{
    MMatrix m;
    m.matrix[0][0] = x;
    m.matrix[1][1] = y;
    m.matrix[2][2] = z;
    return m;
}

TEST(PoseReaderWeight, AngleWeightSmoothStepAndGaussian)
{
    struct AngleCase {
        double angle, minAngle, maxAngle, expected;
    };
    // Between the limits the weight falls linearly: 45 in 30..60 gives 1 - 15/30 = 0.5. The
    // maximum is tested first, then the minimum. With equal limits one of these two tests catches
    // any ordinary angle, so the division by a zero range is never reached.
    const AngleCase angles[] = {
        {0.0, 0.0, 180.0, 1.0}, {45.0, 0.0, 180.0, 0.75}, {180.0, 0.0, 180.0, 0.0},
        {200.0, 0.0, 180.0, 0.0}, {20.0, 30.0, 60.0, 1.0}, {45.0, 30.0, 60.0, 0.5},
        {30.0, 30.0, 30.0, 0.0}, // at the maximum wins over at the minimum
        {10.0, 30.0, 30.0, 1.0}, {40.0, 50.0, 30.0, 0.0}, // beyond an inverted pair's maximum
    };
    for (const AngleCase& c : angles)
        EXPECT_DOUBLE_EQ(calcWtFromAngle(c.angle, c.minAngle, c.maxAngle), c.expected)
            << c.angle << " in " << c.minAngle << ".." << c.maxAngle;

    EXPECT_DOUBLE_EQ(smoothStep(0.0), 0.0);
    // 3 × 0.0625 - 2 × 0.015625 = 0.15625.
    EXPECT_DOUBLE_EQ(smoothStep(0.25), 0.15625);
    EXPECT_DOUBLE_EQ(smoothStep(0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothStep(1.0), 1.0);
    EXPECT_DOUBLE_EQ(smoothGaussian(0.0), 0.0);
    // The curve is 1 - e^(-5w²). At 0.5 the exponent is -1.25, and at 1 it only reaches 0.99326,
    // so a full match in this mode stays below 1.
    EXPECT_DOUBLE_EQ(smoothGaussian(0.5), 1.0 - std::exp(-1.25));
    EXPECT_DOUBLE_EQ(smoothGaussian(1.0), kGaussianOfOne);
}

struct WeightCase {
    const char* what;
    PoseReaderInputs in;
    double linear; // before the interpolation curve
    double weight; // after it
    // Set per row: zero where the result must be exactly 0, and wider where a matrix inverse or a
    // very narrow angle range magnifies rounding.
    double tolerance;
};

// Starts from the default inputs and applies one edit, so a row shows just what it changes. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
PoseReaderInputs with(void (*edit)(PoseReaderInputs&))
{
    PoseReaderInputs in;
    edit(in);
    return in;
}

TEST(PoseReaderWeight, WorkedCases)
{
    const WeightCase cases[] = {
        {"identity, SmoothStep", {}, 1.0, 1.0, 1e-12},
        {"identity, Linear", with([](PoseReaderInputs& in) { in.interpMode = kLinear; }), 1.0, 1.0,
            1e-12},
        {"identity, Gaussian", with([](PoseReaderInputs& in) { in.interpMode = kGaussian; }), 1.0,
            kGaussianOfOne, 1e-12},
        {"identity, AnimCurve is left to the node",
            with([](PoseReaderInputs& in) { in.interpMode = kAnimCurve; }), 1.0, 1.0, 1e-12},
        {"unknown interpolation leaves the weight", with([](PoseReaderInputs& in) {
             // An interpolation number without a curve must not smooth, so both expected values
             // are the linear one.
             in.interpMode = 9;
             in.live = degrees(2, 90.0);
         }),
            kQuarterSwing, kQuarterSwing, 1e-12},
        {"Y swung 90 degrees about Z",
            with([](PoseReaderInputs& in) { in.live = degrees(2, 90.0); }), kQuarterSwing,
            kQuarterSwingSmooth, 1e-12},
        {"Y swung 180 degrees", with([](PoseReaderInputs& in) { in.live = degrees(2, 180.0); }),
            0.0, 0.0, 1e-12},
        {"same swing of both frames cancels", with([](PoseReaderInputs& in) {
             in.live = degrees(0, 70.0) * translation(1.0, 2.0, 3.0);
             in.pose = in.live;
         }),
            1.0, 1.0, 1e-7},
        {"swing measured in the pose frame", with([](PoseReaderInputs& in) {
             in.live = degrees(2, 30.0);
             // The pose stands at -60 and the live frame at 30, so the swing between them is 90
             // degrees although neither matrix holds a right angle.
             in.pose = degrees(2, -60.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-9},
        {"X axis swung 90 degrees about Y", with([](PoseReaderInputs& in) {
             in.readAxis = kReadAxisX;
             in.live = degrees(1, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"Z axis swung 90 degrees about X", with([](PoseReaderInputs& in) {
             in.readAxis = kReadAxisZ;
             in.live = degrees(0, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"equal limits: 29.9995 degrees between 29.999 and 30", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             // The minimum is pulled down to 29.999 to keep a range to divide by, so 29.9995 lies
             // halfway and gives 0.5.
             in.minAngle = 30.0;
             in.maxAngle = 30.0;
             // Dividing by the reader's own factor instead of 180/π makes it read 29.9995. Within
             // a range of 0.001 degrees the usual mismatch would show clearly.
             in.live = rotation(2, 29.9995 / 57.295828);
         }),
            0.5, 0.5, 1e-6},
        {"minimum above maximum reads as maximum - 0.001", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             in.minAngle = 120.0;
             // The maximum is kept and the minimum becomes 59.999, so the given minimum of 120 has
             // no effect.
             in.maxAngle = 60.0;
             in.live = rotation(2, 59.9995 / 57.295828);
         }),
            0.5, 0.5, 1e-6},
        {"allowRotate half lifts a full swing to 0.5", with([](PoseReaderInputs& in) {
             // The allowance sets a floor: 0.5 + 0.5 × 0 = 0.5 even though the swing alone would
             // give 0.
             in.allowRotate = 0.5;
             in.live = degrees(2, 180.0);
         }),
            0.5, 0.5, 1e-12},
        {"everything allowed ignores the matrices", with([](PoseReaderInputs& in) {
             in.allowRotate = 1.0;
             in.allowTwist = 1.0;
             in.allowTranslate = 1.0;
             in.live = degrees(2, 150.0) * degrees(1, 80.0) * translation(9.0, -4.0, 2.0);
         }),
            1.0, 1.0, 1e-12},
        {"twist of the Y reader about Y", with([](PoseReaderInputs& in) {
             in.allowTwist = 0.0;
             in.live = degrees(1, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"twist ignored while allowTwist is 1",
            with([](PoseReaderInputs& in) { in.live = degrees(1, 90.0); }), 1.0, 1.0, 1e-12},
        {"twist of the X reader is read on Y", with([](PoseReaderInputs& in) {
             in.readAxis = kReadAxisX;
             in.allowTwist = 0.0;
             in.live = degrees(0, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"the X reader's twist axis is Y, not Z", with([](PoseReaderInputs& in) {
             in.readAxis = kReadAxisX;
             // Freeing the swing leaves twist as the single factor. A turn about Z moves Y but not
             // Z, so a reader that used Z for twist would return 1 here.
             in.allowRotate = 1.0;
             in.allowTwist = 0.0;
             in.live = degrees(2, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"the Z reader's twist axis is X, not Y", with([](PoseReaderInputs& in) {
             in.readAxis = kReadAxisZ;
             in.allowRotate = 1.0;
             in.allowTwist = 0.0;
             // A turn about Y moves X and leaves Y in place, so the quarter value shows that X is
             // the axis being measured.
             in.live = degrees(1, 90.0);
         }),
            kQuarterSwing, kQuarterSwingSmooth, 1e-12},
        {"half-allowed twist times swing", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             in.allowTwist = 0.5;
             // The first turn twists and the second swings, each by 90 degrees. The twist factor
             // is 0.5 + 0.5 × 0.5 = 0.75, and multiplied by the swing of 0.5 it gives about 0.375.
             in.live = degrees(1, 90.0) * degrees(2, 90.0);
         }),
            kQuarterSwing * (0.5 + 0.5 * kQuarterSwing),
            kQuarterSwing * (0.5 + 0.5 * kQuarterSwing), 1e-9},
        {"readAxis 3 measures no rotation", with([](PoseReaderInputs& in) {
             // With no valid axis both the swing and the twist factor stay at 1, even for a half
             // turn with twist restricted.
             in.readAxis = 3;
             in.allowTwist = 0.0;
             in.live = degrees(2, 180.0);
         }),
            1.0, 1.0, 1e-12},
        {"negative readAxis measures no rotation", with([](PoseReaderInputs& in) {
             in.readAxis = -1;
             in.live = degrees(2, 180.0);
         }),
            1.0, 1.0, 1e-12},
        {"half-allowed translation beyond the maximum halves", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             in.allowTranslate = 0.5;
             // A distance of 3 is past the default maximum of 1, so the distance weight is 0 and
             // just the allowed half remains.
             in.live = translation(0.0, 3.0, 0.0);
         }),
            0.5, 0.5, 1e-12},
        {"translation within the limits", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             in.allowTranslate = 0.0;
             in.live = translation(0.0, 0.0, 0.25);
         }),
            0.75, 0.75, 1e-12},
        {"translation within the minimum", with([](PoseReaderInputs& in) {
             in.allowTranslate = 0.0;
             in.minTranslate = 2.0;
             in.maxTranslate = 4.0;
             // The length is √3, about 1.73, which is under the minimum of 2 and so counts as a
             // full match.
             in.live = translation(1.0, 1.0, 1.0);
         }),
            1.0, 1.0, 1e-12},
        {"translation measured in the pose frame's units", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             in.allowTranslate = 0.0;
             in.pose = scale(2.0, 2.0, 2.0);
             // One unit of world offset is half a unit in a pose frame scaled by 2, so the weight
             // is 1 - 0.5.
             in.live = scale(2.0, 2.0, 2.0) * translation(1.0, 0.0, 0.0);
         }),
            0.5, 0.5, 1e-12},
        {"a collapsed axis is used unnormalised", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             // At a length of 1e-11 the axis is left as it is, and its dot product with the pose
             // axis is almost 0, which reads as 90 degrees. The next row shows that 1e-9 is still
             // long enough to be normalised.
             in.live = scale(1.0, 1e-11, 1.0);
         }),
            kQuarterSwing, kQuarterSwing, 1e-9},
        {"a small scale is still normalised",
            with([](PoseReaderInputs& in) { in.live = scale(1.0, 1e-9, 1.0); }), 1.0, 1.0, 1e-12},
        {"zero pose matrix: the pseudo-inverse is zero too", with([](PoseReaderInputs& in) {
             in.interpMode = kLinear;
             // Scaling the identity by 0 clears all sixteen entries. The measured axis becomes a
             // zero vector, whose dot product of 0 again reads as a right angle.
             in.pose = MMatrix::identity * 0.0;
         }),
            kQuarterSwing, kQuarterSwing, 1e-9},
        {"NaN in the live matrix reads as no match",
            with([](PoseReaderInputs& in) { in.live.matrix[1][1] = kNaN; }), 0.0, 0.0, 0.0},
        {"NaN in the pose matrix reads as no match",
            with([](PoseReaderInputs& in) { in.pose.matrix[0][2] = kNaN; }), 0.0, 0.0, 0.0},
        {"infinite live rotation reads as no match",
            with([](PoseReaderInputs& in) { in.live.matrix[1][0] = kInf; }), 0.0, 0.0, 0.0},
        {"NaN allowRotate reads as no match",
            with([](PoseReaderInputs& in) { in.allowRotate = kNaN; }), 0.0, 0.0, 0.0},
        {"NaN allowTranslate reads as no match",
            with([](PoseReaderInputs& in) { in.allowTranslate = kNaN; }), 0.0, 0.0, 0.0},
        {"infinitely far translation", with([](PoseReaderInputs& in) {
             in.allowTranslate = 0.0;
             // The infinity sits in the offset alone, so here it is the distance and not the
             // rotation that must bring the weight to 0.
             in.live = translation(kInf, 0.0, 0.0);
         }),
            0.0, 0.0, 0.0},
    };
    for (const WeightCase& c : cases) {
        const double linear = linearPoseWeight(c.in);
        const double weight = poseWeight(c.in);
        // The finite checks come first and end the test, so a NaN or infinity is reported by the
        // row's name.
        ASSERT_TRUE(std::isfinite(linear)) << c.what;
        ASSERT_TRUE(std::isfinite(weight)) << c.what;
        EXPECT_NEAR(linear, c.linear, c.tolerance) << c.what;
        EXPECT_NEAR(weight, c.weight, c.tolerance) << c.what;
    }
}

TEST(PoseReaderWeight, QuarterSwingLandsJustPastHalf)
{
    // The reader's degree factor is a little above 180/π, so a true right angle reads as slightly
    // more than 90 degrees: the weight comes out just under one half.
    PoseReaderInputs in;
    in.interpMode = kLinear;
    in.live = degrees(2, 90.0);
    const double weight = poseWeight(in);
    EXPECT_LT(weight, 0.5);
    // The lower bound keeps the shortfall tiny, so a larger error in the angle would not pass as
    // the expected one.
    EXPECT_GT(weight, 0.4999);
}

TEST(PoseReaderWeight, SingularPoseMatricesStayFinite)
{
    // One flat axis, all three axes flat, and a flat axis combined with a rotation and an offset,
    // so the zero does not always sit on a plain row.
    const MMatrix singular[] = {
        scale(1.0, 0.0, 1.0),
        scale(0.0, 0.0, 0.0),
        degrees(0, 40.0) * scale(1.0, 1.0, 0.0) * translation(1.0, 2.0, 3.0),
    };
    for (const MMatrix& pose : singular)
        for (short axis : {kReadAxisX, kReadAxisY, kReadAxisZ}) {
            PoseReaderInputs in;
            in.pose = pose;
            in.readAxis = axis;
            // Twist and translation are restricted so that all three channels have to work with
            // the inverse of the singular pose.
            in.allowTwist = 0.0;
            in.allowTranslate = 0.0;
            // The offset is about 0.22 long, inside the default range of 0 to 1, so the distance
            // is not cut off at either limit when the pose keeps its scale.
            in.live = degrees(2, 25.0) * translation(0.1, 0.2, 0.0);
            const double weight = poseWeight(in);
            EXPECT_TRUE(std::isfinite(weight)) << "axis " << axis;
            EXPECT_GE(weight, 0.0) << "axis " << axis;
            EXPECT_LE(weight, 1.0) << "axis " << axis;
        }
}

} // namespace
} // namespace tolvane::pose
