// Tests of the transform and joint function sets.
#include "dagTestFixture.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

namespace vnhost::testing {
namespace {

// Reads and writes placement through the transform and joint function sets and checks the result
// against matrices built by hand. The parent grp is turned, scaled and moved, so transform space
// and world space give different numbers for ball and a mix-up cannot pass unnoticed. Orientations
// are mostly compared as matrices, because the same orientation has different angles in different
// rotate orders. Matrix products read from left to right, the leftmost factor being applied first.
class MFnTransformTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        // A parent turned a quarter about z and scaled, and a child in it.
        ok("createNode transform -n grp; setAttr grp.r 0 0 90; setAttr grp.s 2 2 2;"
           "setAttr grp.t 10 0 0; createNode transform -n ball -p grp;");
    }
};

TEST_F(MFnTransformTest, TranslationInEachSpace)
{
    MFnTransform ball(node("ball"));
    // In numbers, the local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to
    // (10, 2, 0) in the world.
    ASSERT_TRUE(ball.setTranslation(MVector(1, 0, 0), MSpace::kTransform));
    EXPECT_TRUE(ball.getTranslation(MSpace::kTransform).isEquivalent(MVector(1, 0, 0)));
    // Parent: scale 2, then a quarter turn about z, then x + 10.
    EXPECT_TRUE(ball.getTranslation(MSpace::kWorld).isEquivalent(MVector(10, 2, 0), 1e-9));

    // Setting in world space goes back through the parent: subtracting its offset leaves (0, 0,
    // 4), the turn about z does not affect that, and halving for the scale gives (0, 0, 2).
    ASSERT_TRUE(ball.setTranslation(MVector(10, 0, 4), MSpace::kWorld));
    EXPECT_TRUE(ball.getTranslation(MSpace::kTransform).isEquivalent(MVector(0, 0, 2), 1e-9));
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(10, 0, 4)));

    // Object space runs along the object's own rotated axes.
    ok("setAttr ball.t 0 0 0; setAttr ball.r 0 90 0");
    // A quarter turn about y carries the object's x axis to -z, so one unit along it is stored as
    // (0, 0, -1). Reading in object space turns it back to (1, 0, 0).
    ASSERT_TRUE(ball.translateBy(MVector(1, 0, 0), MSpace::kObject));
    EXPECT_TRUE(ball.getTranslation(MSpace::kTransform).isEquivalent(MVector(0, 0, -1), 1e-9));
    EXPECT_TRUE(ball.getTranslation(MSpace::kObject).isEquivalent(MVector(1, 0, 0), 1e-9));
    MStatus status;
    // An unusable space is reported through the status.
    ball.getTranslation(MSpace::kInvalid, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}

TEST_F(MFnTransformTest, RotationReadAndSetInTransformAndWorldSpace)
{
    MFnTransform ball(node("ball"));
    ok("setAttr ball.ro 3");
    // The angles are given in XYZ order while the node uses another. They are converted, so the
    // stored numbers need not be 30, 40 and 50, and only the resulting matrix is compared.
    ASSERT_TRUE(ball.setRotation(MEulerRotation(rad(30), rad(40), rad(50), MEulerRotation::kXYZ)));
    MEulerRotation stored;
    ASSERT_TRUE(ball.getRotation(stored));
    EXPECT_EQ(stored.order, MEulerRotation::kXZY) << "kept in the node's rotate order";
    EXPECT_TRUE(matricesNear(stored.asMatrix(), rx(30) * ry(40) * rz(50)));

    // World: the parent's quarter turn about z comes on top.
    const MQuaternion wanted(rad(20), MVector::yAxis);
    // The parent's turn has to be taken out before the rotation is stored, so that local and
    // parent rotation together give the wanted one.
    ASSERT_TRUE(ball.setRotation(wanted, MSpace::kWorld));
    MQuaternion worldRotation;
    ASSERT_TRUE(ball.getRotation(worldRotation, MSpace::kWorld));
    EXPECT_TRUE(matricesNear(worldRotation.asMatrix(), ry(20)));
    MMatrix axes = world("ball") * sc(0.5, 0.5, 0.5); // the parent's scale taken off
    // The bottom row holds the translation, which has to go before the rest can be compared with a
    // pure rotation.
    axes.matrix[3][0] = axes.matrix[3][1] = axes.matrix[3][2] = 0.0;
    EXPECT_TRUE(matricesNear(axes, ry(20))) << "the world matrix agrees";

    // rotateBy in world space turns about the world axes.
    ASSERT_TRUE(ball.rotateBy(MEulerRotation(0, 0, rad(15)), MSpace::kWorld));
    // The extra turn is applied after the existing one, so it stands on the right of the product.
    // In object space it would stand on the left.
    ASSERT_TRUE(ball.getRotation(worldRotation, MSpace::kWorld));
    EXPECT_TRUE(matricesNear(worldRotation.asMatrix(), ry(20) * rz(15)));
}

TEST_F(MFnTransformTest, PivotsRotateAxisAndRotateOrder)
{
    MFnTransform ball(node("ball"));
    ok("setAttr ball.r 0 0 45; setAttr ball.t 1 2 3");
    const MMatrix before = world("ball");
    // The last argument asks for compensation. Turning by 45 degrees about (1, 1, 0) instead of
    // the origin would shift the object by about (1, -0.414, 0), and the balance cancels that
    // shift.
    ASSERT_TRUE(ball.setRotatePivot(MPoint(1, 1, 0), MSpace::kTransform, true));
    EXPECT_TRUE(matricesNear(world("ball"), before)) << "balanced: nothing moves";
    EXPECT_TRUE(pointsNear(ball.rotatePivot(MSpace::kTransform), MPoint(1, 1, 0)));
    // The pivot is a point of the object, so its world position is the local one taken through the
    // whole world matrix.
    EXPECT_TRUE(pointsNear(ball.rotatePivot(MSpace::kWorld), MPoint(1, 1, 0) * before, 1e-9));

    // The rotate axis applies before the rotation, so to balance it the rotation itself is changed
    // to undo the added 30 degrees.
    ASSERT_TRUE(
        ball.setRotateOrientation(MQuaternion(rad(30), MVector::xAxis), MSpace::kTransform, true));
    EXPECT_TRUE(matricesNear(world("ball"), before)) << "balanced by the rotation";

    // With true the angles are recomputed for the new order. Keeping the old angles would turn the
    // object, since it now rotates about more than one axis.
    ASSERT_TRUE(ball.setRotationOrder(MTransformationMatrix::kZYX, true));
    EXPECT_EQ(ball.rotationOrder(), MTransformationMatrix::kZYX);
    EXPECT_TRUE(matricesNear(world("ball"), before)) << "reordered, same orientation";

    // The transformation round-trips through set().
    const MTransformationMatrix m = ball.transformation();
    EXPECT_TRUE(matricesNear(m.asMatrix(), matrixAt("ball.matrix")));
    // Disturbs the values that set() has to bring back. The copy in m is not affected by these
    // commands.
    ok("setAttr ball.t 0 0 0; setAttr ball.r 0 0 0; setAttr ball.rp 0 0 0");
    ASSERT_TRUE(ball.set(m));
    EXPECT_TRUE(matricesNear(world("ball"), before));
}

TEST_F(MFnTransformTest, JointOrientationScaleOrientationAndSegmentScale)
{
    ok("createNode joint -n j; setAttr j.s 1 2 3; setAttr j.pa 0.1 0.2 0.3");
    MFnIkJoint joint(node("j"));
    ASSERT_TRUE(joint.setOrientation(MEulerRotation(rad(90), 0, 0)));
    const double ra[3] = {0, rad(45), 0};
    ASSERT_TRUE(joint.setScaleOrientation(ra, MTransformationMatrix::kXYZ));
    // The order is scale, scale orientation, then joint orientation. The joint's own rotation lies
    // between the last two and is zero here.
    EXPECT_TRUE(matricesNear(world("j"), sc(1, 2, 3) * ry(45) * rx(90)));

    MEulerRotation orient;
    ASSERT_TRUE(joint.getOrientation(orient));
    EXPECT_NEAR(orient.x, rad(90), 1e-12);
    double angles[3];
    MTransformationMatrix::RotationOrder order;
    // The array is indexed by axis, not by order: 10 degrees about x and 20 about y. In YZX order
    // y applies first, which gives ry(20) * rx(10).
    const double yzx[3] = {rad(10), rad(20), 0};
    ASSERT_TRUE(joint.setOrientation(yzx, MTransformationMatrix::kYZX));
    ASSERT_TRUE(joint.getOrientation(angles, order));
    // The orientation is kept in XYZ order whatever order was passed, so the angles read back may
    // differ while the matrix stays the same.
    EXPECT_EQ(order, MTransformationMatrix::kXYZ);
    EXPECT_TRUE(
        matricesNear(MEulerRotation(angles[0], angles[1], angles[2]).asMatrix(), ry(20) * rx(10)));
    MQuaternion scaleOrientation;
    ASSERT_TRUE(joint.getScaleOrientation(scaleOrientation));
    EXPECT_TRUE(matricesNear(scaleOrientation.asMatrix(), ry(45)));

    double scale[3], preferred[3];
    ASSERT_TRUE(joint.getSegmentScale(scale));
    EXPECT_EQ(MVector(scale), MVector(1, 2, 3));
    ASSERT_TRUE(joint.getPreferredAngle(preferred));
    // The attributes were set in degrees, while the function set returns radians.
    EXPECT_TRUE(MVector(preferred).isEquivalent(MVector(rad(0.1), rad(0.2), rad(0.3)), 1e-12));

    MStatus status;
    // A plain transform is refused, and the function set then fails on later calls as well.
    MFnIkJoint notAJoint(node("grp"), &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(notAJoint.getOrientation(orient));
}

} // namespace
} // namespace vnhost::testing
