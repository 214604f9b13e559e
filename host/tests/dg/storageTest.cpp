// Node storage: values at their defaults read from the type's shared slots until a node makes its
// own, made slots that stay where they are, and defaults changed while nodes exist.
#include "dg/evaluation.h"
#include "dg/node.h"
#include "dgTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>

namespace vnhost::testing {
namespace {

using StorageTest = DgTest;

int indexOf(const MObject& attribute)
{
    return Attribute::from(attribute)->index();
}

TEST_F(StorageTest, ReadingDefaultsMakesNoSlotAndComputedValuesStartDirty)
{
    MObject object = create("dgScale", "s1");
    Node* node = Node::from(object);
    MPlug factor(object, ScaleNode::factor);
    MPlug triple(object, ScaleNode::triple);
    MPlug values(object, ScaleNode::values);
    EXPECT_DOUBLE_EQ(factor.asDouble(), 2.0);
    EXPECT_DOUBLE_EQ(triple.child(1).asDouble(), 0.0);
    EXPECT_EQ(values.numElements(), 0u);
    EXPECT_EQ(node->findSlot(indexOf(ScaleNode::factor)), nullptr);
    EXPECT_EQ(node->findSlot(indexOf(ScaleNode::triple)), nullptr);
    EXPECT_EQ(node->findSlot(indexOf(ScaleNode::values)), nullptr);
    // Never made, yet dirty as a computed value starts: the first read computes it.
    EXPECT_FALSE(Evaluation::isClean(PlugAccess::address(MPlug(object, ScaleNode::out)), nullptr));
    EXPECT_TRUE(MPlug(object, ScaleNode::in).setValue(1.5));
    EXPECT_DOUBLE_EQ(number("s1.out"), 3.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 1);
    EXPECT_DOUBLE_EQ(number("s1.out"), 3.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 1);
    ASSERT_NE(node->findSlot(indexOf(ScaleNode::in)), nullptr);
    // What the value is does not depend on whether the slot was made by a read or a write.
    EXPECT_DOUBLE_EQ(node->slot(indexOf(ScaleNode::ignored)).asDouble(), 7.0);
    EXPECT_DOUBLE_EQ(MPlug(object, ScaleNode::ignored).asDouble(), 7.0);
}

TEST_F(StorageTest, MadeSlotsKeepTheirAddressesAndRemovedAttributesTheirNeighboursValues)
{
    MObject object = create("dgScale", "s1");
    Node* node = Node::from(object);
    ASSERT_TRUE(MPlug(object, ScaleNode::in).setValue(4.0));
    const Slot* in = node->findSlot(indexOf(ScaleNode::in));
    ASSERT_NE(in, nullptr);
    for (size_t i = 0; i < node->attributeCount(); ++i)
        node->slot(static_cast<int>(i));
    EXPECT_EQ(node->findSlot(indexOf(ScaleNode::in)), in);
    EXPECT_DOUBLE_EQ(in->asDouble(), 4.0);

    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln first -at double -dv 1 s1"));
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln second -at double -dv 2 s1"));
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln third -at double -dv 3 s1"));
    ASSERT_TRUE(MGlobal::executeCommand("setAttr s1.third 30"));
    EXPECT_EQ(node->findSlot(indexOf(ScaleNode::in)), in);
    MFnDependencyNode fn(object);
    ASSERT_TRUE(fn.removeAttribute(fn.attribute("first")));
    EXPECT_DOUBLE_EQ(number("s1.second"), 2.0);
    EXPECT_DOUBLE_EQ(number("s1.third"), 30.0);
    EXPECT_DOUBLE_EQ(number("s1.in"), 4.0);
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln fourth -at double -dv 4 s1"));
    EXPECT_DOUBLE_EQ(number("s1.fourth"), 4.0);
    EXPECT_DOUBLE_EQ(number("s1.third"), 30.0);
}

TEST_F(StorageTest, ADefaultChangedWhileNodesExistLeavesThemTheValueTheyStartedWith)
{
    MObject before = create("dgScale", "before");
    MFnNumericAttribute fn(ScaleNode::factor);
    ASSERT_TRUE(fn.setDefault(5.0));
    MObject after = create("dgScale", "after");
    ASSERT_TRUE(fn.setDefault(2.0));
    EXPECT_DOUBLE_EQ(number("before.factor"), 2.0);
    EXPECT_DOUBLE_EQ(number("after.factor"), 5.0);
    EXPECT_EQ(Node::from(before)->findSlot(indexOf(ScaleNode::factor)), nullptr);
    // The value a node started with is what it keeps once it makes its slot.
    ASSERT_TRUE(MPlug(after, ScaleNode::in).setValue(1.0));
    EXPECT_DOUBLE_EQ(number("after.out"), 5.0);
    EXPECT_DOUBLE_EQ(number("after.factor"), 5.0);
    // A new node starts from the default as it is now.
    create("dgScale", "now");
    EXPECT_DOUBLE_EQ(number("now.factor"), 2.0);
}

} // namespace
} // namespace vnhost::testing
