// Tests of MQuaternion: agreement with matrices and Euler rotations, the product convention,
// construction from vectors, axis and angle, and interpolation.
#include "mathTestUtil.h"

#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace vnhost::test;

namespace {

::testing::AssertionResult sameRotation(const MQuaternion& a, const MQuaternion& b, double tol)
{
    if (a.isEquivalent(b, tol))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

} // namespace

TEST(MQuaternionTest, AxisRotationsMatchTheirMatrices)
{
    // A quarter turn about Z takes x to y.
    const MQuaternion z90(kPi / 2, MVector::zAxis);
    EXPECT_NEAR(z90.z, std::sin(kPi / 4), 1e-15);
    EXPECT_NEAR(z90.w, std::cos(kPi / 4), 1e-15);
    EXPECT_TRUE(vectorsNear(MVector::xAxis * z90.asMatrix(), MVector::yAxis, 1e-15));
    EXPECT_TRUE(vectorsNear(MVector::xAxis.rotateBy(z90), MVector::yAxis, 1e-15));

    MQuaternion q;
    EXPECT_TRUE(
        matricesNear(q.setToXAxis(0.7).asMatrix(), MEulerRotation(0.7, 0, 0).asMatrix(), 1e-15));
    EXPECT_TRUE(
        matricesNear(q.setToYAxis(0.7).asMatrix(), MEulerRotation(0, 0.7, 0).asMatrix(), 1e-15));
    EXPECT_TRUE(
        matricesNear(q.setToZAxis(0.7).asMatrix(), MEulerRotation(0, 0, 0.7).asMatrix(), 1e-15));
    EXPECT_EQ(MQuaternion().asMatrix(), MMatrix::identity);
}

TEST(MQuaternionTest, ProductAppliesLeftOperandFirst)
{
    const MQuaternion a(0.8, MVector(1, 2, 0.5)), b(-1.3, MVector(0, 1, -1));
    EXPECT_TRUE(matricesNear((a * b).asMatrix(), a.asMatrix() * b.asMatrix(), 1e-14));
    EXPECT_TRUE(matricesNear((b * a).asMatrix(), b.asMatrix() * a.asMatrix(), 1e-14));
    EXPECT_FALSE((a * b).isEquivalent(b * a, 1e-6));
    EXPECT_TRUE(sameRotation(a * a.inverse(), MQuaternion::identity, 1e-15));
    EXPECT_TRUE(sameRotation(a.conjugate(), a.inverse(), 1e-15));
}

TEST(MQuaternionTest, MatrixRoundTripCoversEveryBranch)
{
    // Angles near 0 and near a half turn about each axis reach each branch of the extraction.
    const MQuaternion cases[] = {
        MQuaternion(0.1, MVector(1, 1, 1)),
        MQuaternion(3.1, MVector(1, 0.1, 0.2)),
        MQuaternion(3.1, MVector(0.1, 1, 0.2)),
        MQuaternion(3.1, MVector(0.1, 0.2, 1)),
        MQuaternion(kPi, MVector(0, 0, 1)),
        MQuaternion(-2.0, MVector(-3, 1, 2)),
    };
    for (const MQuaternion& q : cases) {
        SCOPED_TRACE(::testing::Message() << q);
        MQuaternion back;
        back = q.asMatrix();
        EXPECT_TRUE(sameRotation(back, q, 1e-14));
        // Scale in the matrix does not leak into the rotation.
        MMatrix scaled = q.asMatrix() * 3.0;
        scaled[3][3] = 1.0;
        back = scaled;
        EXPECT_TRUE(sameRotation(back, q, 1e-14));
    }
}

TEST(MQuaternionTest, EulerConversionsAgree)
{
    const MEulerRotation e(0.4, -1.2, 2.6);
    MQuaternion q;
    q = e;
    EXPECT_TRUE(matricesNear(q.asMatrix(), e.asMatrix(), 1e-14));
    EXPECT_TRUE(q.asEulerRotation().isEquivalent(e, 1e-12));
    EXPECT_EQ(q.asEulerRotation().order, MEulerRotation::kXYZ);
    EXPECT_TRUE(matricesNear(MMatrix(q), e.asMatrix(), 1e-14));
}

TEST(MQuaternionTest, AxisAngleRoundTrip)
{
    MVector axis;
    double angle = 0;
    EXPECT_TRUE(MQuaternion(2.5, MVector(0, 3, 4)).getAxisAngle(axis, angle));
    EXPECT_TRUE(vectorsNear(axis, MVector(0, 0.6, 0.8), 1e-15));
    EXPECT_NEAR(angle, 2.5, 1e-14);
    // The axis is the direction of (x, y, z): a negative angle comes back as the positive
    // angle about the opposite axis, and w < 0 gives an angle above pi.
    EXPECT_TRUE(MQuaternion(-1.0, MVector::xAxis).getAxisAngle(axis, angle));
    EXPECT_NEAR(angle, 1.0, 1e-14);
    EXPECT_TRUE(vectorsNear(axis, MVector::xNegAxis, 1e-15));
    EXPECT_TRUE((-MQuaternion(-1.0, MVector::xAxis)).getAxisAngle(axis, angle));
    EXPECT_NEAR(angle, 2 * kPi - 1.0, 1e-14);
    EXPECT_TRUE(vectorsNear(axis, MVector::xAxis, 1e-15));
    EXPECT_TRUE(MQuaternion::identity.getAxisAngle(axis, angle));
    EXPECT_EQ(angle, 0.0);
    EXPECT_FALSE(MQuaternion(0, 0, 0, 0).getAxisAngle(axis, angle));
    // A zero axis gives no rotation.
    EXPECT_EQ(MQuaternion(1.0, MVector::zero), MQuaternion::identity);
}

TEST(MQuaternionTest, RotationBetweenVectors)
{
    struct Case {
        MVector from, to;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-2, 0.5, 1}}, {{0, 0, 2}, {0, 0, 5}}, // same direction
        {{1, 1, 0}, {-2, -2, 0}}, // opposite: a half turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.to);
        const MQuaternion q(c.from, c.to);
        EXPECT_TRUE(vectorsNear(c.from.normal().rotateBy(q), c.to.normal(), 1e-14));
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0, 1e-14);
    }
    // Half way there.
    const MQuaternion half(MVector::xAxis, MVector::yAxis, 0.5);
    EXPECT_TRUE(vectorsNear(MVector::xAxis.rotateBy(half), MVector(1, 1, 0).normal(), 1e-15));
    EXPECT_EQ(MQuaternion(MVector::zero, MVector::xAxis), MQuaternion::identity);
}

TEST(MQuaternionTest, SlerpFollowsTheShorterArc)
{
    const MQuaternion p(0.2, MVector::zAxis), q(1.4, MVector::zAxis);
    EXPECT_TRUE(sameRotation(slerp(p, q, 0.0), p, 1e-15));
    EXPECT_TRUE(sameRotation(slerp(p, q, 1.0), q, 1e-15));
    EXPECT_TRUE(sameRotation(slerp(p, q, 0.25), MQuaternion(0.5, MVector::zAxis), 1e-15));
    // -q is the same rotation; the result does not take the long way round.
    EXPECT_TRUE(sameRotation(slerp(p, -q, 0.25), MQuaternion(0.5, MVector::zAxis), 1e-15));
    // One spin adds a whole turn: half way is the short midpoint turned by a half turn more.
    EXPECT_TRUE(sameRotation(slerp(p, q, 0.5, 1), MQuaternion(0.8 + kPi, MVector::zAxis), 1e-14));
    EXPECT_TRUE(sameRotation(slerp(p, q, 1.0, 1), q, 1e-14));
}

TEST(MQuaternionTest, DirectionalSlerpTurnsTheChosenWay)
{
    const MQuaternion p = MQuaternion::identity, q(1.0, MVector::zAxis);
    EXPECT_TRUE(sameRotation(dslerp(p, q, 0.5, 0), MQuaternion(0.5, MVector::zAxis), 1e-15));
    EXPECT_TRUE(sameRotation(dslerp(p, q, 0.5, 1), MQuaternion(0.5, MVector::zAxis), 1e-15));
    // The negative direction goes the long way: -(2·pi - 1) about +Z, half of it.
    EXPECT_TRUE(sameRotation(
        dslerp(p, q, 0.5, -1), MQuaternion(-(2 * kPi - 1.0) / 2, MVector::zAxis), 1e-14));
    EXPECT_TRUE(sameRotation(dslerp(p, q, 1.0, -1), q, 1e-14));
}

TEST(MQuaternionTest, LogAndExpAreInverse)
{
    const MQuaternion q(1.2, MVector(1, -1, 2));
    const MQuaternion l = q.log();
    EXPECT_EQ(l.w, 0.0);
    EXPECT_NEAR(std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z), 0.6, 1e-15);
    EXPECT_TRUE(sameRotation(l.exp(), q, 1e-15));
    EXPECT_EQ(MQuaternion::identity.log().exp(), MQuaternion::identity);
}

TEST(MQuaternionTest, EquivalenceTreatsOppositeSignsAsOneRotation)
{
    const MQuaternion q(0.9, MVector(0, 1, 1));
    EXPECT_TRUE(q.isEquivalent(-q));
    EXPECT_FALSE(q == -q);
    EXPECT_FALSE(q.isEquivalent(MQuaternion(0.9001, MVector(0, 1, 1))));
    MQuaternion drifted = q;
    drifted.scaleIt(1.5);
    EXPECT_TRUE(matricesNear(drifted.asMatrix(), q.asMatrix(), 1e-15));
    EXPECT_TRUE(sameRotation(drifted.normal(), q, 1e-15));
    EXPECT_EQ(MQuaternion(0, 0, 0, 0).normal(), MQuaternion::identity);
}
