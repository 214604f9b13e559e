// Node storage: values at their defaults read from the type's shared slots until a node makes its
// own, made slots that stay where they are, and defaults changed while nodes exist.
#include "dg/evaluation.h"
#include "dg/node.h"
#include "dgTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>

#include <algorithm>
#include <memory>
#include <vector>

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

TEST_F(StorageTest, ArrayElementsKeepTheirPlacesWhileOthersComeAndGo)
{
    MObject object = create("dgScale", "s1");
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln rec -at compound -nc 2 -m s1"));
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln ra -at double -dv 1 -p rec s1"));
    ASSERT_TRUE(MGlobal::executeCommand("addAttr -ln rb -at double -dv 2 -p rec s1"));
    MPlug values(object, ScaleNode::values);
    MFnDependencyNode fn(object);
    MPlug records = fn.findPlug("rec", true);
    // Even indices in order, then odd ones from the top down: elements made at the end and
    // between others, across several of the array's blocks.
    for (unsigned int i = 0; i < 3000; i += 2)
        ASSERT_TRUE(values.elementByLogicalIndex(i).setValue(static_cast<double>(i)));
    for (unsigned int i = 2999; i < 3000; i -= 2)
        ASSERT_TRUE(values.elementByLogicalIndex(i).setValue(static_cast<double>(i)));
    ASSERT_TRUE(records.elementByLogicalIndex(7).child(1).setValue(70.0));
    Node* node = Node::from(object);
    const ElementArray& elements = *node->slot(indexOf(ScaleNode::values)).elements;
    const Element* first = elements.find(0);
    const Element* middle = elements.find(1001);
    const Slot* child = &node->slot(indexOf(records.attribute())).elements->find(7)->slots[1];

    for (unsigned int i = 3000; i < 6000; ++i)
        ASSERT_TRUE(values.elementByLogicalIndex(i).setValue(static_cast<double>(i)));
    ASSERT_TRUE(MGlobal::executeCommand("removeMultiInstance s1.v[1000]", false, true));
    ASSERT_TRUE(MGlobal::executeCommand("removeMultiInstance s1.v[1002]", false, true));
    for (unsigned int i = 0; i < 8; ++i)
        ASSERT_TRUE(records.elementByLogicalIndex(i).child(0).setValue(static_cast<double>(i)));
    EXPECT_EQ(elements.find(0), first);
    EXPECT_EQ(elements.find(1001), middle);
    EXPECT_EQ(&node->slot(indexOf(records.attribute())).elements->find(7)->slots[1], child);
    EXPECT_DOUBLE_EQ(number("s1.rec[7].rb"), 70.0);
    EXPECT_DOUBLE_EQ(number("s1.rec[6].rb"), 2.0);

    // Elements stay in logical order with their values; a removed one comes back with the
    // default value when made again, and with its own through undo.
    ASSERT_EQ(values.numElements(), 5998u);
    bool ordered = true;
    for (unsigned int p = 0; p < values.numElements(); ++p) {
        const unsigned int logical = values.elementByPhysicalIndex(p).logicalIndex();
        const unsigned int expected = p < 1000 ? p : (p < 1001 ? 1001 : p + 2);
        ordered = ordered && logical == expected
            && values.elementByPhysicalIndex(p).asDouble() == static_cast<double>(logical);
    }
    EXPECT_TRUE(ordered);
    ASSERT_TRUE(MGlobal::executeCommand("setAttr s1.v[1000] -1", false, true));
    EXPECT_DOUBLE_EQ(number("s1.v[1000]"), -1.0);
    ASSERT_TRUE(MGlobal::executeCommand("undo"));
    ASSERT_TRUE(MGlobal::executeCommand("undo"));
    EXPECT_DOUBLE_EQ(number("s1.v[1002]"), 1002.0);
    EXPECT_FALSE(elements.find(1000));
    ASSERT_TRUE(values.elementByLogicalIndex(1000).setValue(0.5));
    EXPECT_DOUBLE_EQ(number("s1.v[1000]"), 0.5);
    EXPECT_EQ(values.numElements(), 6000u);

    // A copy holds its own elements, in the same order and with the same values.
    Slot copy(node->slot(indexOf(records.attribute())));
    ASSERT_EQ(copy.elements->items.size(), 8u);
    for (unsigned int i = 0; i < 8; ++i) {
        const Element* e = copy.elements->items[i];
        EXPECT_EQ(e->logical, i);
        EXPECT_NE(e, node->slot(indexOf(records.attribute())).elements->items[i]);
        ASSERT_EQ(e->slots.size(), 2u);
        EXPECT_DOUBLE_EQ(e->slots[0].asDouble(), static_cast<double>(i));
        EXPECT_DOUBLE_EQ(e->slots[1].asDouble(), i == 7 ? 70.0 : 2.0);
    }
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

// Recorded dirty regions hold the addresses of slot states: a state stays where it is for the
// life of its slot, whatever is moved into the slot, and goes with the slot when it is moved.
TEST_F(StorageTest, ASlotStateStaysPutAndCopiesGetTheirOwn)
{
    auto original = std::make_unique<Slot>();
    original->state().dirty = 0x3;
    original->state().evaluating = 0x1;
    original->state().mark = 42;
    const SlotState* kept = &original->state();

    const Slot copy(*original);
    EXPECT_NE(&copy.state(), kept);
    EXPECT_EQ(copy.dirty(), 0x3);
    EXPECT_EQ(copy.state().evaluating, 0); // nothing is being evaluated in a copy
    EXPECT_EQ(copy.state().mark, 0u);

    Slot moved(std::move(*original));
    original.reset();
    EXPECT_EQ(&moved.state(), kept);
    EXPECT_EQ(moved.dirty(), 0x3);
    EXPECT_EQ(moved.state().evaluating, 0x1);

    Slot target;
    const SlotState* own = &target.state();
    target = Slot(copy);
    EXPECT_EQ(&target.state(), own);
    EXPECT_EQ(target.dirty(), 0x3);
    target = std::move(moved);
    EXPECT_EQ(&target.state(), own);
    EXPECT_EQ(target.state().evaluating, 0x1);
    EXPECT_EQ(target.state().mark, 42u);

    // Elements of a growing array keep their states through the moves of their vector.
    std::vector<Slot> slots(1);
    slots[0].state().dirty = Slot::kAllDirty;
    const SlotState* first = &slots[0].state();
    slots.resize(64);
    EXPECT_EQ(&slots[0].state(), first);
    EXPECT_EQ(slots[0].dirty(), Slot::kAllDirty);
    EXPECT_EQ(slots[63].dirty(), 0);
}

// States given back are handed out again lowest first, wherever they lie in the plane: scattered
// over several chunks, in a run, and with whole chunks between them that have none free.
TEST_F(StorageTest, GivenBackStatesComeBackLowestFirst)
{
    // Taking more states than can be free now leaves none free but the ones given back below.
    std::vector<unsigned int> taken(300000);
    for (unsigned int& number : taken)
        number = detail::takeState();
    std::vector<unsigned int> given;
    for (size_t i = 0; i < taken.size(); i += 997)
        given.push_back(taken[i]);
    for (size_t i = 250000; i < 250200; ++i)
        given.push_back(taken[i]);
    for (unsigned int number : given)
        detail::giveState(number);
    std::sort(given.begin(), given.end());
    given.erase(std::unique(given.begin(), given.end()), given.end());

    std::vector<unsigned int> again;
    for (size_t i = 0; i < given.size(); ++i)
        again.push_back(detail::takeState());
    EXPECT_EQ(again, given);
    const unsigned int fresh = detail::takeState();
    EXPECT_GT(fresh, *std::max_element(taken.begin(), taken.end()));

    detail::giveState(fresh);
    for (unsigned int number : taken)
        detail::giveState(number);
}

} // namespace
} // namespace vnhost::testing
