// Tests of MDGModifier's script commands: commandToExecute runs through the interpreter in order
// with the modifier's other edits and undoes with them; removeMultiInstance; no Python.
#include "commandTestFixture.h"

#include <maya/MAnimControl.h>
#include <maya/MDGMessage.h>
#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace vnhost::testing {
namespace {

using ModifierCommandTest = CommandTest;

// Looks the node up through a selection list, as plug-in code does. A name that is not found
// leaves the returned MObject null, so callers should pass a name they know exists.
MObject nodeNamed(const char* name)
{
    MSelectionList list;
    MObject node;
    if (list.add(name))
        list.getDependNode(0, node);
    return node;
}

TEST_F(ModifierCommandTest, CommandsRunInOrderWithTheOtherEditsAndUndoWithThem)
{
    ok("createNode transform -n a");
    MDGModifier modifier;
    // The MObject is fetched before anything is queued. The handle stays with the node through the
    // rename, while the command text below finds the node by its name "a".
    const MObject a = nodeNamed("a");
    modifier.newPlugValueDouble(MFnDependencyNode(a).findPlug("translateX", true), 2.0);
    // The command sees the value set before it.
    modifier.commandToExecute("createNode transform -n b; setAttr b.ty `getAttr a.tx`");
    modifier.renameNode(a, "renamedA");
    // Nothing queued above has changed the scene until this call, which applies the edits in the
    // order they were added. The rename comes last because the text still reads `a.tx`.
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(ok("getAttr b.ty").asFloat(), 2.0);
    EXPECT_TRUE(ok("objExists renamedA").asInt());
    EXPECT_EQ(UndoQueue::instance().undoCount(), 1u)
        << "the text's commands belong to the modifier";

    // A single undo takes back the rename, the commands of the text and the plug value together: b
    // is gone, the old name returns and a.tx is 0 again.
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_FALSE(ok("objExists b").asInt());
    EXPECT_TRUE(ok("objExists a").asInt());
    EXPECT_EQ(ok("getAttr a.tx").asFloat(), 0.0);

    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(ok("getAttr b.ty").asFloat(), 2.0);
    EXPECT_EQ(ok("ls -type transform b").asStringArray().size(), 1u) << "redone, not run again";
}

TEST_F(ModifierCommandTest, AFailingTextFailsDoItAndLeavesNothing)
{
    MDGModifier modifier;
    // The first statement succeeds and the second names a node that does not exist. This shows
    // that a failure halfway also removes what the text had already made.
    modifier.commandToExecute("createNode transform -n made; setAttr nothing.tx 1");
    EXPECT_FALSE(modifier.doIt());
    EXPECT_FALSE(ok("objExists made").asInt());
    EXPECT_NE(joined(takeErrors()).find("nothing"), std::string::npos);
}

TEST_F(ModifierCommandTest, RemoveMultiInstanceAndPythonCommands)
{
    // The attribute is a multi with only the logical indices 0 and 3 set, so it holds two elements
    // and not four.
    ok("createNode transform -n t; addAttr -ln values -at double -m t");
    ok("setAttr t.values[0] 1; setAttr t.values[3] 4");
    MDGModifier modifier;
    // The index is logical. The element at 3 is the second existing one, so a lookup by physical
    // index 3 would not find it.
    const MPlug element
        = MFnDependencyNode(nodeNamed("t")).findPlug("values", true).elementByLogicalIndex(3);
    ASSERT_TRUE(modifier.removeMultiInstance(element, true));
    ASSERT_TRUE(modifier.doIt());
    // -size counts existing elements: two before the removal and one after it. The undo has to
    // bring back the element's value 4 as well as its place.
    EXPECT_EQ(ok("getAttr -size t.values").asInt(), 1);
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_EQ(ok("getAttr t.values[3]").asFloat(), 4.0);

    // translateX is not an element of a multi, so the request is refused when it is made, without
    // waiting for doIt. The Python request is refused in the same way, and the two errors are
    // checked in call order.
    EXPECT_FALSE(modifier.removeMultiInstance(
        MFnDependencyNode(nodeNamed("t")).findPlug("translateX", true), false));
    EXPECT_FALSE(modifier.pythonCommandToExecute("print('hi')"));
    const std::vector<std::string> shown = takeErrors();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("translateX"), std::string::npos);
    EXPECT_NE(shown[1].find("Python"), std::string::npos);

    // MGlobal's Python entry points fail the same way and run nothing.
    MStatus status;
    // Starts at a value no call here would give, so the check below shows that a failed call
    // leaves the caller's variable alone.
    int number = 7;
    EXPECT_FALSE(MGlobal::executePythonCommand("x = 1"));
    EXPECT_FALSE(MGlobal::executePythonCommand("1 + 1", number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(MGlobal::executePythonCommandStringResult("'a'", false, false, &status), MString());
    EXPECT_FALSE(status);
    EXPECT_FALSE(MGlobal::executePythonCommandOnIdle("x = 2"));
    const std::vector<std::string> python = takeErrors();
    // One error for each of the four Python calls: the two plain ones, the string result and the
    // idle one.
    ASSERT_EQ(python.size(), 4u);
    for (const std::string& line : python)
        EXPECT_NE(line.find("Python is not available"), std::string::npos) << line;
    EXPECT_STREQ(MDGModifier::className(), "MDGModifier");
}

// The client data is the vector given at registration. It must outlive the callback, so the test
// removes the callback while the vector is still in scope.
void recordTime(MTime& time, void* clientData)
{
    static_cast<std::vector<double>*>(clientData)->push_back(time.value());
}

TEST_F(ModifierCommandTest, AnimControlPlaysByItsStepBothWaysAndKeepsItsSettings)
{
    ok("playbackOptions -min 1 -max 6");
    ASSERT_TRUE(MAnimControl::setPlaybackBy(2.0));
    std::vector<double> times;
    const MCallbackId id = MDGMessage::addTimeChangeCallback(recordTime, &times);
    ASSERT_TRUE(MAnimControl::playForward());
    // From 1 in steps of 2 the times are 1, 3 and 5; the next would be 7, past the maximum of 6.
    // The times are complete as soon as playForward returns.
    EXPECT_EQ(times, (std::vector<double>{1, 3, 5}));
    times.clear();
    ASSERT_TRUE(MAnimControl::playBackward());
    // Backward play starts at the maximum and steps down: 6, 4, 2. It stops there because 0 lies
    // below the minimum of 1.
    EXPECT_EQ(times, (std::vector<double>{6, 4, 2}));
    EXPECT_FALSE(MAnimControl::isPlaying());
    MMessage::removeCallback(id);
    // The step is a global setting that the fixture does not reset. The last test in this file
    // expects to find 1.0, so the step is put back here; the view mode and auto key below are
    // restored for the same reason.
    MAnimControl::setPlaybackBy(1.0);

    EXPECT_FALSE(MAnimControl::isScrubbing());
    EXPECT_EQ(MAnimControl::playbackSpeed(), 1.0);
    EXPECT_TRUE(MAnimControl::isValid());
    EXPECT_EQ(MAnimControl::viewMode(), MAnimControl::kPlaybackViewAll);
    ASSERT_TRUE(MAnimControl::setViewMode(MAnimControl::kPlaybackViewActive));
    EXPECT_EQ(MAnimControl::viewMode(), MAnimControl::kPlaybackViewActive);
    MAnimControl::setViewMode(MAnimControl::kPlaybackViewAll);
    EXPECT_FALSE(MAnimControl::autoKeyMode());
    ASSERT_TRUE(MAnimControl::setAutoKeyMode(true));
    EXPECT_TRUE(MAnimControl::autoKeyMode());
    MAnimControl::setAutoKeyMode(false);

    // The global in-tangent type is keyTangent's -g -itt.
    const std::string previous = ok("keyTangent -q -g -itt").asString();
    ASSERT_TRUE(MAnimControl::setGlobalInTangentType(MFnAnimCurve::kTangentLinear));
    EXPECT_EQ(MAnimControl::globalInTangentType(), MFnAnimCurve::kTangentLinear);
    EXPECT_EQ(ok("keyTangent -q -g -itt").asString(), "linear");
    // kTangentGlobal means "use the global type", so it cannot be the global type itself. The call
    // is refused with one error.
    EXPECT_FALSE(MAnimControl::setGlobalInTangentType(MFnAnimCurve::kTangentGlobal));
    EXPECT_EQ(takeErrors().size(), 1u);
    ok("keyTangent -g -itt " + previous);
}

} // namespace
} // namespace vnhost::testing

namespace vnhost::testing {
namespace {

TEST_F(ModifierCommandTest, GlobalHelpersPlugInsCall)
{
    // The process id keeps test processes that run at the same time from writing to the same file.
    const std::string file
        = ::testing::TempDir() + "/modifierCommandTest_" + std::to_string(::getpid()) + ".mel";
    {
        // The stream lives in its own block so that it is closed, and its text written out, before
        // sourceFile reads the file.
        std::ofstream out(file);
        out << "createNode transform -n sourced;\n";
    }
    EXPECT_TRUE(MGlobal::sourceFile(MString(file)));
    EXPECT_TRUE(ok("objExists sourced").asInt());
    EXPECT_FALSE(MGlobal::sourceFile("/no/such/file.mel"));
    takeErrors();
    std::remove(file.c_str());

    EXPECT_TRUE(MGlobal::viewFrame(12.0));
    EXPECT_EQ(ok("currentTime -q").asFloat(), 12.0);

    EXPECT_EQ(MAnimControl::playbackBy(), 1.0);
    EXPECT_TRUE(MAnimControl::setPlaybackBy(2.0));
    EXPECT_EQ(MAnimControl::playbackBy(), 2.0);
    // A step of 0 would never move playback forward, so it is refused.
    EXPECT_FALSE(MAnimControl::setPlaybackBy(0.0));
    takeErrors();
    MAnimControl::setPlaybackBy(1.0);

    ok("setAttr sourced.rotateZ 90");
    MSelectionList list;
    list.add("sourced");
    MDagPath path;
    list.getDagPath(0, path);
    double x, y, z, w;
    ASSERT_TRUE(MFnTransform(path).getRotationQuaternion(x, y, z, w));
    // A turn of 90 degrees about z has the half angle 45, so z = sin 45 and w = cos 45, and both
    // are the square root of 0.5.
    EXPECT_NEAR(z, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(w, std::sqrt(0.5), 1e-9);
}

} // namespace
} // namespace vnhost::testing
