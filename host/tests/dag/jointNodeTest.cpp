// Tests of the joint node's matrix.
#include "dagTestFixture.h"

namespace vnhost::testing {
namespace {

using JointNodeTest = DagTest;

TEST_F(JointNodeTest, MatrixUsesRotateAxisRotationOrientAndParentScaleCompensation)
{
    // The scale connection is made by hand, because the compensation reads the parent's scale from
    // inverseScale.
    ok("createNode joint -n hip; createNode joint -n knee -p hip;"
       "connectAttr hip.scale knee.inverseScale;");
    ok("setAttr hip.s 2 2 4; setAttr hip.t 1 0 0; setAttr hip.jo 0 0 90;");
    ok("setAttr knee.t 0 3 0; setAttr knee.r 0 30 0; setAttr knee.ro 1; setAttr knee.jo 45 0 0;"
       "setAttr knee.ra 0 0 10; setAttr knee.s 1 1.5 1; setAttr knee.rp 5 5 5");
    // hip's factors act from left to right: scale, joint orient, then translate.
    const MMatrix hip = sc(2, 2, 4) * rz(90) * tr(1, 0, 0);
    // The rotation part is rotate axis, rotate, then joint orient. Just one rotate axis is
    // nonzero, so the rotate order cannot change the product, and the rotate pivot has no factor
    // in it.
    const MMatrix kneeRotation = sc(1, 1.5, 1) * rz(10) * ry(30) * rx(45);
    EXPECT_TRUE(matricesNear(world("hip"), hip));
    // hip's scale of (2,2,4) is cancelled by (0.5,0.5,0.25) between rotation and translation. The
    // offset of 3 is therefore still scaled by hip, while knee's own shape is not.
    EXPECT_TRUE(matricesNear(world("knee"), kneeRotation * sc(0.5, 0.5, 0.25) * tr(0, 3, 0) * hip));

    ok("setAttr knee.segmentScaleCompensate 0");
    // With compensation off, that factor drops out and hip's scale reaches knee whole.
    EXPECT_TRUE(matricesNear(world("knee"), kneeRotation * tr(0, 3, 0) * hip));
    // The parent's scale change reaches the child through the connection.
    ok("setAttr knee.segmentScaleCompensate 1; setAttr hip.s 1 1 1");
    EXPECT_TRUE(matricesNear(world("knee"), kneeRotation * tr(0, 3, 0) * rz(90) * tr(1, 0, 0)));
}

TEST_F(JointNodeTest, JointPositionIsItsTranslateInTheParentFrame)
{
    ok("createNode joint -n a; createNode joint -n b -p a; setAttr a.r 0 0 90; setAttr b.t 2 0 0");
    // a is turned by 90 degrees about z, so b's offset of 2 along x points along world y.
    EXPECT_TRUE(pointsNear(worldPosition("b"), MPoint(0, 2, 0)));
}

} // namespace
} // namespace vnhost::testing
