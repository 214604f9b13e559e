// Tests of MEulerRotation: order semantics, matrix round trips (gimbal lock included),
// reordering, the alternate solutions and the quaternion form.
#include "mathTestUtil.h"

#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vnhost::test;

namespace {

// The order of this list matches the lookup tables in middleAxis and in the gimbal lock test,
// which makes them easy to check side by side.
const MEulerRotation::RotationOrder kOrders[] = {MEulerRotation::kXYZ, MEulerRotation::kYZX,
    MEulerRotation::kZXY, MEulerRotation::kXZY, MEulerRotation::kYXZ, MEulerRotation::kZYX};

/// The index (0 x, 1 y, 2 z) of the middle axis of an order.
int middleAxis(MEulerRotation::RotationOrder order)
{
    // The enumerator itself is the index, so the table relies on the orders having the values 0 to
    // 5 in the sequence of kOrders. For example kZXY, the third, gives 0 for X.
    static const int middle[] = {1, 2, 0, 2, 0, 1};
    return middle[order];
}

/// Angle triples (degrees) used for every order.
std::vector<MVector> sampleAngles()
{
    // The second value of each triple stays within 90 degrees because it goes to the middle axis.
    // The row with -89 comes close to gimbal lock without reaching it.
    return {
        {0, 0, 0},
        {10, 20, 30},
        {-170, 45, 100},
        {179, -89, -179},
        {33, 0.001, -77},
        {-5, 60, 150},
    };
}

} // namespace

TEST(MEulerRotationTest, FirstAxisOfTheOrderAppliesFirst)
{
    // x = 90°, y = -90°, z = 180°, applied to (1, 2, 3) one axis at a time by hand.
    struct Case {
        MEulerRotation::RotationOrder order;
        MVector expected;
    };
    // The kXYZ row, traced: the x turn takes (1, 2, 3) to (1, -3, 2), the y turn takes that to
    // (-2, -3, 1), and the z turn gives (2, 3, 1). The six results all differ, so mixing up two
    // orders cannot go unnoticed.
    const Case cases[] = {
        {MEulerRotation::kXYZ, {2, 3, 1}},
        {MEulerRotation::kYZX, {3, -1, -2}},
        {MEulerRotation::kZXY, {2, -3, -1}},
        {MEulerRotation::kXZY, {-2, 3, -1}},
        {MEulerRotation::kYXZ, {3, 1, 2}},
        {MEulerRotation::kZYX, {-3, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const MEulerRotation e(kPi / 2, -kPi / 2, kPi, c.order);
        // The matrix and the quaternion are checked against the same hand-made result, so the two
        // forms cannot share a wrong convention and still pass.
        EXPECT_TRUE(vectorsNear(MVector(1, 2, 3) * e.asMatrix(), c.expected, 1e-14));
        EXPECT_TRUE(vectorsNear(MVector(1, 2, 3).rotateBy(e.asQuaternion()), c.expected, 1e-14));
    }
}

TEST(MEulerRotationTest, DecomposeReturnsTheAnglesAwayFromGimbalLock)
{
    for (MEulerRotation::RotationOrder order : kOrders) {
        for (const MVector& deg : sampleAngles()) {
            // Put the sample's second value on the order's middle axis, which is bound to
            // [-90°, 90°]; the others take the remaining values.
            double angles[3];
            // With kXYZ the middle is 1, so y gets the second value, z the first and x the third.
            const int mid = middleAxis(order);
            angles[mid] = deg.y * kDeg;
            angles[(mid + 1) % 3] = deg.x * kDeg;
            angles[(mid + 2) % 3] = deg.z * kDeg;
            const MEulerRotation e(angles[0], angles[1], angles[2], order);
            SCOPED_TRACE(::testing::Message() << e);
            const MEulerRotation back = MEulerRotation::decompose(e.asMatrix(), order);
            EXPECT_EQ(back.order, order);
            // The angles themselves can be compared here: with the middle one inside ±90 degrees
            // and the outer ones inside ±180, a rotation has just one such triple.
            EXPECT_TRUE(back.isEquivalent(e, 1e-9)) << back;
        }
    }
}

TEST(MEulerRotationTest, DecomposeReproducesTheMatrixAtAndNearGimbalLock)
{
    // These are distances in radians from the locked angle. They run from exactly locked, through
    // values where the cosine of the middle angle is nearly zero, to clearly unlocked.
    const double offsets[] = {0.0, 1e-15, 1e-10, 1e-7, 1e-4};
    for (MEulerRotation::RotationOrder order : kOrders) {
        for (double sign : {1.0, -1.0}) {
            for (double offset : offsets) {
                double angles[3] = {0.4, -2.5, 1.3};
                angles[middleAxis(order)] = sign * (kPi / 2 - offset);
                const MEulerRotation e(angles[0], angles[1], angles[2], order);
                SCOPED_TRACE(::testing::Message() << e);
                const MEulerRotation back = MEulerRotation::decompose(e.asMatrix(), order);
                // Matrices are compared instead of angles, because at the lock only a sum or
                // difference of the two outer angles is determined and many triples give the same
                // matrix.
                EXPECT_TRUE(matricesNear(back.asMatrix(), e.asMatrix(), 1e-12)) << back;
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(std::isfinite(back[i]));
                // With kXYZ and y at +90 degrees, x = 0.4 and z = 1.3 act as a single turn of 0.4
                // - 1.3 = -0.9 about x, so z must come back as 0. The table is indexed by the
                // enumerator, like the one in middleAxis.
                if (offset == 0.0) {
                    // Locked: the last axis of the order takes no share of the rotation.
                    static const int last[] = {2, 0, 1, 1, 2, 0};
                    EXPECT_NEAR(back[last[order]], 0.0, 1e-15) << back;
                }
            }
        }
    }
}

TEST(MEulerRotationTest, DecomposeIgnoresScaleAndTranslation)
{
    const MEulerRotation e(0.3, 0.6, -0.9, MEulerRotation::kYXZ);
    MMatrix m = e.asMatrix();
    // Each row is multiplied by its own factor, which changes the length of the rotated axes but
    // not their directions. The factors are positive, so no axis is mirrored, and they differ, so
    // normalising by one common length would fail.
    const double scale[3] = {2.0, 0.5, 3.0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] *= scale[r];
    m[3][0] = 7;
    EXPECT_TRUE(MEulerRotation::decompose(m, MEulerRotation::kYXZ).isEquivalent(e, 1e-12));
}

TEST(MEulerRotationTest, ReorderKeepsTheOrientation)
{
    // The second sample is locked: x is the middle axis of kZXY and stands at 90 degrees. This is
    // why the loop compares matrices.
    const MEulerRotation samples[] = {
        {0.3, -0.7, 2.9, MEulerRotation::kXYZ},
        {kPi / 2, 0.2, -0.4, MEulerRotation::kZXY},
        {-1.0, 1.2, 0.1, MEulerRotation::kZYX},
    };
    for (const MEulerRotation& e : samples) {
        for (MEulerRotation::RotationOrder order : kOrders) {
            SCOPED_TRACE(::testing::Message() << e << " to " << order);
            const MEulerRotation r = e.reorder(order);
            EXPECT_EQ(r.order, order);
            EXPECT_TRUE(matricesNear(r.asMatrix(), e.asMatrix(), 1e-12));
            // The copy is needed because reorderIt changes its object. Both forms must agree
            // exactly, not just within a tolerance.
            MEulerRotation inPlace = e;
            EXPECT_EQ(inPlace.reorderIt(order), r);
        }
    }
}

TEST(MEulerRotationTest, QuaternionAndMatrixFormsAgree)
{
    for (MEulerRotation::RotationOrder order : kOrders) {
        // Outer angles beyond a quarter turn, the middle one within it (its bound).
        double angles[3];
        const int mid = middleAxis(order);
        angles[mid] = -0.4;
        angles[(mid + 1) % 3] = 0.9;
        angles[(mid + 2) % 3] = 2.2;
        const MEulerRotation e(angles[0], angles[1], angles[2], order);
        SCOPED_TRACE(::testing::Message() << e);
        EXPECT_TRUE(matricesNear(e.asQuaternion().asMatrix(), e.asMatrix(), 1e-14));
        // The target starts with zero angles and the wanted order. Assigning a quaternion or a
        // matrix must keep that order, since isEquivalent is false for triples of different
        // orders.
        MEulerRotation fromQ(0, 0, 0, order);
        fromQ = e.asQuaternion();
        EXPECT_TRUE(fromQ.isEquivalent(e, 1e-12)) << fromQ;
        MEulerRotation fromM(0, 0, 0, order);
        fromM = e.asMatrix();
        EXPECT_TRUE(fromM.isEquivalent(e, 1e-12)) << fromM;
    }
}

TEST(MEulerRotationTest, InverseUndoesTheRotation)
{
    for (MEulerRotation::RotationOrder order : kOrders) {
        const MEulerRotation e(0.5, 1.1, -0.8, order);
        SCOPED_TRACE(::testing::Message() << e);
        EXPECT_TRUE(matricesNear(e.asMatrix() * e.inverse().asMatrix(), MMatrix::identity, 1e-14));
        // Inverting twice must return the same numbers and the same order, with no rounding at
        // all.
        EXPECT_EQ(e.inverse().inverse(), e);
    }
}

TEST(MEulerRotationTest, BoundAndCutsKeepTheOrientation)
{
    const MEulerRotation wound(7.0, -4.0, 3.5, MEulerRotation::kYZX);
    // Whole turns are removed from each angle: 7.0 becomes about 0.717, -4.0 about 2.283 and 3.5
    // about -2.783.
    const MEulerRotation bounded = wound.bound();
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs(bounded[i]), kPi);
        // std::remainder gives the signed distance to the nearest multiple of 2π, so a result near
        // 0 shows that only whole turns were taken off.
        EXPECT_NEAR(std::remainder(bounded[i] - wound[i], 2 * kPi), 0.0, 1e-12);
    }
    EXPECT_TRUE(matricesNear(bounded.asMatrix(), wound.asMatrix(), 1e-12));

    const MEulerRotation target(10.0, -10.0, 0.0, MEulerRotation::kYZX);
    // Each angle moves by whole turns until it is within π of the target: 0.717 goes back up to
    // 7.0, which is 3 away from 10.
    const MEulerRotation cut = bounded.closestCut(target);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::fabs(cut[i] - target[i]), kPi + 1e-12);
    EXPECT_TRUE(matricesNear(cut.asMatrix(), wound.asMatrix(), 1e-12));
}

TEST(MEulerRotationTest, ClosestSolutionPicksTheNearerTriple)
{
    // (180°, 10°, 180°) in XYZ is the orientation of (0°, 170°, 0°).
    const MEulerRotation flipped(kPi, 10 * kDeg, kPi);
    const MEulerRotation near(0.01, 170 * kDeg, -0.01);
    const MEulerRotation chosen = flipped.closestSolution(near);
    EXPECT_TRUE(chosen.isEquivalent(MEulerRotation(0, 170 * kDeg, 0), 1e-12)) << chosen;
    EXPECT_TRUE(matricesNear(chosen.asMatrix(), flipped.asMatrix(), 1e-12));
    // Already nearest: unchanged but for whole turns.
    EXPECT_TRUE(near.closestSolution(near).isEquivalent(near, 1e-15));
}

TEST(MEulerRotationTest, IncrementalRotationStaysContinuous)
{
    // Turning about Z in small steps past 180° keeps counting up instead of wrapping.
    MEulerRotation e(0, 0, 170 * kDeg);
    // Four steps of 10° lead from 170° to 210°; a wrapped result would read -150°.
    for (int step = 0; step < 4; ++step)
        e.incrementalRotateBy(MVector::zAxis, 10 * kDeg);
    EXPECT_TRUE(e.isEquivalent(MEulerRotation(0, 0, 210 * kDeg), 1e-12)) << e;
    // The increment applies after the rotation.
    MEulerRotation f(0.3, 0.2, 0.1, MEulerRotation::kZXY);
    // The axis (1, 1, 0) is not of unit length and is passed as it is to both sides, so the
    // quaternion constructor and incrementalRotateBy have to treat its length alike.
    const MMatrix expected = f.asMatrix() * MQuaternion(0.5, MVector(1, 1, 0)).asMatrix();
    f.incrementalRotateBy(MVector(1, 1, 0), 0.5);
    EXPECT_TRUE(matricesNear(f.asMatrix(), expected, 1e-12));
}

TEST(MEulerRotationTest, ProductsAndComponentArithmetic)
{
    const MEulerRotation a(0.2, 0.4, 0.6, MEulerRotation::kXZY);
    const MEulerRotation b(-0.5, 0.1, 1.0, MEulerRotation::kZYX);
    const MEulerRotation ab = a * b;
    // A product takes the order of its left operand.
    EXPECT_EQ(ab.order, MEulerRotation::kXZY);
    EXPECT_TRUE(matricesNear(ab.asMatrix(), a.asMatrix() * b.asMatrix(), 1e-12));
    EXPECT_TRUE(matricesNear((a * b.asQuaternion()).asMatrix(), ab.asMatrix(), 1e-12));
    // The sum adds the numbers axis by axis, 0.2 - 0.5 = -0.3 for x, and ignores that b has
    // another order. Unlike the product above, it does not compose the two rotations.
    EXPECT_TRUE((a + b).isEquivalent(MEulerRotation(-0.3, 0.5, 1.6, MEulerRotation::kXZY), 1e-15));
    EXPECT_TRUE((a * 2.0).isEquivalent(MEulerRotation(0.4, 0.8, 1.2, MEulerRotation::kXZY)));
    // Equal angles in another order are a different rotation, so they are not equivalent.
    EXPECT_FALSE(a.isEquivalent(MEulerRotation(0.2, 0.4, 0.6, MEulerRotation::kXYZ)));
    EXPECT_TRUE(MEulerRotation::identity.isZero());
    EXPECT_EQ(a[2], 0.6);
}
