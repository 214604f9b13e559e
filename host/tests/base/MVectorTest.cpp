// Tests of MVector and MFloatVector: products, angles, rotations and normal transformation.
#include "mathTestUtil.h"

#include <maya/MEulerRotation.h>
#include <maya/MFloatVector.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace vnhost::test;

// Checks vector results against hand-worked values, or against a second way of reaching the same
// result, such as a quaternion and its matrix. Between two vectors ^ is the cross product and *
// the dot product, while a vector times a matrix treats the vector as a row. Rounded results are
// compared within a tolerance close to double precision.
TEST(MVectorTest, CrossProductIsRightHandedAndDotProductMeasures)
{
    EXPECT_EQ(MVector::xAxis ^ MVector::yAxis, MVector::zAxis);
    EXPECT_EQ(MVector::yAxis ^ MVector::zAxis, MVector::xAxis);
    EXPECT_EQ(MVector::zAxis ^ MVector::xAxis, MVector::yAxis);
    EXPECT_EQ(MVector(1, 2, 3) * MVector(4, -5, 6), 12.0);
    EXPECT_DOUBLE_EQ(MVector(3, 4, 12).length(), 13.0);
    EXPECT_TRUE(vectorsNear(MVector(3, 4, 12).normal(), MVector(3, 4, 12) / 13.0, 1e-15));
}

TEST(MVectorTest, ZeroVectorStaysZeroWhenNormalized)
{
    MVector v;
    // normalize() reports that there is no direction to keep, while normal() and angle() have no
    // status and give zero.
    EXPECT_EQ(v.normalize(), MStatus::kFailure);
    EXPECT_EQ(v, MVector::zero);
    EXPECT_EQ(MVector::zero.normal(), MVector::zero);
    EXPECT_EQ(MVector::zero.angle(MVector::xAxis), 0.0);
}

TEST(MVectorTest, AngleAndParallelism)
{
    struct Case {
        MVector a, b;
        double angle;
        bool parallel;
    };
    const Case cases[] = {
        {MVector(1, 0, 0), MVector(5, 0, 0), 0.0, true},
        {MVector(1, 0, 0), MVector(-2, 0, 0), kPi, true},
        {MVector(1, 0, 0), MVector(0, 3, 0), kPi / 2, false},
        {MVector(1, 1, 0), MVector(1, 0, 0), kPi / 4, false},
        // Tiny angles are resolved accurately (no acos of a rounded cosine).
        {MVector(1, 0, 0), MVector(1, 1e-9, 0), 1e-9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
        // The allowance grows with the angle and is about 1e-15 for the tiny one. There the
        // cosine, 1 - 5e-19, rounds to 1, so acos would return 0.
        EXPECT_NEAR(c.a.angle(c.b), c.angle, 1e-15 + 1e-12 * c.angle);
        // Opposite directions count as parallel. The default tolerance still tells a tilt of 1e-9
        // apart, which the wider 1e-6 below accepts.
        EXPECT_EQ(c.a.isParallel(c.b), c.parallel);
    }
    EXPECT_TRUE(MVector(1, 0, 0).isParallel(MVector(1, 1e-9, 0), 1e-6));
}

TEST(MVectorTest, RotationsAgreeWhateverTheirForm)
{
    const MVector v(1, 2, 3);
    // A quarter turn about Z takes x to y, y to -x.
    EXPECT_TRUE(vectorsNear(v.rotateBy(MVector::kZaxis, kPi / 2), MVector(-2, 1, 3), 1e-15));
    EXPECT_TRUE(vectorsNear(v.rotateBy(MVector::kXaxis, kPi / 2), MVector(1, -3, 2), 1e-15));
    EXPECT_TRUE(vectorsNear(v.rotateBy(MVector::kYaxis, kPi / 2), MVector(3, 2, -1), 1e-15));
    // kWaxis names no axis in space, so the vector stays as it is.
    EXPECT_EQ(v.rotateBy(MVector::kWaxis, 1.0), v);

    const MQuaternion q(0.7, MVector(1, -2, 0.5));
    EXPECT_TRUE(vectorsNear(v.rotateBy(q), v * q.asMatrix(), 1e-14));
    const MEulerRotation e(0.3, -1.1, 2.0, MEulerRotation::kZXY);
    EXPECT_TRUE(vectorsNear(v.rotateBy(e), v.rotateBy(e.asQuaternion()), 1e-14));

    const MVector target(-4, 0.5, 2);
    // The rotation matches directions only. The lengths differ, about 3.74 against 4.5, so both
    // sides are normalized.
    EXPECT_TRUE(vectorsNear(v.rotateBy(v.rotateTo(target)).normal(), target.normal(), 1e-14));
}

TEST(MVectorTest, NormalsStayPerpendicularUnderNonUniformScale)
{
    // A plane through the origin spanned by two tangents, with its normal.
    const MVector t1(1, 1, 0), t2(0, 1, 1);
    const MVector n = (t1 ^ t2).normal();
    MMatrix m;
    m[0][0] = 3;
    m[1][1] = 0.5;
    m[2][2] = -2;
    m[1][0] = 0.4; // shear
    m[3][0] = 10; // translation plays no part
    const MVector mapped = n.transformAsNormal(m);
    EXPECT_NEAR(mapped.length(), 1.0, 1e-15);
    // The tangents move with the plane under m. They are not parallel, so being perpendicular to
    // both means being perpendicular to the whole plane.
    EXPECT_NEAR(mapped * (t1 * m), 0.0, 1e-14);
    EXPECT_NEAR(mapped * (t2 * m), 0.0, 1e-14);
    // Plain multiplication would not keep it perpendicular.
    EXPECT_GT(std::fabs((n * m) * (t1 * m)), 0.1);
}

TEST(MVectorTest, FloatVectorConvertsAndKeepsTheShape)
{
    const MVector d(1.25, -2.5, 1e-3);
    const MFloatVector f(d);
    EXPECT_EQ(f.x, 1.25F);
    EXPECT_EQ(f.z, 1e-3F);
    // 1e-3 is not exact in float, hence the tolerance.
    EXPECT_TRUE(vectorsNear(MVector(f), d, 1e-9));
    MFloatVector g;
    g.setCast(MPoint(1, 2, 3, 1));
    EXPECT_EQ(g, MFloatVector(1, 2, 3));
    EXPECT_EQ(MFloatVector::xAxis ^ MFloatVector::yAxis, MFloatVector::zAxis);
    EXPECT_EQ(f[1], -2.5F);
}
