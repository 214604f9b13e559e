// Tests of the transform node: local and world matrices through the graph.
#include "dagTestFixture.h"

#include <maya/MDGContext.h>
#include <maya/MTime.h>

namespace vnhost::testing {
namespace {

class TransformNodeTest : public DagTest {
protected:
    // grp (pivots, shear, rotate order zxy) > mid (scale, rotate order zyx) > leaf (rotate
    // axis, pivot translations), each with values that show up in every matrix element.
    void buildHierarchy()
    {
        // The numbers set here are repeated by hand in grpLocal, midLocal and leafLocal, so a
        // change to one side needs the same change in the other.
        ok("createNode transform -n grp; createNode transform -n mid -p grp;"
           "createNode transform -n leaf -p mid;");
        ok("setAttr grp.t 1 2 3; setAttr grp.r 10 20 30; setAttr grp.ro 2;"
           "setAttr grp.sh 0.1 0.2 0.3; setAttr grp.rp 1 0 0; setAttr grp.sp 0 1 0;"
           "setAttr grp.s 2 1 1;");
        ok("setAttr mid.t 0 5 0; setAttr mid.r 0 45 -15; setAttr mid.ro 5; setAttr mid.s 1 3 0.5;");
        ok("setAttr leaf.t 2 0 -1; setAttr leaf.r 30 0 0; setAttr leaf.ra 0 0 90;"
           "setAttr leaf.rpt 0.5 0 0; setAttr leaf.spt 0 0.25 0; setAttr leaf.rp 0 1 1;");
    }

    // Rotate order 2 applies z, x, y, so the rotation (10, 20, 30) appears as 30, 10, 20. The
    // scale pivot (0, 1, 0) is taken off before scale and shear and put back after, then the
    // rotate pivot (1, 0, 0) does the same around the rotation.
    static MMatrix grpLocal()
    {
        return tr(0, -1, 0) * sc(2, 1, 1) * sh(0.1, 0.2, 0.3) * tr(0, 1, 0) * tr(-1, 0, 0) * rz(30)
            * rx(10) * ry(20) * tr(1, 0, 0) * tr(1, 2, 3);
    }
    // Order 5 applies z, y, x. The pivots are zero, so only scale, rotation and translation
    // remain.
    static MMatrix midLocal() { return sc(1, 3, 0.5) * rz(-15) * ry(45) * rx(0) * tr(0, 5, 0); }
    // The scale pivot translate of 0.25 comes first because leaf has unit scale and no scale
    // pivot. The rotate axis of 90 about z is applied before the rotation, both between the two
    // rotate pivot offsets.
    static MMatrix leafLocal()
    {
        return tr(0, 0.25, 0) * tr(0, -1, -1) * rz(90) * rx(30) * tr(0, 1, 1) * tr(0.5, 0, 0)
            * tr(2, 0, -1);
    }
};

TEST_F(TransformNodeTest, WorldMatricesOfAThreeLevelHierarchyAreProductsOfLocalMatrices)
{
    buildHierarchy();
    // A child's local matrix goes on the left of its parent's world matrix. The declarations run
    // from the top down because each one uses the one before.
    const MMatrix grp = grpLocal(), mid = midLocal() * grp, leaf = leafLocal() * mid;

    EXPECT_TRUE(matricesNear(matrixAt("grp.matrix"), grpLocal()));
    EXPECT_TRUE(matricesNear(matrixAt("leaf.matrix"), leafLocal()));
    EXPECT_TRUE(matricesNear(matrixAt("mid.inverseMatrix"), midLocal().inverse()));
    EXPECT_TRUE(matricesNear(matrixAt("mid.xformMatrix"), midLocal()));
    EXPECT_TRUE(matricesNear(world("grp"), grp));
    EXPECT_TRUE(matricesNear(world("mid"), mid));
    EXPECT_TRUE(matricesNear(world("leaf"), leaf));
    // Inverting the product adds rounding, so the inverses get a wider tolerance.
    EXPECT_TRUE(matricesNear(matrixAt("leaf.worldInverseMatrix[0]"), leaf.inverse(), 1e-8));
    EXPECT_TRUE(matricesNear(matrixAt("leaf.parentMatrix[0]"), mid));
    EXPECT_TRUE(matricesNear(matrixAt("leaf.parentInverseMatrix[0]"), mid.inverse(), 1e-8));
    // A node directly under the world has the identity as its parent matrix.
    EXPECT_TRUE(matricesNear(matrixAt("grp.parentMatrix[0]"), MMatrix()));
}

TEST_F(TransformNodeTest, ChangingAnAncestorDirtiesEveryDescendant)
{
    buildHierarchy();
    world("leaf"); // evaluate once so that the next read must notice the change
    // The edits are on the two ancestors only, so leaf can be right only if the change reaches it
    // through both levels.
    ok("setAttr grp.rx -40; setAttr mid.sy 2");
    // Written out again because grpLocal keeps the original x rotation of 10.
    const MMatrix grp = tr(0, -1, 0) * sc(2, 1, 1) * sh(0.1, 0.2, 0.3) * tr(0, 1, 0) * tr(-1, 0, 0)
        * rz(30) * rx(-40) * ry(20) * tr(1, 0, 0) * tr(1, 2, 3);
    const MMatrix mid = sc(1, 2, 0.5) * rz(-15) * ry(45) * tr(0, 5, 0) * grp;
    EXPECT_TRUE(matricesNear(world("leaf"), leafLocal() * mid));

    ok("setAttr mid.inheritsTransform 0");
    // Without inheritance, mid's world matrix is its local matrix, and leaf follows that instead
    // of grp.
    EXPECT_TRUE(matricesNear(world("mid"), sc(1, 2, 0.5) * rz(-15) * ry(45) * tr(0, 5, 0)));
    EXPECT_TRUE(matricesNear(world("leaf"), leafLocal() * world("mid")));
    // The flag changes only how the world matrix is built: parentMatrix still reports grp.
    EXPECT_TRUE(matricesNear(matrixAt("mid.parentMatrix[0]"), grp));
}

TEST_F(TransformNodeTest, AConnectionIntoTranslateXMovesTheChildren)
{
    ok("createNode transform -n driver; createNode transform -n grp;"
       "createNode transform -n child -p grp; setAttr child.ty 1;");
    // The driver's translateY is 0 at this point, so child stays at its own offset of (0, 1, 0).
    ok("connectAttr driver.ty grp.tx");
    EXPECT_TRUE(pointsNear(worldPosition("child"), MPoint(0, 1, 0)));
    ok("setAttr driver.ty 4");
    EXPECT_TRUE(pointsNear(worldPosition("child"), MPoint(4, 1, 0)));
    ok("setAttr driver.ty -2");
    EXPECT_TRUE(pointsNear(worldPosition("child"), MPoint(-2, 1, 0)));
    // A reader downstream of the child's world matrix follows too.
    ok("createNode transform -n follower; addAttr -ln probe -at matrix follower;"
       "connectAttr child.worldMatrix[0] follower.probe; setAttr driver.ty 7;");
    // Checks the full chain from driver to grp, child and probe: 7 arrives in x, and child's own 1
    // stays in y.
    EXPECT_TRUE(matricesNear(matrixAt("follower.probe"), tr(7, 1, 0)));
}

TEST_F(TransformNodeTest, WorldMatricesEvaluateAtAContextTimeWithoutTouchingTheCurrentOnes)
{
    ok("createNode transform -n grp; createNode transform -n child -p grp; setAttr child.tz 1;"
       "connectAttr time1.outTime grp.tx; currentTime 1;");
    const double txNow = number("grp.tx");
    // Read before the context evaluation, so that the later comparison shows whether it disturbed
    // the current value.
    const MMatrix now = world("child");

    MDGContext at(MTime(30.0, MTime::kFilm));
    const double txThen = plug("grp.tx").asDouble(at);
    // If the two times gave the same x, the checks below would pass even with the context ignored.
    ASSERT_NE(txThen, txNow) << "the driver must differ between the two times";
    EXPECT_TRUE(matricesNear(matrixAt("child.worldMatrix[0]", &at), tr(txThen, 0, 1)));
    EXPECT_TRUE(matricesNear(matrixAt("child.parentMatrix[0]", &at), tr(txThen, 0, 0)));
    // The result at the other time must not have been stored as the current one.
    EXPECT_TRUE(matricesNear(world("child"), now));
    EXPECT_TRUE(matricesNear(now, tr(txNow, 0, 1)));
}

TEST_F(TransformNodeTest, RotateOrderChangesTheRotation)
{
    struct Case {
        int order;
        MMatrix expected;
    };
    // The angles stay 10, 20 and 30 about x, y and z; only the order of the factors differs, with
    // the leftmost applied first.
    const Case cases[] = {
        {0, rx(10) * ry(20) * rz(30)},
        {1, ry(20) * rz(30) * rx(10)},
        {2, rz(30) * rx(10) * ry(20)},
        {3, rx(10) * rz(30) * ry(20)},
        {4, ry(20) * rx(10) * rz(30)},
        {5, rz(30) * ry(20) * rx(10)},
    };
    ok("createNode transform -n t; setAttr t.r 10 20 30");
    for (const Case& c : cases) {
        ok("setAttr t.ro " + std::to_string(c.order));
        EXPECT_TRUE(matricesNear(world("t"), c.expected)) << "rotate order " << c.order;
    }
}

} // namespace
} // namespace vnhost::testing
