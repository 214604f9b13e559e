// vnPoseDeformerEdit's undo when the deformed geometry changed outside the undo queue after the
// edit: points the edit never saw keep whatever they hold.
#include "command/undoQueue.h"
#include "tests/fixture/hostTestCase.h"

#include <string>
#include <utility>

namespace tolvane::test {
namespace {

class PoseDeformerEditUndo : public HostTestCase { };

TEST_F(PoseDeformerEditUndo, LeavesPointsBeyondTheRecordedCountAlone)
{
    eval("polyCylinder -n body -h 4 -sy 4; deformer -type vnPoseDeformer -n pose body;"
         "select -cl; joint -n driver; connectAttr driver.worldMatrix[0] pose.worldMatrix[0];"
         "duplicate -n sculpt body; move -r 0 1 0 sculpt.vtx[3]");
    eval("vnPoseDeformerEdit -geom sculpt -xform driver -pindex 0 pose");
    const std::string record = "pose.pose[0].poseXForm[0]";
    ASSERT_EQ(eval("getAttr " + record + ".poseXFormNumPts"), "102");
    ASSERT_EQ(eval("getAttr " + record + ".poseDelta[3].poseDeltaY"), "1");

    // The shape takes a 142-point mesh as input and a delta of a new point is set, neither on
    // the undo queue, so the edit is still the next thing undone.
    {
        vnhost::UndoQueue::Suspend outsideTheQueue;
        eval("polyCylinder -n bigger -h 4 -sy 6; connectAttr -f biggerShape.outMesh "
             "bodyShapeOrig.inMesh; setAttr "
            + record + ".poseDelta[120] 5 6 7");
    }
    ASSERT_EQ(eval("polyEvaluate -v body"), "142");
    ASSERT_EQ(eval("sets -q poseSet"), "body.vtx[*]") << "the whole mesh, new points included";

    eval("undo");
    EXPECT_EQ(eval("getAttr " + record + ".poseXFormNumPts"), "0");
    EXPECT_EQ(eval("getAttr " + record + ".poseXFormIdx"), "-1");
    EXPECT_EQ(eval("getAttr " + record + ".poseXFormStr"), "0");
    EXPECT_EQ(eval("getAttr " + record + ".poseDelta[3].poseDeltaY"), "0");
    const std::pair<const char*, const char*> kept[] = {{"X", "5"}, {"Y", "6"}, {"Z", "7"}};
    for (const auto& [axis, value] : kept)
        EXPECT_EQ(eval("getAttr " + record + ".poseDelta[120].poseDelta" + axis), value) << axis;
}

} // namespace
} // namespace tolvane::test
