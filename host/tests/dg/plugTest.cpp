// Plugs: names, lookup by text, sparse arrays, reading and setting.
#include "dg/graph.h"
#include "dg/scene.h"
#include "dgTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>

namespace vnhost::testing {
namespace {

using PlugTest = DgTest;

// Lookup accepts long and short names alike, while the output form is fixed. 'a.i' resolves to a
// plug whose name is 'a.in' and whose partial name is 'i'. A child is written without its parent,
// as 'a.triple1', and an element keeps its index in both forms.
TEST_F(PlugTest, NamesUseLongNamesAndPartialNamesShortOnes)
{
    create("dgScale", "a");
    struct Case {
        const char* text;
        const char* name;
        const char* partial;
    };
    const Case cases[] = {
        {"a.i", "a.in", "i"},
        {"a.values[3]", "a.values[3]", "v[3]"},
        {"a.tr1", "a.triple1", "tr1"},
        {"a.triple", "a.triple", "tr"},
        {"a.pairB", "a.pairB", "pb"},
        {"a.nds", "a.nodeState", "nds"},
    };
    for (const Case& c : cases) {
        const MPlug p = plug(c.text);
        EXPECT_EQ(p.name(), MString(c.name)) << c.text;
        EXPECT_EQ(p.partialName(), MString(c.partial)) << c.text;
        // Passing true puts the node name in front of the short attribute name.
        EXPECT_EQ(p.partialName(true), MString((std::string("a.") + c.partial).c_str()));
    }
}

// Each row breaks at a different step of the lookup: the node, the attribute, the index on a plain
// attribute, the index text, the missing attribute part, and the child of a compound.
TEST_F(PlugTest, TextThatNamesNoPlugSaysWhatIsMissing)
{
    create("dgScale", "a");
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"ghost.in", "No object matches name: 'ghost'."},
        {"a.ghost", "Node 'a' has no attribute 'ghost'."},
        {"a.in[2]", "'a.in' is not an array; it takes no index."},
        {"a.values[x]", "has an invalid index 'x'"},
        {"a", "'a' is not a plug name"},
        {"a.pair.nothing", "'a.pair' has no child attribute 'nothing'."},
    };
    for (const Case& c : cases) {
        // The plug and the error are new for every row, so the null check and the text search
        // cannot pass on leftovers.
        MPlug p;
        std::string error;
        EXPECT_FALSE(Scene::instance().resolvePlug(c.text, p, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        EXPECT_TRUE(p.isNull());
    }
}

TEST_F(PlugTest, ArraysAreSparseAndKeptInLogicalOrder)
{
    create("dgScale", "a");
    MPlug values = plug("a.values");
    ASSERT_TRUE(values.isArray());
    // Index 5 is set before index 0 so that the order of creation differs from the logical order.
    // Setting a missing element creates it, and the gap between them stays empty.
    values.elementByLogicalIndex(5).setValue(2.0);
    values.elementByLogicalIndex(0).setValue(1.0);
    EXPECT_EQ(values.numElements(), 2u);
    EXPECT_EQ(values.elementByPhysicalIndex(0).logicalIndex(), 0u);
    EXPECT_EQ(values.elementByPhysicalIndex(1).logicalIndex(), 5u);
    // The subscript takes a physical index: [1] is the second existing element, logical index 5,
    // which holds 2.0. Read as a logical index it would give the default 0.0.
    EXPECT_EQ(values[1].asDouble(), 2.0);
    // Reading a missing element gives the default and creates nothing.
    EXPECT_EQ(values.elementByLogicalIndex(3).asDouble(), 0.0);
    EXPECT_EQ(values.numElements(), 2u);
    MIntArray indices;
    EXPECT_EQ(values.getExistingArrayAttributeIndices(indices), 2u);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 5);
    MStatus status;
    // Physical indices run from 0 to numElements() - 1. With two elements, 2 is already out of
    // range and has to be reported through the status.
    values.elementByPhysicalIndex(2, &status);
    EXPECT_FALSE(status);
    // The sum covers the elements that exist, 1.0 + 2.0. The earlier read of index 3 adds nothing.
    EXPECT_EQ(number("a.sum"), 3.0);
}

TEST_F(PlugTest, ChildrenParentsAndAncestorIndices)
{
    create("dgScale", "a");
    const MPlug triple = plug("a.triple");
    ASSERT_EQ(triple.numChildren(), 3u);
    const MPlug second = triple.child(1);
    EXPECT_EQ(second.name(), MString("a.triple1"));
    EXPECT_TRUE(second.isChild());
    EXPECT_EQ(second.parent(), triple);
    MFnDependencyNode fn(plug("a.in").node());
    // The short and long names have to lead to equal plugs, not merely to plugs with the same
    // value.
    EXPECT_EQ(fn.findPlug("tr2", true), fn.findPlug("triple2", true));
    // The plug of an array attribute is the array plug; its elements lead back to it.
    MPlug element(fn.object(), ScaleNode::values);
    // Despite the variable's name, this is the array plug itself. Element 4 has not been set, yet
    // its plug still knows the array it belongs to.
    EXPECT_TRUE(element.isArray());
    EXPECT_EQ(element.elementByLogicalIndex(4).array(), element);
}

TEST_F(PlugTest, SettingADestinationFailsNamingTheConnection)
{
    create("dgScale", "a");
    create("dgScale", "b");
    std::string why;
    ASSERT_TRUE(graph::connect(plug("a.out"), plug("b.in"), false, &why)) << why;
    // The expected message is announced before the call that produces it.
    expectMessage("Cannot set 'b.in': 'b.in' is the destination of a connection from 'a.out'.");
    EXPECT_FALSE(plug("b.in").setValue(1.0));
    plug("a.in").setValue(4.0);
    // The refused 1.0 left no trace: 'b.in' follows its source, 4 * 2 = 8.
    EXPECT_EQ(number("b.in"), 8.0);
}

TEST_F(PlugTest, ValuesConvertBetweenNumberTypesAndRefuseOtherKinds)
{
    create("dgScale", "a");
    MPlug in = plug("a.in");
    ASSERT_TRUE(in.setValue(2.75));
    // Reading as an integer drops the fraction; rounding would give 3 for 2.75.
    EXPECT_EQ(in.asInt(), 2);
    EXPECT_EQ(in.asFloat(), 2.75f);
    EXPECT_TRUE(in.asBool());
    ASSERT_TRUE(in.setValue(3));
    EXPECT_EQ(in.asDouble(), 3.0);
    EXPECT_EQ(plug("a.nodeState").asShort(), 0);
    // An enum can be set by field name and read back as a number or as text. 'HasNoEffect' is
    // field 1, and the plug started at 0.
    ASSERT_TRUE(plug("a.nodeState").setValue(MString("HasNoEffect")));
    EXPECT_EQ(plug("a.nodeState").asInt(), 1);
    EXPECT_EQ(plug("a.nodeState").asString(), MString("HasNoEffect"));
    expectMessage("Cannot set 'a.triple' to a number");
    // A compound has no single number to hold, so the set is refused rather than spread over the
    // children.
    EXPECT_FALSE(plug("a.triple").setValue(1.0));
    expectMessage("'Sideways' is not a field of 'a.nodeState'");
    EXPECT_FALSE(plug("a.nodeState").setValue(MString("Sideways")));
}

} // namespace
} // namespace vnhost::testing
