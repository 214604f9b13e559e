// Tests of the component object and its function sets.
#include "geometry/component.h"

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnhost::geometry {
namespace {

using Strings = std::vector<std::string>;

// Reads the elements through the public function set, not the Component behind it. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; a failed
// read is recorded and the test goes on.
std::vector<int> elementsOf(const MObject& object)
{
    MFnSingleIndexedComponent fn(object);
    MIntArray elements;
    EXPECT_TRUE(fn.getElements(elements));
    return elements.items();
}

TEST(ComponentTest, SuffixesParseAndPrintBack)
{
    struct Case {
        std::string text;
        std::vector<int> elements;
        Strings printed;
    };
    // A range of one, [5:5], prints back as the single index. [*] has no listed elements and is
    // told apart by isComplete.
    const Case cases[] = {
        {"vtx[3]", {3}, {"vtx[3]"}},
        {"vtx[0:3]", {0, 1, 2, 3}, {"vtx[0:3]"}},
        {"vtx[5:5]", {5}, {"vtx[5]"}},
        {"vtx[*]", {}, {"vtx[*]"}},
    };
    for (const Case& c : cases) {
        // The 8 is the number of components the shape has, so indices 0 to 7 are accepted.
        const std::optional<MObject> parsed = Component::parseSuffix(c.text, 8);
        ASSERT_TRUE(parsed) << c.text;
        const Component* component = Component::from(*parsed);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->componentType(), MFn::kMeshVertComponent);
        EXPECT_EQ(component->elements(), c.elements) << c.text;
        EXPECT_EQ(component->suffixStrings(), c.printed) << c.text;
        EXPECT_EQ(component->isComplete(), c.text == "vtx[*]");
    }
}

// Each text breaks the form in its own way: reversed, negative, empty, not a number, unclosed, or
// a number too large for a 32-bit int. An edge suffix is refused too, as this parser is called
// here for vertices.
TEST(ComponentTest, MalformedSuffixesAreRefused)
{
    for (const char* text : {"vtx[3:1]", "vtx[-1]", "vtx[]", "vtx[a]", "vtx[1:]", "vtx[1", "vtx3",
             "e[1]", "vtx[1:2:3]", "vtx[99999999999]", "[1]"})
        EXPECT_FALSE(Component::parseSuffix(text, 8)) << text;
}

TEST(ComponentTest, ARangeBeyondTheShapesComponentsIsRefusedWithItsReason)
{
    std::string why;
    EXPECT_FALSE(Component::parseSuffix("vtx[0:999999999]", 8, &why));
    EXPECT_EQ(why, "'vtx[0:999999999]' lies beyond the 8 components of the shape");
    // The limit is exclusive: with 8 components index 8 is refused and 7 is the last one taken.
    EXPECT_FALSE(Component::parseSuffix("vtx[8]", 8));
    EXPECT_TRUE(Component::parseSuffix("vtx[7]", 8));
    // isSuffix judges the form without knowing a component count, so a huge range passes while a
    // reversed one does not.
    EXPECT_TRUE(Component::isSuffix("vtx[0:999999999]"));
    EXPECT_FALSE(Component::isSuffix("vtx[3:1]"));
}

TEST(ComponentTest, ElementsKeepAddedOrderWithoutDuplicatesAndPrintAsRuns)
{
    MFnSingleIndexedComponent fn;
    MStatus status;
    const MObject object = fn.create(MFn::kMeshVertComponent, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(fn.isEmpty());
    MIntArray added;
    // The second 2 is dropped, which leaves five elements in the order 7, 2, 3, 4, 9. Runs are
    // formed along that order, so 2, 3, 4 print as one range between two single indices.
    for (int i : {7, 2, 3, 4, 2, 9})
        added.append(i);
    EXPECT_TRUE(fn.addElements(added));
    EXPECT_EQ(elementsOf(object), (std::vector<int>{7, 2, 3, 4, 9}));
    EXPECT_EQ(fn.elementCount(), 5);
    // element takes a position in the list, not a vertex index; elementMax gives the largest index
    // held.
    EXPECT_EQ(fn.element(1), 2);
    EXPECT_EQ(fn.elementMax(), 9);
    EXPECT_EQ(Component::from(object)->suffixStrings(), (Strings{"vtx[7]", "vtx[2:4]", "vtx[9]"}));

    // A negative index refuses the whole array.
    MIntArray bad;
    bad.append(11);
    bad.append(-1);
    EXPECT_FALSE(fn.addElements(bad));
    EXPECT_FALSE(fn.addElement(-4));
    // Still five: the valid 11 that came before the -1 was not kept either.
    EXPECT_EQ(fn.elementCount(), 5);
    fn.element(5, &status);
    EXPECT_FALSE(status) << "past the end";
}

TEST(ComponentTest, CompleteComponentsStandForEveryElement)
{
    MFnSingleIndexedComponent fn;
    const MObject object = fn.create(MFn::kMeshVertComponent);
    // This listed element gives way to the complete data set next: the component then reads as 0
    // to 3.
    fn.addElement(3);
    EXPECT_TRUE(fn.setCompleteData(4));
    EXPECT_TRUE(fn.isComplete());
    int count = -1;
    EXPECT_TRUE(fn.getCompleteData(count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(elementsOf(object), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(fn.elementMax(), 3);

    Component* component = Component::from(object);
    // indicesWithin cuts the component to the indices below the given count, here 0 and 1 of the
    // four.
    EXPECT_EQ(component->indicesWithin(2), (std::vector<int>{0, 1}));
    // Taking one element out of a complete component turns it into a listed one with the rest, 0,
    // 2 and 3.
    component->removeElement(1);
    EXPECT_FALSE(component->isComplete());
    EXPECT_EQ(component->elements(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(component->indicesWithin(3), (std::vector<int>{0, 2}));

    // Complete of an unknown count covers whatever geometry it meets.
    EXPECT_TRUE(fn.setComplete(true));
    EXPECT_FALSE(fn.isEmpty());
    EXPECT_EQ(component->indicesWithin(3), (std::vector<int>{0, 1, 2}));
    // Clearing the flag leaves an empty component; the earlier list of 0, 2 and 3 does not return.
    EXPECT_TRUE(fn.setComplete(false));
    EXPECT_TRUE(fn.isEmpty());
}

TEST(ComponentTest, WeightsDefaultToOneAndFollowTheirElements)
{
    MFnSingleIndexedComponent fn;
    MObject object = fn.create(MFn::kMeshVertComponent);
    for (int i : {4, 5, 6})
        fn.addElement(i);
    EXPECT_FALSE(fn.hasWeights());
    EXPECT_EQ(fn.weight(2).influence(), 1.0f);
    // Weights are addressed by position: position 1 is element 5, and position 3 is past the three
    // elements.
    EXPECT_TRUE(fn.setWeight(1, MWeight(0.25f)));
    EXPECT_FALSE(fn.setWeight(3, MWeight(0.5f)));
    EXPECT_TRUE(fn.hasWeights());
    // removeElement takes the element, not its position. With 4 gone, element 5 slides from
    // position 1 to 0.
    Component::from(object)->removeElement(4);
    EXPECT_EQ(fn.weight(0).influence(), 0.25f) << "element 5's weight moved with it";

    MObject copy = Component::copy(object);
    EXPECT_TRUE(fn.isEqual(copy));
    MFnSingleIndexedComponent(copy).addElement(8);
    EXPECT_FALSE(fn.isEqual(copy));
    EXPECT_EQ(fn.elementCount(), 2) << "a copy is independent";
}

TEST(ComponentTest, FunctionSetsRefuseOtherObjects)
{
    MStatus status;
    MFnSingleIndexedComponent fn(MObject(), &status);
    EXPECT_FALSE(status);
    // With no component attached there is nothing to add to, so the call fails.
    EXPECT_FALSE(fn.addElement(1));
    fn.create(MFn::kMesh, &status);
    EXPECT_FALSE(status) << "only mesh vertices are single-indexed here";
}

} // namespace
} // namespace vnhost::geometry
