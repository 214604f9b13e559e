// Tests of MPoint and MFloatPoint: homogeneous coordinates, point arithmetic and distances.
#include "mathTestUtil.h"

#include <maya/MFloatPoint.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace vnhost::test;

// Works with small hand-picked numbers, so most results are compared exactly and not within a
// tolerance. The rule behind the cases is that a point with nonzero w stands for (x/w, y/w, z/w).
// Each case makes its own values, so the order of the cases does not matter.
TEST(MPointTest, PointsAndVectorsCombine)
{
    const MPoint a(1, 2, 3), b(4, 6, 3);
    EXPECT_EQ(b - a, MVector(3, 4, 0));
    EXPECT_EQ(a + MVector(3, 4, 0), b);
    EXPECT_EQ(b - MVector(3, 4, 0), a);
    EXPECT_DOUBLE_EQ(a.distanceTo(b), 5.0);
    EXPECT_EQ(MPoint(), MPoint::origin);
    EXPECT_EQ(MPoint::origin.w, 1.0);
    EXPECT_EQ(MPoint(MVector(1, 2, 3)), MPoint(1, 2, 3, 1));
    EXPECT_EQ(a * 2.0, MPoint(2, 4, 6, 1));
}

TEST(MPointTest, HomogeneousForms)
{
    MPoint rational(2, 4, 6, 2);
    // The conversions work in place, so each starts from its own copy. rationalize() keeps w = 2
    // and divides x, y and z by it; homogenize() multiplies them by w again.
    MPoint c = rational;
    EXPECT_EQ(c.cartesianize(), MPoint(1, 2, 3, 1));
    MPoint r = rational;
    EXPECT_EQ(r.rationalize(), MPoint(1, 2, 3, 2));
    EXPECT_EQ(r.homogenize(), rational);
    // A direction (w = 0) cannot be cartesianized and is kept.
    MPoint direction(1, 2, 3, 0);
    EXPECT_EQ(direction.cartesianize(), MPoint(1, 2, 3, 0));
    // Distances are between the cartesian points.
    EXPECT_DOUBLE_EQ(rational.distanceTo(MPoint(1, 2, 0)), 3.0);
}

TEST(MPointTest, MatrixTransformUsesW)
{
    MMatrix m;
    m[3][0] = 5; // translate x
    m[0][3] = 1; // w' = x + w
    // Points are row vectors, so column 3 gives the new w: x = 1 + 5 = 6 and w = 1 + 1 = 2.
    const MPoint p = MPoint(1, 0, 0) * m;
    EXPECT_EQ(p, MPoint(6, 0, 0, 2));
    EXPECT_EQ(MPoint(1, 0, 0, 0) * m, MPoint(1, 0, 0, 1));
    EXPECT_TRUE(p.isEquivalent(MPoint(6, 0, 0, 2 + 1e-11)));
    EXPECT_FALSE(p.isEquivalent(MPoint(6, 0, 0, 2.001)));
}

TEST(MPointTest, FloatPointConvertsAndPrints)
{
    // These values are exact in float, so the way back loses nothing.
    const MPoint d(0.5, -1.5, 2.25, 1);
    const MFloatPoint f(d);
    EXPECT_EQ(f, MFloatPoint(0.5F, -1.5F, 2.25F));
    EXPECT_EQ(MPoint(f), d);
    EXPECT_EQ(f - MFloatPoint(0, 0, 0), MFloatVector(0.5F, -1.5F, 2.25F));
    MFloatPoint g;
    g.setCast(MVector(1, 2, 3));
    EXPECT_EQ(g, MFloatPoint(1, 2, 3, 1));

    std::ostringstream out;
    out << d << ' ' << MVector(1, 2, 3);
    EXPECT_EQ(out.str(), "[0.5, -1.5, 2.25, 1] [1, 2, 3]");
}
