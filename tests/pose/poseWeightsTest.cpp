// The pose weight blending: normalising and radial-basis shaping, worked cases by table.
#include "pose/poseWeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvane::pose {
namespace {

// Feeds worked tables to the weight functions and compares the results within small tolerances.
// Both table tests follow the same path: a row's doubles are copied into a Maya array, the
// function under test changes that array in place, and the shared helper compares it with the
// expected column. The kernel is checked separately, since the radial-basis rows build their
// expected values from the same formula.
constexpr double kPi = 3.14159265358979323846;

MDoubleArray array(const std::vector<double>& values)
{
    MDoubleArray out;
    for (double v : values)
        out.append(v);
    return out;
}

void expectWeights(
    const MDoubleArray& actual, const std::vector<double>& expected, const std::string& what)
{
    // The lengths must agree before the loop, which indexes the expected values by the actual
    // length. A fatal failure leaves only this helper, so the caller's remaining rows still run.
    ASSERT_EQ(actual.length(), expected.size()) << what;
    for (unsigned int i = 0; i < actual.length(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << ", weight " << i;
}

struct NormalizeCase {
    const char* what;
    std::vector<double> weights;
    // Holds one flag per weight, false for a gap; rows without gaps leave it empty.
    Presence present;
    std::vector<double> expected;
};

TEST(PoseWeights, NormalizeDividesBySumAboveOneOnly)
{
    // In the first row 0.5 + 0.8 = 1.3, so 0.5 becomes 0.5 / 1.3 = 5/13. Negative weights count in
    // the sum: 2.0 - 0.5 + 0.5 = 2, which halves all three. A lone weight stays as it is even
    // above 1, and 1.5 beside a gap counts as alone.
    const NormalizeCase cases[] = {
        {"sum above 1", {0.5, 0.8}, {}, {5.0 / 13.0, 8.0 / 13.0}},
        {"sum below 1", {0.2, 0.3}, {}, {0.2, 0.3}},
        {"sum exactly 1", {0.25, 0.75}, {}, {0.25, 0.75}},
        {"single weight", {1.7}, {}, {1.7}},
        {"three weights", {1.0, 2.0, 1.0}, {}, {0.25, 0.5, 0.25}},
        {"a negative weight in the sum", {2.0, -0.5, 0.5}, {}, {1.0, -0.25, 0.25}},
        {"one present pose beside a gap", {1.5, 0.0}, {true, false}, {1.5, 0.0}},
        {"a gap between two poses", {0.5, 0.0, 0.8}, {true, false, true},
            {5.0 / 13.0, 0.0, 8.0 / 13.0}},
    };
    for (const NormalizeCase& c : cases) {
        MDoubleArray weights = array(c.weights);
        normalizeWeights(weights, c.present);
        expectWeights(weights, c.expected, c.what);
    }
}

TEST(PoseWeights, KernelUsesTheStoredHalfTurnAndWidth)
{
    // 3.14159 rather than pi: at a right angle and 45 degrees the exponent is 4·(pi/3.14159)²,
    // which differs from 4 by about 3.4e-6.
    const double rightAngle45 = std::exp(-4.0 * std::pow(kPi / 3.14159, 2.0));
    EXPECT_NEAR(rbfKernel(kPi / 2.0, 45.0 / 180.0), rightAngle45, 1e-14);
    // The two values are about 1.2e-7 apart, so this bound detects a kernel that used
    // full-precision pi.
    EXPECT_GT(std::abs(rbfKernel(kPi / 2.0, 45.0 / 180.0) - std::exp(-4.0)), 1e-8);
    // At angle 0 the exponent vanishes, so the kernel is 1 whatever the width.
    EXPECT_DOUBLE_EQ(rbfKernel(0.0, 0.25), 1.0);
    // Width 0 takes s = 1.
    EXPECT_NEAR(rbfKernel(kPi, 0.0), std::exp(-std::pow(kPi / 3.14159, 2.0)), 1e-14);
    // Width 1 (180 degrees) is the same falloff as width 0.
    EXPECT_DOUBLE_EQ(rbfKernel(1.0, 1.0), rbfKernel(1.0, 0.0));
}

struct RbfCase {
    const char* what;
    std::vector<double> weights;
    // Runs parallel to the weights; a gap still needs an entry, for which the rows use a zero
    // vector.
    std::vector<MVector> poseVectors;
    MVector current;
    // A fraction of a half turn, so 0.25 means 45 degrees.
    double width;
    Presence present;
    std::vector<double> expected;
};

TEST(PoseWeights, RadialBasisShapesAndRescalesToTheCap)
{
    const MVector x(1, 0, 0), y(0, 1, 0), zero(0, 0, 0);
    // The kernel value between x and y, a right angle apart, at width 0.25: about 0.018.
    const double k = std::exp(-4.0 * std::pow(kPi / 3.14159, 2.0));
    // The cap is the input sum, limited to 1. Two weights of 0.3 give a cap of 0.6, shared 1 to k
    // between the drivers, or about 0.589 and 0.011. For 0.6, -0.2 and 0.9 the sum is 1.3 and the
    // cap 1; the negative goes to 0, and 0.6 and 0.9 are divided by 1.5 to give 0.4 and 0.6.
    const RbfCase cases[] = {
        {"two drivers, current on the first", {1.0, 1.0}, {x, y}, x, 0.25, {},
            {1.0 / (1.0 + k), k / (1.0 + k)}},
        {"cap below 1 is the input sum", {0.3, 0.3}, {x, y}, x, 0.25, {},
            {0.6 / (1.0 + k), 0.6 * k / (1.0 + k)}},
        {"equal vectors: negatives to 0, rest to the cap", {0.6, -0.2, 0.9}, {y, y, y}, y, 0.25, {},
            {0.4, 0.0, 0.6}},
        {"equal vectors, sum below 1 kept", {0.2, 0.3}, {y, y}, y, 0.25, {}, {0.2, 0.3}},
        {"single pose keeps its weight", {2.0}, {x}, y, 0.25, {}, {2.0}},
        {"all shaped weights 0 stay 0", {-1.0, -1.0}, {x, y}, x, 0.25, {}, {0.0, 0.0}},
        {"negative input sum gives no correction", {-2.0, 0.5}, {y, y}, y, 0.25, {}, {0.0, 0.0}},
        {"one present pose beside a gap is left", {1.5, 0.0}, {x, zero}, y, 0.25, {true, false},
            {1.5, 0.0}},
        {"a gap between two poses", {1.0, 0.0, 1.0}, {x, zero, y}, x, 0.25, {true, false, true},
            {1.0 / (1.0 + k), 0.0, k / (1.0 + k)}},
    };
    for (const RbfCase& c : cases) {
        MDoubleArray weights = array(c.weights);
        MVectorArray vectors;
        for (const MVector& v : c.poseVectors)
            vectors.append(v);
        interpWeights(weights, vectors, c.current, c.width, c.present);
        expectWeights(weights, c.expected, c.what);
    }
}

} // namespace
} // namespace tolvane::pose
