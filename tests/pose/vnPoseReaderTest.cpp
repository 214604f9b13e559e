// vnPoseReader in the host: its attributes, and its weight as connected transforms drive it,
// with node state, the animation-curve mode and its warning.
#include "base/output.h"
#include "tests/fixture/attributeExpectations.h"
#include "tests/fixture/hostTestCase.h"

#include <maya/MFn.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MString.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

/// The weight of a 90° swing of the read axis, before and after SmoothStep (the reader's degree
/// factor puts the angle a little above 90).
constexpr double kQuarterSwing = 0.49999957687182117;
// SmoothStep has slope 1.5 at one half, so the shortfall of about 4.2e-7 in the linear value grows
// to about 6.3e-7 here.
constexpr double kQuarterSwingSmooth = 0.4999993653077317;

// The text begins with the node's name, so it matches only while the fixture calls the shape
// "reader".
const char* const kNoCurveWarning
    = "reader: You must connect an animCurveUU node into the msgAnimCurve attribute to use "
      "animCurve interpolation features.";

/// A reader shape under a transform, its live and pose inputs wired to two joints' world
/// matrices.
class PoseReaderTest : public HostTestCase {
protected:
    // Creates the reader with two independent joints and wires both matrices, so tests can move
    // either frame with plain setAttr calls.
    void SetUp() override
    {
        HostTestCase::SetUp();
        // Each joint command follows a cleared selection, because Maya would otherwise parent the
        // new joint under the selected object. Then moving live would also depend on another node.
        eval("createNode transform -n joint1_reader;"
             "createNode vnPoseReader -n reader -p joint1_reader;"
             "select -cl; joint -n live;"
             "select -cl; joint -n pose;"
             "connectAttr live.worldMatrix[0] reader.worldMatrixLiveIn;"
             "connectAttr pose.worldMatrix[0] reader.worldMatrixPoseIn;");
        m_node = node("reader");
        ASSERT_FALSE(m_node.isNull());
    }

    /// A plug's value at full precision (getAttr prints six digits).
    double value(const char* nodeName, const char* attributeName)
    {
        // Starting from NaN makes a failed read visible: a comparison with NaN is false, so the
        // caller's check fails as well instead of passing on a leftover number.
        double result = std::nan("");
        MStatus status;
        const MPlug plug = MFnDependencyNode(node(nodeName)).findPlug(attributeName, true, &status);
        EXPECT_TRUE(status) << nodeName << "." << attributeName;
        // Reading the plug makes Maya evaluate whatever is dirty upstream, so the tests never ask
        // for a compute explicitly.
        EXPECT_TRUE(plug.getValue(result)) << nodeName << "." << attributeName;
        return result;
    }
    // Each call is a pull on outWeight. Tests on node state and warnings depend on how often and
    // when it is called.
    double weight() { return value("reader", "outWeight"); }

    MObject attribute(const char* name)
    {
        MStatus status;
        MObject attribute = MFnDependencyNode(m_node).attribute(name, &status);
        EXPECT_TRUE(status) << name;
        return attribute;
    }

    MObject m_node;
};

TEST_F(PoseReaderTest, IsAnUnboundedLocatorOfItsType)
{
    MFnDependencyNode fn(m_node);
    // Maya's binary scene files identify a node type by this number, so changing it would stop
    // saved scenes from loading their readers.
    EXPECT_EQ(fn.typeId().id(), 381511u);
    EXPECT_EQ(std::string(fn.typeName().asChar()), "vnPoseReader");
    auto* locator = dynamic_cast<MPxLocatorNode*>(fn.userNode());
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->type(), MPxNode::kLocatorNode);
    // Being unbounded means Maya gets no bounding box from the locator to cull or frame it by.
    EXPECT_FALSE(locator->isBounded());
    MFnDagNode dag(m_node);
    ASSERT_EQ(dag.parentCount(), 1u);
    EXPECT_EQ(std::string(MFnDependencyNode(dag.parent(0)).name().asChar()), "joint1_reader");
}

struct Shape {
    const char* name;
    const char* shortName;
    const char* parent; // long name of the compound, empty at the top
    bool keyable;
    bool writable;
    // The order is part of the expectation, and only the two compounds, poseData and drawData,
    // fill this in.
    std::vector<const char*> children; // in order
};

TEST_F(PoseReaderTest, AttributeNamesNestingAndFlags)
{
    // The table pins long names, short names and nesting, which scene files and scripts refer to.
    // outWeight is the one row that is neither keyable nor writable, as it is a computed result.
    const Shape shapes[] = {
        {"poseData", "data", "", false, true,
            {"worldMatrixLiveIn", "worldMatrixPoseIn", "msgAnimCurve", "animCurveOutput",
                "readAxis", "interpMode", "allowRotate", "minAngle", "maxAngle", "allowTwist",
                "minTwist", "maxTwist", "allowTranslate", "minTranslate", "maxTranslate"}},
        {"worldMatrixLiveIn", "wml", "poseData", false, true, {}},
        {"worldMatrixPoseIn", "wmp", "poseData", false, true, {}},
        {"msgAnimCurve", "msgac", "poseData", false, true, {}},
        {"animCurveOutput", "acout", "poseData", false, true, {}},
        {"readAxis", "axi", "poseData", true, true, {}},
        {"interpMode", "imod", "poseData", true, true, {}},
        {"allowRotate", "aro", "poseData", true, true, {}},
        {"minAngle", "min", "poseData", true, true, {}},
        {"maxAngle", "max", "poseData", true, true, {}},
        {"allowTwist", "atw", "poseData", true, true, {}},
        {"minTwist", "mtw", "poseData", true, true, {}},
        {"maxTwist", "xtw", "poseData", true, true, {}},
        {"allowTranslate", "atr", "poseData", true, true, {}},
        {"minTranslate", "mtr", "poseData", true, true, {}},
        {"maxTranslate", "xtr", "poseData", true, true, {}},
        {"drawData", "ddat", "", false, true,
            {"drawDetail", "drawCone", "drawText", "drawReverse", "drawHighlight"}},
        {"drawDetail", "det", "drawData", true, true, {}},
        {"drawCone", "con", "drawData", true, true, {}},
        {"drawText", "txt", "drawData", true, true, {}},
        {"drawReverse", "drv", "drawData", true, true, {}},
        {"drawHighlight", "dhi", "drawData", true, true, {}},
        {"outWeight", "out", "", false, false, {}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const MObject object = attribute(shape.name);
        MFnAttribute fn(object);
        EXPECT_EQ(std::string(fn.shortName().asChar()), shape.shortName);
        // An attribute outside a compound has a null parent, which is turned into an empty name to
        // match the table.
        const MObject parent = fn.parent();
        EXPECT_EQ(
            parent.isNull() ? std::string() : std::string(MFnAttribute(parent).name().asChar()),
            shape.parent);
        EXPECT_EQ(fn.isKeyable(), shape.keyable);
        EXPECT_EQ(fn.isWritable(), shape.writable);
        // These flags have the same value for all rows, so they are not columns of the table.
        EXPECT_TRUE(fn.isReadable() && fn.isConnectable() && !fn.isHidden());
        // A message attribute keeps the host's default: it stores no value.
        EXPECT_EQ(fn.isStorable(), !object.hasFn(MFn::kMessageAttribute));
        EXPECT_FALSE(fn.isArray());
        if (!shape.children.empty())
            expectChildren(object, shape.children);
    }
    EXPECT_TRUE(attribute("worldMatrixLiveIn").hasFn(MFn::kMatrixAttribute));
    EXPECT_TRUE(attribute("msgAnimCurve").hasFn(MFn::kMessageAttribute));
}

struct Number {
    // Kept beside the declared values because a default and limits alone cannot tell an int or a
    // float from a double.
    MFnNumericData::Type type;
    NumericExpectation declared;
};

TEST_F(PoseReaderTest, NumericDefaultsLimitsAndKinds)
{
    // The angle limits are plain doubles holding degrees, not angle-unit attributes.
    const Number numbers[] = {
        {MFnNumericData::kDouble, {"animCurveOutput", 1.0, false, 0.0, false, 0.0}},
        {MFnNumericData::kDouble, {"allowRotate", 0.0, true, 0.0, true, 1.0}},
        {MFnNumericData::kDouble, {"minAngle", 0.0, true, 0.0, true, 180.0}},
        {MFnNumericData::kDouble, {"maxAngle", 180.0, true, 0.0, true, 180.0}},
        {MFnNumericData::kDouble, {"allowTwist", 1.0, true, 0.0, true, 1.0}},
        {MFnNumericData::kDouble, {"minTwist", 0.0, true, 0.0, true, 180.0}},
        {MFnNumericData::kDouble, {"maxTwist", 180.0, true, 0.0, true, 180.0}},
        {MFnNumericData::kDouble, {"allowTranslate", 1.0, true, 0.0, true, 1.0}},
        {MFnNumericData::kDouble, {"minTranslate", 0.0, true, 0.0, false, 0.0}},
        {MFnNumericData::kDouble, {"maxTranslate", 1.0, true, 0.0, false, 0.0}},
        {MFnNumericData::kInt, {"drawDetail", 14.0, true, 0.0, true, 48.0}},
        {MFnNumericData::kBoolean, {"drawReverse", 0.0, false, 0.0, false, 0.0}},
        {MFnNumericData::kFloat, {"drawHighlight", 1.0, true, 0.0, true, 1.0}},
        {MFnNumericData::kDouble, {"outWeight", 0.0, false, 0.0, false, 0.0}},
    };
    for (const Number& number : numbers) {
        const MObject object = attribute(number.declared.name);
        expectNumeric(object, number.declared);
        EXPECT_EQ(MFnNumericAttribute(object).unitType(), number.type) << number.declared.name;
    }
}

TEST_F(PoseReaderTest, EnumFieldsAndDefaults)
{
    // The number is the default's index: 1 selects Y-Axis and SmoothStep, 2 selects "selected".
    // The order of the names matters because the tests and saved scenes set these attributes by
    // index, such as interpMode 3 for AnimCurve.
    const EnumExpectation enums[] = {
        {"readAxis", 1, {"X-Axis", "Y-Axis", "Z-Axis"}},
        {"interpMode", 1, {"Linear", "SmoothStep", "Gaussian", "AnimCurve"}},
        {"drawCone", 2, {"off", "on", "selected"}},
        {"drawText", 2, {"off", "on", "selected"}},
    };
    for (const EnumExpectation& enumeration : enums)
        expectEnum(attribute(enumeration.name), enumeration);
}

TEST_F(PoseReaderTest, WeightFollowsTheConnectedTransforms)
{
    EXPECT_NEAR(weight(), 1.0, 1e-12);
    // Turning about Z carries the Y axis, which is the default read axis, through the same angle.
    eval("setAttr live.rz 90");
    EXPECT_NEAR(weight(), kQuarterSwingSmooth, 1e-9);
    eval("setAttr live.rz 180");
    EXPECT_NEAR(weight(), 0.0, 1e-9);
    // Turning the pose with it brings the match back: the swing is measured in the pose frame.
    eval("setAttr pose.rz 180");
    EXPECT_NEAR(weight(), 1.0, 1e-7);
    // A move of the live joint counts once translation is no longer free.
    eval("setAttr pose.rz 0; setAttr live.rz 0; setAttr live.tx 0.25; setAttr reader.interpMode 0");
    // The joint is already 0.25 away, yet allowTranslate is still at its default of 1, so the
    // distance must not count.
    EXPECT_NEAR(weight(), 1.0, 1e-12);
    eval("setAttr reader.allowTranslate 0");
    // With the default limits of 0 and 1, a distance of 0.25 leaves 1 - 0.25 = 0.75. Linear mode
    // is on, so no smoothing changes the number.
    EXPECT_NEAR(weight(), 0.75, 1e-12);
}

TEST_F(PoseReaderTest, EverySettingReachesTheWeight)
{
    // Each row changes one setting from a state where it matters; the weight must move.
    eval("setAttr live.rz 60; setAttr live.ry 45; setAttr live.tx 0.5");
    struct Change {
        const char* what;
        const char* script;
    };
    const Change changes[] = {
        {"interpMode", "setAttr reader.interpMode 0"},
        {"readAxis", "setAttr reader.readAxis 2"},
        {"allowRotate", "setAttr reader.allowRotate 0.5"},
        {"maxAngle", "setAttr reader.maxAngle 100"},
        {"minAngle", "setAttr reader.minAngle 10"},
        {"allowTwist", "setAttr reader.allowTwist 0"},
        {"maxTwist", "setAttr reader.maxTwist 120"},
        {"minTwist", "setAttr reader.minTwist 5"},
        {"allowTranslate", "setAttr reader.allowTranslate 0"},
        {"maxTranslate", "setAttr reader.maxTranslate 2"},
        {"minTranslate", "setAttr reader.minTranslate 0.1"},
        {"live matrix", "setAttr live.rx 20"},
        {"pose matrix", "setAttr pose.rx 10"},
    };
    double before = weight();
    for (const Change& change : changes) {
        eval(change.script);
        const double after = weight();
        // The comparison is with the previous row and not with the start, so a row passes only if
        // its own change moved the weight.
        EXPECT_NE(after, before) << change.what;
        before = after;
    }
}

TEST_F(PoseReaderTest, NodeStateOneKeepsThePreviousWeight)
{
    // This read is needed: it computes and stores the 1.0 that the node has to keep once its state
    // changes.
    EXPECT_NEAR(weight(), 1.0, 1e-12);
    eval("setAttr reader.nodeState 1; setAttr live.rz 90");
    // The joint now stands at 90 degrees, where a fresh evaluation would give about one half.
    EXPECT_NEAR(weight(), 1.0, 1e-12);
    eval("setAttr reader.nodeState 0");
    // Back in the normal state, the turn made in the meantime takes effect without another change
    // to the joint.
    EXPECT_NEAR(weight(), kQuarterSwingSmooth, 1e-9);
}

TEST_F(PoseReaderTest, AnimCurveModeReadsTheCurveAtOneMinusTheWeight)
{
    // A linear curve from (0, 0.2) to (1, 0.9): a full match reads it at 0.
    eval("createNode animCurveUU -n shaper");
    MStatus status;
    MFnAnimCurve curve(node("shaper"), &status);
    ASSERT_TRUE(status);
    curve.addKey(0.0, 0.2, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    curve.addKey(1.0, 0.9, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    // Both connections are needed. The message link tells the reader which curve to drive, and the
    // output link brings the shaped value back. Nothing is connected to the curve's input, because
    // the reader sets it during its own evaluation.
    eval("connectAttr shaper.message reader.msgAnimCurve;"
         "connectAttr shaper.output reader.animCurveOutput;"
         "setAttr reader.interpMode 3");

    // The weight is read before the curve's input, since it is this evaluation that writes the
    // input.
    EXPECT_NEAR(weight(), 0.2, 1e-9);
    EXPECT_NEAR(value("shaper", "input"), 0.0, 1e-12);

    eval("setAttr live.rz 90");
    // The curve is fed from the linear weight, not the smoothed one: 1 - 0.49999957 goes in, and
    // 0.2 + 0.7 × 0.50000042 = 0.5500003 comes out.
    EXPECT_NEAR(weight(), 0.2 + 0.7 * (1.0 - kQuarterSwing), 1e-9);
    EXPECT_NEAR(value("shaper", "input"), 1.0 - kQuarterSwing, 1e-9);

    eval("setAttr live.rz 180");
    // With no match the input is 1, so the result is the curve's last key. In this mode the output
    // range belongs to the curve and need not run from 0 to 1.
    EXPECT_NEAR(weight(), 0.9, 1e-9);
}

TEST_F(PoseReaderTest, AnimCurveModeWithoutAUnitlessCurveWarnsAndStaysLinear)
{
    expectWarning(kNoCurveWarning);
    int warnings = 0;
    // The callback holds a reference to the local counter, so the observer has to be removed
    // before this function returns.
    const int observer = vnhost::output::addObserver(
        [&warnings](vnhost::output::Kind kind, const std::string& text) {
            // Looks for the text within the message, so a prefix added by the host does not hide
            // it, and other warnings are not counted.
            if (kind == vnhost::output::Kind::Warning
                && text.find(kNoCurveWarning) != std::string::npos)
                ++warnings;
        });

    // Both changes come before a single read, so they lead to one evaluation and one warning.
    eval("setAttr reader.interpMode 3; setAttr live.rz 90");
    EXPECT_NEAR(weight(), kQuarterSwing, 1e-9);
    EXPECT_EQ(warnings, 1);

    // A curve of another kind does not count; every evaluation warns again.
    eval("createNode animCurveTL -n timeCurve;"
         "connectAttr timeCurve.message reader.msgAnimCurve;"
         "setAttr live.rz 180");
    EXPECT_NEAR(weight(), 0.0, 1e-9);
    EXPECT_EQ(warnings, 2);
    // The checks above are EXPECTs, which do not return early, so this line is reached even when
    // one fails.
    vnhost::output::removeObserver(observer);
}

TEST_F(PoseReaderTest, SingularPoseMatrixKeepsTheWeightFinite)
{
    // The connection goes first because Maya refuses setAttr on a connected attribute. The matrix
    // has a zero second row, which flattens the Y axis and leaves no ordinary inverse. Restricting
    // twist and translation brings those two channels into the weight as well.
    eval("disconnectAttr pose.worldMatrix[0] reader.worldMatrixPoseIn;"
         "setAttr reader.worldMatrixPoseIn -type \"matrix\" 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 1;"
         "setAttr live.rz 30; setAttr reader.allowTwist 0; setAttr reader.allowTranslate 0");
    // No exact weight is expected for such a matrix, only a finite one within 0 to 1.
    const double singular = weight();
    EXPECT_TRUE(std::isfinite(singular));
    EXPECT_GE(singular, 0.0);
    EXPECT_LE(singular, 1.0);
}

} // namespace
} // namespace tolvane::test
