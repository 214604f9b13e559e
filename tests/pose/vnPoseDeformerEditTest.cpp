// vnPoseDeformerEdit's undo and failures: points the edit never wrote keep whatever they hold,
// and a failed edit or redo leaves the pose records as it found them.
#include "base/output.h"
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

TEST_F(PoseDeformerEditUndo, RecordsEveryPointBothGeometriesHaveInAnySetOrder)
{
    // The set lists points 80 and 81, which the 62-point target lacks, before points 2 and 3.
    eval("polyCylinder -n body -h 4 -sy 4;"
         "deformer -type vnPoseDeformer -n pose body.vtx[80:81] body.vtx[2:3];"
         "select -cl; joint -n driver; connectAttr driver.worldMatrix[0] pose.worldMatrix[0];"
         "polyCylinder -n fewer -h 4 -sy 2; move -r 0 1 0 fewer.vtx[0:61]");
    expectWarning("Target and Deforming point counts do not match");
    eval("vnPoseDeformerEdit -geom fewer -xform driver -pindex 0 pose");
    const std::string deltas = "pose.pose[0].poseXForm[0].poseDelta";
    for (const char* point : {"2", "3"})
        EXPECT_EQ(eval("getAttr " + deltas + "[" + point + "].poseDeltaY"), "1") << point;
}

class PoseDeformerEditRecords : public HostTestCase {
protected:
    /// A 102-point cylinder with a pose deformer driven by two joints, a sculpted copy, and
    /// known values in both records of pose 0.
    void SetUp() override
    {
        HostTestCase::SetUp();
        eval("polyCylinder -n body -h 4 -sy 4; deformer -type vnPoseDeformer -n pose body;"
             "select -cl; joint -n j1; select -cl; joint -p 1 0 0 -n j2; rotate 0 0 30 j2;"
             "connectAttr j1.worldMatrix[0] pose.worldMatrix[0];"
             "connectAttr j2.worldMatrix[0] pose.worldMatrix[1];"
             "duplicate -n sculpt body; move -r 0 1 0 sculpt.vtx[0:101]");
        for (const std::string record : {kFirst, kSecond})
            eval("setAttr " + record + ".poseXFormStr 0.25; setAttr " + record
                + ".poseXFormIdx 4; setAttr " + record + ".poseXFormNumPts 9; setAttr " + record
                + ".poseDelta[3] 1 2 3; setAttr " + record + ".poseDelta[80] 7 7 7");
    }

    std::string state()
    {
        std::string text;
        for (const std::string record : {kFirst, kSecond}) {
            text += eval("getAttr " + record + ".poseXFormStr") + " "
                + eval("getAttr " + record + ".poseXFormIdx") + " "
                + eval("getAttr " + record + ".poseXFormNumPts") + "\n";
            for (int i = 0; i < 102; ++i)
                text += delta(record, i) + "\n";
        }
        return text;
    }

    /// "x y z" of one delta.
    std::string delta(const std::string& record, int point)
    {
        const std::string element = record + ".poseDelta[" + std::to_string(point) + "]";
        return eval("getAttr " + element + ".poseDeltaX") + " "
            + eval("getAttr " + element + ".poseDeltaY") + " "
            + eval("getAttr " + element + ".poseDeltaZ");
    }

    static constexpr const char* kFirst = "pose.pose[0].poseXForm[0]";
    static constexpr const char* kSecond = "pose.pose[0].poseXForm[1]";
    static constexpr const char* kEdit = "vnPoseDeformerEdit -geom sculpt -xform j1 -xform j2 "
                                         "-pindex 0 pose";
};

TEST_F(PoseDeformerEditRecords, UndoLeavesPointsTheTargetLackedAlone)
{
    // 62 points: deformed points 62 .. 101 are not recorded, so undo has nothing to put there.
    eval("polyCylinder -n fewer -h 4 -sy 2; move -r 0 1 0 fewer.vtx[0:61]");
    const std::string before = state();
    expectWarning("Target and Deforming point counts do not match");
    eval("vnPoseDeformerEdit -geom fewer -xform j1 -xform j2 -pindex 0 pose");
    ASSERT_EQ(delta(kFirst, 80), "7 7 7");
    ASSERT_NE(delta(kFirst, 3), "1 2 3");
    eval("undo");
    EXPECT_EQ(state(), before);
}

TEST_F(PoseDeformerEditRecords, FailedEditPutsBackWhatItWrote)
{
    // The second record's strength cannot be written, after the first record is.
    eval(std::string("setAttr -lock true ") + kSecond + ".poseXFormStr");
    const std::string before = state();
    expectError("Can't get XForm Str in XForm.");
    expectError("it is locked");
    const unsigned long errorsBefore = vnhost::output::errorCount();
    EXPECT_FALSE(run(kEdit));
    EXPECT_EQ(state(), before);
    // Putting back leaves the locked setting it never changed alone, so the failure is reported
    // once: the refused write and the command's error.
    EXPECT_EQ(vnhost::output::errorCount() - errorsBefore, 2u);
}

TEST_F(PoseDeformerEditRecords, FailedRedoLeavesUndoExact)
{
    const std::string original = state();
    eval(kEdit);
    const std::string edited = state();
    ASSERT_NE(edited, original);
    eval("undo");
    ASSERT_EQ(state(), original);

    // A redo that fails part way changes nothing; once it can run, undo still reaches the
    // values from before the edit, through repeated cycles.
    {
        vnhost::UndoQueue::Suspend outsideTheQueue;
        eval(std::string("setAttr -lock true ") + kSecond + ".poseXFormStr");
    }
    expectError("Can't get XForm Str in XForm.");
    expectError("it is locked");
    EXPECT_FALSE(run("redo"));
    EXPECT_EQ(state(), original);
    {
        vnhost::UndoQueue::Suspend outsideTheQueue;
        eval(std::string("setAttr -lock false ") + kSecond + ".poseXFormStr");
    }
    for (int cycle = 0; cycle < 2; ++cycle) {
        eval("redo");
        EXPECT_EQ(state(), edited) << "cycle " << cycle;
        eval("undo");
        EXPECT_EQ(state(), original) << "cycle " << cycle;
    }
}

} // namespace
} // namespace tolvane::test
