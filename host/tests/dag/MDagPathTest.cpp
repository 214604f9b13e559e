// Tests of DAG paths: names, navigation, matrices and validity.
#include "dagTestFixture.h"
#include "dg/scene.h"

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>

namespace vnhost::testing {
namespace {

// Builds a small hierarchy, grp over ball over ballShape, and checks how paths to it are named,
// walked, turned into matrices and invalidated. The transforms have simple values, scale 2 and
// height 10 on grp and one unit in x on ball, so expected matrices can be written by hand. Tests
// change the scene with commands and then look at paths taken before or after the change, because
// a path describes a route through the hierarchy and not just a node.
class MDagPathTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        ok("createNode transform -n grp; createNode transform -n ball -p grp;"
           "createNode locator -n ballShape -p ball; setAttr grp.t 0 10 0; setAttr ball.t 1 0 0;"
           "setAttr grp.s 2 2 2;");
    }

    MDagPath pathTo(const std::string& name)
    {
        MDagPath path;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. A failed
        // lookup is reported with the name and the path is still returned.
        EXPECT_TRUE(MDagPath::getAPathTo(node(name), path)) << name;
        return path;
    }
};

TEST_F(MDagPathTest, PathNamesFindTheirNodes)
{
    // A leading bar anchors the name at the world, so "|ball" fails because ball is under grp.
    // Without it the name may start at any level, but no level may be skipped, so "grp|ballShape"
    // fails.
    const struct {
        const char* name;
        const char* found; // "" when the path names no node
    } cases[] = {
        {"|grp", "grp"},
        {"|grp|ball", "ball"},
        {"grp|ball", "ball"},
        {"|grp|ball|ballShape", "ballShape"},
        {"ball|ballShape", "ballShape"},
        {"|ball", ""},
        {"grp|ballShape", ""},
        {"|", ""},
    };
    for (const auto& c : cases) {
        const MObject found = Scene::instance().findNode(c.name);
        if (*c.found)
            EXPECT_EQ(found, node(c.found)) << c.name;
        else
            EXPECT_TRUE(found.isNull()) << c.name;
    }
}

TEST_F(MDagPathTest, NamesLengthAndEnds)
{
    const MDagPath shape = pathTo("ballShape");
    EXPECT_EQ(shape.fullPathName(), MString("|grp|ball|ballShape"));
    // No other node has this name, so the partial path needs no parent in front of it.
    EXPECT_EQ(shape.partialPathName(), MString("ballShape"));
    EXPECT_EQ(shape.length(), 3u);
    EXPECT_EQ(shape.node(), node("ballShape"));
    // For a path ending at a shape this is the transform above it; for a path ending at a
    // transform it is that node itself, as checked for grp below.
    EXPECT_EQ(shape.transform(), node("ball"));
    EXPECT_TRUE(shape.hasFn(MFn::kLocator));
    EXPECT_TRUE(shape.hasFn(MFn::kDagNode));
    // hasFn() asks about the node at the end of the path, not about the transforms on the way to
    // it.
    EXPECT_FALSE(shape.hasFn(MFn::kTransform));
    EXPECT_EQ(pathTo("grp").apiType(), MFn::kTransform);
    EXPECT_EQ(pathTo("grp").transform(), node("grp"));
}

TEST_F(MDagPathTest, PushPopAndShapes)
{
    MDagPath path = pathTo("grp");
    EXPECT_EQ(path.childCount(), 1u);
    EXPECT_EQ(path.child(0), node("ball"));
    // A refused push leaves the path as it was, so the next push still starts from grp.
    EXPECT_FALSE(path.push(node("ballShape"))) << "not a child of grp";
    ASSERT_TRUE(path.push(node("ball")));
    EXPECT_EQ(path.fullPathName(), MString("|grp|ball"));
    unsigned int shapes = 0;
    ASSERT_TRUE(path.numberOfShapesDirectlyBelow(shapes));
    EXPECT_EQ(shapes, 1u);
    ASSERT_TRUE(path.extendToShape());
    EXPECT_EQ(path.node(), node("ballShape"));
    EXPECT_TRUE(path.extendToShape()) << "a path that ends at a shape stays";
    EXPECT_EQ(path.length(), 3u);
    ASSERT_TRUE(path.pop(2));
    EXPECT_EQ(path.node(), node("grp"));
    // One level is left, so two cannot be removed. The path keeps pointing at grp, which the next
    // check uses.
    EXPECT_FALSE(path.pop(2));
    EXPECT_FALSE(path.extendToShape()) << "grp has no shape";

    // Two shapes: extendToShape cannot choose, extendToShapeDirectlyBelow can.
    ok("createNode locator -n second -p ball");
    MDagPath ball = pathTo("ball");
    EXPECT_FALSE(ball.extendToShape());
    // The index is zero-based and picks the shape that was added last.
    ASSERT_TRUE(ball.extendToShapeDirectlyBelow(1));
    EXPECT_EQ(ball.node(), node("second"));
    // An intermediate shape does not count.
    ok("setAttr second.intermediateObject 1");
    MDagPath again = pathTo("ball");
    ASSERT_TRUE(again.extendToShape());
    EXPECT_EQ(again.node(), node("ballShape"));
}

TEST_F(MDagPathTest, InclusiveAndExclusiveMatricesFollowTheGraph)
{
    const MDagPath shape = pathTo("ballShape");
    // Matrices multiply row vectors, so the left factor applies first: scale, then move. The
    // origin of ball, at x 1 in grp, becomes 2 after the scale and ends at (2, 10, 0).
    const MMatrix grp = sc(2, 2, 2) * tr(0, 10, 0);
    EXPECT_TRUE(matricesNear(shape.inclusiveMatrix(), tr(1, 0, 0) * grp));
    // For a path that ends at a shape, the exclusive matrix leaves out the transform directly
    // above it, so only grp remains.
    EXPECT_TRUE(matricesNear(shape.exclusiveMatrix(), grp));
    EXPECT_TRUE(matricesNear(shape.inclusiveMatrixInverse(), (tr(1, 0, 0) * grp).inverse()));
    EXPECT_TRUE(matricesNear(shape.exclusiveMatrixInverse(), grp.inverse()));
    // The same path object must give the new matrix, since it is evaluated on each call and not
    // stored when the path is made.
    ok("setAttr ball.tx 3");
    EXPECT_TRUE(matricesNear(shape.inclusiveMatrix(), tr(3, 0, 0) * grp));
}

TEST_F(MDagPathTest, APathBecomesInvalidWhenItsNodeMovesOrGoes)
{
    const MDagPath shape = pathTo("ballShape");
    EXPECT_TRUE(shape.isValid());
    // The shape still exists, but the stored route through grp no longer does. The old path must
    // report failure instead of a stale name, and a new path has to be fetched.
    ok("parent ball -w");
    EXPECT_FALSE(shape.isValid());
    MStatus status;
    shape.fullPathName(&status);
    EXPECT_FALSE(status);
    EXPECT_EQ(pathTo("ballShape").fullPathName(), MString("|ball|ballShape"));

    const MDagPath grp = pathTo("grp");
    ok("delete grp");
    EXPECT_FALSE(grp.isValid());
    MDagPath none;
    EXPECT_FALSE(MDagPath::getAPathTo(MObject(), none));
}

TEST_F(MDagPathTest, FunctionSetGivesParentsChildrenAndPaths)
{
    // Attached to an object and not to a path, so it answers for the node itself wherever it is
    // parented.
    MFnDagNode ball(node("ball"));
    EXPECT_EQ(ball.parentCount(), 1u);
    EXPECT_EQ(ball.parent(0), node("grp"));
    MStatus status;
    // The index is past the single parent, and the error is reported through the status.
    ball.parent(1, &status);
    EXPECT_FALSE(status);
    EXPECT_EQ(ball.childCount(), 1u);
    EXPECT_EQ(ball.fullPathName(), MString("|grp|ball"));
    // The node's own matrix only: the scale and height of grp are not in it.
    EXPECT_TRUE(matricesNear(ball.transformationMatrix(), tr(1, 0, 0)));
    MDagPathArray paths;
    ASSERT_TRUE(ball.getAllPaths(paths));
    ASSERT_EQ(paths.length(), 1u);
    EXPECT_EQ(paths[0], pathTo("ball"));

    MFnDagNode grp(node("grp"));
    MObject ballObject = node("ball");
    // Removing a child moves it under the world and does not delete it, so the function set stays
    // usable and its path name changes at once.
    ASSERT_TRUE(grp.removeChild(ballObject));
    EXPECT_EQ(ball.fullPathName(), MString("|ball"));
    ASSERT_TRUE(grp.addChild(ballObject));
    EXPECT_EQ(ball.fullPathName(), MString("|grp|ball"));
    MObject grpObject = node("grp");
    // This would close a loop in the hierarchy. The attempt must leave an error and keep ball
    // under grp.
    MFnDagNode(node("ball")).addChild(grpObject);
    EXPECT_NE(errors().size(), 0u) << "a parent under its own child is refused";
    EXPECT_EQ(ball.fullPathName(), MString("|grp|ball"));

    MFnDagNode created;
    MObject world;
    // Asking for a shape type with no parent creates a transform as well. The transform is
    // returned, and the locator is its first child.
    const MObject transform = created.create("locator", "", world, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(transform.hasFn(MFn::kTransform));
    EXPECT_EQ(MFnDagNode(transform).child(0).apiType(), MFn::kLocator);
    EXPECT_EQ(MFnDagNode(MFnDagNode(transform).child(0)).name(), MString("locatorShape1"));
}

} // namespace
} // namespace vnhost::testing
