// vnAnimManipulator's conversions called as the host calls them, on the containers the tool
// context made for a selection.
#include "manip/vnAnimManipulator.h"

#include "base/output.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "interaction/manipContainer.h"
#include "tests/fixture/hostTestCase.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericData.h>
#include <maya/MManipData.h>
#include <maya/MPxManipContainer.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Exercises the manipulator on two paths: through a container the host built for a real selection,
// and on an object constructed directly in the test. The fixture supplies the first path by
// walking the current tool's manipulators and keeping the containers. Its unpacking helper turns a
// conversion's result into three doubles, so the tests can compare numbers rather than data
// objects.
class AnimManipulatorTest : public HostTestCase {
protected:
    /// The current tool's containers, in the order it added them.
    std::vector<MPxManipContainer*> containers()
    {
        std::vector<MPxManipContainer*> found;
        MPxContext* context = vnhost::ContextRegistry::instance().current();
        // With no current tool the list is empty, so a caller has to check its size before
        // indexing.
        if (!context)
            return found;
        // Manipulators for which containerOf gives null are skipped; the rest keep their order.
        for (const MObject& object : vnhost::ContextAccess::manipulators(*context))
            if (MPxManipContainer* container = vnhost::manip::containerOf(object))
                found.push_back(container);
        return found;
    }

    static bool threeDoubles(const MManipData& data, double v[3])
    {
        MObject object = data.asMObject();
        MStatus status;
        MFnNumericData numeric(object, &status);
        // The type is tested before the values are read, so on data of another type v keeps what
        // the caller put there.
        return status && numeric.numericType() == MFnNumericData::k3Double
            && numeric.getData(v[0], v[1], v[2]);
    }
};

TEST_F(AnimManipulatorTest, AFollowerConversionIndexOfNoFollowerGivesZero)
{
    eval("string $ctx = `vnAnimManipulatorContext`; setToolTo $ctx;");
    eval("spaceLocator -n follower; move 2 0 0 follower; spaceLocator -n lead; move 1 0 0 lead;");
    eval("select -r follower lead;");
    const std::vector<MPxManipContainer*> found = containers();
    ASSERT_EQ(found.size(), 1u) << "group pivot mode: one container on the last selected";
    MPxManipContainer& container = *found[0];
    const std::vector<MPlug>& plugs = container.manipData().manipToPlug;
    // One follower (translate 0, rotate 1), then the lead's translate (2) and rotate (3).
    ASSERT_EQ(plugs.size(), 4u);
    EXPECT_EQ(plugs[0].name(), MString("follower.translate"));
    EXPECT_EQ(plugs[3].name(), MString("lead.rotate"));

    // Starting at -1 keeps untouched values apart from both results expected below, 2 and 0.
    double v[3] = {-1, -1, -1};
    ASSERT_TRUE(threeDoubles(container.manipToPlugConversion(0), v));
    EXPECT_NEAR(v[0], 2.0, 1e-12) << "the follower's own translate, nothing dragged";
    // The four plugs take indices 0 to 3, so 4 is the first index past the end and 1000 is far
    // beyond it.
    for (unsigned int unmatched : {4u, 5u, 1000u}) {
        SCOPED_TRACE(unmatched);
        double none[3] = {-1, -1, -1};
        ASSERT_TRUE(threeDoubles(container.manipToPlugConversion(unmatched), none));
        EXPECT_EQ(none[0], 0.0);
        EXPECT_EQ(none[1], 0.0);
        EXPECT_EQ(none[2], 0.0);
    }
}

TEST_F(AnimManipulatorTest, APlugOfOtherThanThreeChildrenReadsAsAZeroVectorWithAnError)
{
    eval("spaceLocator -n loc; setAttr loc.t 1 2 3; addAttr -ln pair -at double2 loc;"
         "addAttr -ln pairA -at double -p pair loc; addAttr -ln pairB -at double -p pair loc;"
         "setAttr loc.pair 4 5;");
    MFnDependencyNode loc(node("loc"));
    vnAnimManipulator container;
    const MVector t = container.vectorPlugValue(loc.findPlug("translate", false));
    EXPECT_EQ(t, MVector(1, 2, 3)) << "three children: their values";
    std::vector<std::string> errors;
    // The lambda holds errors by reference, so the observer has to be removed before that vector
    // goes out of scope.
    const int observer
        = vnhost::output::addObserver([&](vnhost::output::Kind kind, const std::string& text) {
              if (kind == vnhost::output::Kind::Error)
                  errors.push_back(text);
          });
    // One plug has two children and the other has none, so the count is tried both near three and
    // at zero.
    for (const char* name : {"pair", "translateX"}) {
        SCOPED_TRACE(name);
        errors.clear();
        const MPlug plug = loc.findPlug(name, false);
        const std::string message
            = "Expected 3 children for plug " + std::string(plug.name().asChar());
        expectError(message);
        EXPECT_EQ(container.vectorPlugValue(plug), MVector(0, 0, 0));
        // Comparing the whole list also fails on a repeated message or an additional error.
        EXPECT_EQ(errors, std::vector<std::string>{message});
    }
    vnhost::output::removeObserver(observer);
}

} // namespace
} // namespace tolvane::test
