// MPxLocatorNode: a plug-in locator is a shape under a transform with the locator's
// attributes, and the DAG computes its world matrices.
#include "../dag/dagTestFixture.h"
#include "testLocator.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionMask.h>

namespace vnhost::testing {
namespace {

// Creates a plug-in locator through script commands and checks the resulting node both with
// command queries and through the API. The type is registered once for the suite; each test then
// creates its own testDrawLocator and starts from the shape name that createNode answers, looking
// up the parent transform or the user node from it as needed. Expected matrices are composed for
// row vectors, innermost transform first, so a parent's matrix is multiplied on the right.
class MPxLocatorNodeTest : public DagTest {
protected:
    // gtest runs this once before the first test of the suite, so the type is registered a single
    // time, after the session has started.
    static void SetUpTestSuite()
    {
        startSession();
        TestLocator::registerType();
    }

    TestLocator* locatorOf(const std::string& shapeName)
    {
        MFnDependencyNode fn(node(shapeName));
        // The cast gives null when the node has no user object or one of another class, so callers
        // assert on the result before using it.
        return dynamic_cast<TestLocator*>(fn.userNode());
    }
};

TEST_F(MPxLocatorNodeTest, CreateNodeMakesTheShapeUnderANewTransform)
{
    // createNode answers the shape, as for the built-in locator.
    const std::string shape = ok("createNode testDrawLocator").asString();
    EXPECT_EQ(ok("nodeType " + shape).asString(), "testDrawLocator");
    const std::vector<std::string> parents = ok("listRelatives -parent " + shape).asStringArray();
    // An assertion that stops the test, because parents[0] is read next.
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(ok("nodeType " + parents[0]).asString(), "transform");
    // Comparing whole lists also proves that the transform has no second shape.
    EXPECT_EQ(
        ok("listRelatives -shapes " + parents[0]).asStringArray(), std::vector<std::string>{shape});
    ASSERT_NE(locatorOf(shape), nullptr);
    EXPECT_EQ(locatorOf(shape)->type(), MPxNode::kLocatorNode);
}

TEST_F(MPxLocatorNodeTest, HandlesAreTheInheritedAttributes)
{
    const std::string shape = ok("createNode testDrawLocator").asString();
    const MObject shapeNode = node(shape);
    struct Case {
        const MObject& handle;
        const char* name;
    };
    // The attribute name "template" is a C++ keyword, so its handle is called isTemplated.
    // Compounds are listed along with some of their children, which have handles of their own.
    for (const Case& c : {Case{MPxLocatorNode::worldMatrix, "worldMatrix"},
             Case{MPxLocatorNode::worldInverseMatrix, "worldInverseMatrix"},
             Case{MPxLocatorNode::parentMatrix, "parentMatrix"},
             Case{MPxLocatorNode::parentInverseMatrix, "parentInverseMatrix"},
             Case{MPxLocatorNode::visibility, "visibility"},
             Case{MPxLocatorNode::intermediateObject, "intermediateObject"},
             Case{MPxLocatorNode::isTemplated, "template"},
             Case{MPxLocatorNode::localPosition, "localPosition"},
             Case{MPxLocatorNode::localPositionY, "localPositionY"},
             Case{MPxLocatorNode::localScale, "localScale"},
             Case{MPxLocatorNode::localScaleZ, "localScaleZ"},
             Case{MPxLocatorNode::worldPosition, "worldPosition"},
             Case{MPxLocatorNode::worldPositionX, "worldPositionX"}}) {
        // Checked first because a failed lookup by name also gives a null object, and two nulls
        // would compare equal below.
        ASSERT_FALSE(c.handle.isNull()) << c.name;
        // The handle is the attribute the node has under that name.
        EXPECT_EQ(MFnDependencyNode(shapeNode).attribute(c.name), c.handle) << c.name;
    }
    // Written by name and read back through the static handle, so both must reach the same plug.
    ok("setAttr " + shape + ".localPositionY 2.5");
    EXPECT_DOUBLE_EQ(MPlug(shapeNode, MPxLocatorNode::localPositionY).asDouble(), 2.5);
}

TEST_F(MPxLocatorNodeTest, WorldMatrixFollowsTheTransforms)
{
    const std::string shape = ok("createNode testDrawLocator").asString();
    const std::string transform = ok("listRelatives -parent " + shape).asStringArray().at(0);
    ok("createNode transform -n grp");
    ok("parent " + transform + " grp");
    ok("setAttr grp.translate 0 0 -3");
    ok("setAttr " + transform + ".translate 1 2 3");
    ok("setAttr " + transform + ".rotateZ 90");
    // The rotation applies first, then the transform's own translation, then grp's: the origin
    // goes to (1, 2, 3) and then to (1, 2, 0).
    const MMatrix expected = rz(90) * tr(1, 2, 3) * tr(0, 0, -3);
    EXPECT_TRUE(matricesNear(world(shape), expected, 1e-9));
    // The shape adds no matrix of its own, so its parent matrix equals its world matrix.
    EXPECT_TRUE(matricesNear(matrixAt(shape + ".parentMatrix[0]"), expected, 1e-9));
    EXPECT_TRUE(matricesNear(matrixAt(shape + ".worldInverseMatrix[0]"), expected.inverse(), 1e-9));

    // A later edit upstream reaches the shape again.
    ok("setAttr grp.translateX 10");
    EXPECT_TRUE(matricesNear(world(shape), rz(90) * tr(1, 2, 3) * tr(10, 0, -3), 1e-9));
    // The origin is unmoved by the rotation, goes to (1, 2, 3), and grp then adds (10, 0, -3).
    EXPECT_TRUE(pointsNear(MPoint() * world(shape), MPoint(11, 2, 0)));
}

TEST_F(MPxLocatorNodeTest, WorldPositionIsWhereTheTransformIs)
{
    // The plug-in locator and the built-in one compute it alike.
    const std::string plugin = ok("createNode testDrawLocator").asString();
    const std::string pluginTransform = ok("listRelatives -parent " + plugin).asStringArray().at(0);
    ok("spaceLocator -n builtin");
    ok("createNode transform -n grp");
    // Both locators get the same parent and translation, so one set of expected numbers serves for
    // both.
    for (const std::string& transform : {pluginTransform, std::string("builtin")}) {
        ok("parent " + transform + " grp");
        ok("setAttr " + transform + ".translate 1 2 3");
    }
    ok("setAttr builtinShape.localPosition 5 5 5"); // draws elsewhere; does not move it
    ok("setAttr grp.rotateZ 90");
    for (const std::string& shape : {plugin, std::string("builtinShape")}) {
        // A quarter turn about Z takes (x, y) to (-y, x), so (1, 2, 3) under grp lands at (-2, 1,
        // 3).
        EXPECT_NEAR(number(shape + ".worldPosition[0].worldPositionX"), -2.0, 1e-9) << shape;
        EXPECT_NEAR(number(shape + ".worldPosition[0].worldPositionY"), 1.0, 1e-9) << shape;
        EXPECT_NEAR(number(shape + ".worldPosition[0].worldPositionZ"), 3.0, 1e-9) << shape;
    }
    // It follows a later move of an ancestor.
    ok("setAttr grp.translateZ -3");
    // The local Z of 3 plus grp's new -3 gives 0; the rotation about Z leaves this axis alone.
    EXPECT_NEAR(number(plugin + ".worldPosition[0].worldPositionZ"), 0.0, 1e-9);
    EXPECT_NEAR(number("builtinShape.worldPosition[0].worldPositionZ"), 0.0, 1e-9);
    // Reads the same value through the API: element 0 of the array, then child 2, the Z component.
    EXPECT_NEAR(MPlug(node(plugin), MPxLocatorNode::worldPosition)
                    .elementByLogicalIndex(0)
                    .child(2)
                    .asDouble(),
        0.0, 1e-9);
}

TEST_F(MPxLocatorNodeTest, DefaultsOfTheVirtuals)
{
    TestLocator* locator = locatorOf(ok("createNode testDrawLocator").asString());
    ASSERT_NE(locator, nullptr);
    // These calls dispatch through TestLocator, so an override added there would be tested in
    // place of the inherited default.
    EXPECT_FALSE(locator->isBounded());
    EXPECT_FALSE(locator->excludeAsLocator());
    EXPECT_FALSE(locator->isTransparent());
    EXPECT_FALSE(locator->drawLast());
    EXPECT_FALSE(locator->useClosestPointForSelection());
    EXPECT_TRUE(locator->getShapeSelectionMask().intersects(MSelectionMask::kSelectLocators));
    // Each status has its own colour; lead and active are told apart.
    EXPECT_NE(locator->colorRGB(M3dView::kLead), locator->colorRGB(M3dView::kActive));
    EXPECT_NE(locator->colorRGB(M3dView::kActive), locator->colorRGB(M3dView::kDormant));
    // color gives a palette index where colorRGB gives the colour itself, so the two are checked
    // separately.
    EXPECT_NE(locator->color(M3dView::kLead), locator->color(M3dView::kActive));
}

} // namespace
} // namespace vnhost::testing
