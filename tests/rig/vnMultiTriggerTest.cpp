// vnMultiTrigger's attributes as scenes store them, and the graph relations of its inputs.
#include "tests/fixture/hostTestCase.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>

namespace tolvane::test {
namespace {

// Checks one node type from two sides, with the fixture adding nothing to HostTestCase but a suite
// name. Both tests create the node by running commands through eval, then inspect it through API
// function sets. The first reads only the attribute definitions. The second sets values on a live
// node and reads outWeight back through one plug, with each edit building on the ones before it.
class MultiTriggerTest : public HostTestCase { };

TEST_F(MultiTriggerTest, AttributesHaveTheirNamesDefaultsAndFlags)
{
    ASSERT_EQ(eval("createNode vnMultiTrigger"), "vnMultiTrigger1");
    MFnDependencyNode fn(node("vnMultiTrigger1"));
    // Binary scene files identify a node's type by this number, so a changed id would leave saved
    // nodes unrecognised.
    EXPECT_EQ(fn.typeId().id(), 381520u);

    struct Expected {
        const char* longName;
        const char* shortName;
        double defaultValue;
        bool keyable;
        bool writable;
        bool array;
    };
    const Expected table[] = {
        {"envelope", "env", 1.0, true, true, false},
        {"triggerMode", "tmod", 0.0, true, true, false},
        {"inputValues", "ival", 1.0, false, true, true},
        {"outWeight", "out", 0.0, false, false, false},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.longName);
        MObject byLong = fn.attribute(expected.longName);
        MObject byShort = fn.attribute(expected.shortName);
        // Stops here on a missing attribute, before a function set is attached to a null object.
        ASSERT_FALSE(byLong.isNull());
        EXPECT_EQ(byLong, byShort);
        MFnAttribute attribute(byLong);
        EXPECT_EQ(attribute.isKeyable(), expected.keyable);
        EXPECT_EQ(attribute.isWritable(), expected.writable);
        EXPECT_EQ(attribute.isArray(), expected.array);
        // No row expects -1, so a default that could not be read fails the comparison below.
        double value = -1.0;
        if (byLong.hasFn(MFn::kEnumAttribute)) {
            short index = -1;
            MFnEnumAttribute(byLong).getDefault(index);
            value = index;
        } else {
            MFnNumericAttribute(byLong).getDefault(value);
        }
        EXPECT_EQ(value, expected.defaultValue);
    }

    MFnNumericAttribute envelope(fn.attribute("envelope"));
    double softMin = -1, softMax = -1;
    EXPECT_TRUE(envelope.getSoftMin(softMin));
    EXPECT_TRUE(envelope.getSoftMax(softMax));
    EXPECT_EQ(softMin, 0.0);
    EXPECT_EQ(softMax, 1.0);
    EXPECT_EQ(envelope.unitType(), MFnNumericData::kFloat);
    EXPECT_EQ(MFnNumericAttribute(fn.attribute("inputValues")).unitType(), MFnNumericData::kDouble);

    MFnEnumAttribute mode(fn.attribute("triggerMode"));
    EXPECT_EQ(mode.fieldName(0), "lowest");
    EXPECT_EQ(mode.fieldName(1), "average");
    EXPECT_EQ(mode.fieldName(2), "multiply");

    MFnCompoundAttribute input(fn.attribute("input"));
    EXPECT_EQ(MFnAttribute(fn.attribute("inp")).name(), "input");
    // Fatal on a wrong count, because child(2) below needs three children.
    ASSERT_EQ(input.numChildren(), 3u);
    EXPECT_EQ(MFnAttribute(input.child(0)).name(), "envelope");
    EXPECT_EQ(MFnAttribute(input.child(1)).name(), "triggerMode");
    EXPECT_EQ(MFnAttribute(input.child(2)).name(), "inputValues");
}

TEST_F(MultiTriggerTest, EveryInputChangesTheWeight)
{
    eval("createNode vnMultiTrigger -n trigger");
    eval("setAttr trigger.inputValues[0] 0.4; setAttr trigger.inputValues[1] 0.6");
    MFnDependencyNode fn(node("trigger"));
    MPlug out = fn.findPlug("outWeight", true);
    // Mode 0 takes the lowest of 0.4 and 0.6, and the default envelope of 1 leaves it unscaled.
    ASSERT_DOUBLE_EQ(out.asDouble(), 0.4);

    // Each input, changed on its own, must reach outWeight through the graph.
    const struct {
        const char* edit;
        double expected;
    } edits[] = {
        {"setAttr trigger.triggerMode 2", 0.24},
        {"setAttr trigger.inputValues[1] 0.5", 0.2},
        {"setAttr trigger.envelope 0", 0.0},
        {"setAttr trigger.envelope 1; setAttr trigger.input.triggerMode 1", 0.45},
    };
    // Edits accumulate, so their order matters: 0.4 × 0.6 = 0.24, then 0.4 × 0.5 = 0.2, then
    // envelope 0 gives 0. The last restores the envelope and averages 0.4 and 0.5 to 0.45.
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.edit);
        eval(edit.edit);
        // The tolerance admits double rounding but not a result narrowed to float, which would
        // miss 0.24 by about 5e-9.
        EXPECT_NEAR(out.asDouble(), edit.expected, 1e-12);
    }
}

} // namespace
} // namespace tolvane::test
