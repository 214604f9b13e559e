// Tests of MDGModifier's script commands: commandToExecute runs through the interpreter in order
// with the modifier's other edits and undoes with them; removeMultiInstance; no Python.
#include "commandTestFixture.h"

#include <maya/MAnimControl.h>
#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace vnhost::testing {
namespace {

using ModifierCommandTest = CommandTest;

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
    const MObject a = nodeNamed("a");
    modifier.newPlugValueDouble(MFnDependencyNode(a).findPlug("translateX", true), 2.0);
    // The command sees the value set before it.
    modifier.commandToExecute("createNode transform -n b; setAttr b.ty `getAttr a.tx`");
    modifier.renameNode(a, "renamedA");
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(ok("getAttr b.ty").asFloat(), 2.0);
    EXPECT_TRUE(ok("objExists renamedA").asInt());
    EXPECT_EQ(UndoQueue::instance().undoCount(), 1u)
        << "the text's commands belong to the modifier";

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
    modifier.commandToExecute("createNode transform -n made; setAttr nothing.tx 1");
    EXPECT_FALSE(modifier.doIt());
    EXPECT_FALSE(ok("objExists made").asInt());
    EXPECT_NE(joined(takeErrors()).find("nothing"), std::string::npos);
}

TEST_F(ModifierCommandTest, RemoveMultiInstanceAndPythonCommands)
{
    ok("createNode transform -n t; addAttr -ln values -at double -m t");
    ok("setAttr t.values[0] 1; setAttr t.values[3] 4");
    MDGModifier modifier;
    const MPlug element
        = MFnDependencyNode(nodeNamed("t")).findPlug("values", true).elementByLogicalIndex(3);
    ASSERT_TRUE(modifier.removeMultiInstance(element, true));
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(ok("getAttr -size t.values").asInt(), 1);
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_EQ(ok("getAttr t.values[3]").asFloat(), 4.0);

    EXPECT_FALSE(modifier.removeMultiInstance(
        MFnDependencyNode(nodeNamed("t")).findPlug("translateX", true), false));
    EXPECT_FALSE(modifier.pythonCommandToExecute("print('hi')"));
    const std::vector<std::string> shown = takeErrors();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("translateX"), std::string::npos);
    EXPECT_NE(shown[1].find("Python"), std::string::npos);
}

} // namespace
} // namespace vnhost::testing

namespace vnhost::testing {
namespace {

TEST_F(ModifierCommandTest, GlobalHelpersPlugInsCall)
{
    const std::string file
        = ::testing::TempDir() + "/modifierCommandTest_" + std::to_string(::getpid()) + ".mel";
    {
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
    EXPECT_NEAR(z, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(w, std::sqrt(0.5), 1e-9);
}

} // namespace
} // namespace vnhost::testing
