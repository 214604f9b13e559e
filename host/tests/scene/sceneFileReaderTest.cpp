// Tests of opening scene files: the current-node rule, hand-written files, reports with line
// numbers, unknown types and plug-ins, files that apply nothing, and what a file may not do.
#include "dg/graph.h"
#include "scene/sceneFile.h"
#include "scene/sceneFileUnknownNode.h"
#include "sceneFileTestFixture.h"

#include <maya/MDGMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>

#include <unistd.h>

namespace vnhost::testing {
namespace {

using SceneFileReaderTest = SceneFileTest;

// Takes the fixture because it runs getAttr through ok, so a number comes back in the unit the
// command reports: a joint orient written as 90 in a degree file is expected back as 90.
double number(SceneFileTest& test, const std::string& plug)
{
    return test.ok("getAttr " + plug).asFloat();
}

TEST_F(SceneFileReaderTest, HandWrittenFileOpens)
{
    const std::string file = path("hand.ma");
    // A plug that starts with a dot belongs to the node named by the last createNode or select
    // -ne. So ".jo" lands on j1, ".rx" on other, and ".o" on time1, which the file selects and
    // does not create.
    writeText(file, R"(//Maya ASCII 2020 scene
requires maya "2020";
currentUnit -l centimeter -a degree -t film;
createNode transform -s -n "ball";
	addAttr -ci true -sn "bnc" -ln "bounce" -at "double";
	setAttr ".t" -type "double3" 1 2 3 ;
	setAttr -k on ".bounce" 0.5;
createNode joint -n "j1" -p "ball";
	setAttr ".jo" -type "double3" 0 90 0;
	setAttr -s 2 ".tx";
createNode transform -n "other";
	setAttr ".rx" 90;
select -ne :time1;
	setAttr ".o" 5;
connectAttr "ball.bounce" "j1.tx";
)");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(number(*this, "ball.ty"), 2.0);
    EXPECT_EQ(number(*this, "ball.bounce"), 0.5);
    // The statement with -s 2 gives ".tx" a size and no value, and has to be accepted as it is.
    // The 0.5 arrives through the connection from ball.bounce.
    EXPECT_EQ(number(*this, "j1.tx"), 0.5);
    // Angles get a tolerance, since a degree value need not survive the conversion to radians and
    // back bit for bit.
    EXPECT_NEAR(number(*this, "j1.joy"), 90.0, 1e-9);
    EXPECT_NEAR(number(*this, "other.rx"), 90.0, 1e-9);
    EXPECT_EQ(number(*this, "time1.o"), 5.0);
    EXPECT_EQ(dag::nodeName(dag::parentOf(Scene::instance().findNode("j1"))), "ball");
    // Neither the createNode statements nor select -ne may leave a selection behind: they only
    // move the reader's current node.
    EXPECT_EQ(ok("ls -sl").asStringArray().size(), 0u);
}

TEST_F(SceneFileReaderTest, SetMembersNamedBeforeTheirNodesExistResolveOnceTheFileIsRead)
{
    const std::string file = path("sets.ma");
    // The member strings stand on the set, ahead of the nodes they name, so they cannot be
    // resolved while that statement is applied. "missing" is never created and has to fail on its
    // own.
    writeText(file, R"(//Maya ASCII 2020 scene
requires maya "2020";
createNode objectSet -n "early";
	setAttr ".mbs" -type "stringArray" 3 "d0 laterShape.vtx[1:2]" "d1 missing" "n2 later";
createNode transform -n "later";
createNode mesh -n "laterShape" -p "later";
createNode polyCube -n "polyCube1";
connectAttr "polyCube1.out" "laterShape.i";
)");
    ok("file -open -f \"" + file + "\"");
    // The query names the components by the transform, so laterShape.vtx[1:2] is listed as
    // later.vtx[1:2]. The entry that found no node is left out.
    EXPECT_EQ(
        ok("sets -q early").asStringArray(), (std::vector<std::string>{"later.vtx[1:2]", "later"}));
    // The set makes its member connections itself; the file needs none.
    MPlug element;
    ASSERT_TRUE(Scene::instance().resolvePlug("early.dsm[0]", element, nullptr));
    EXPECT_EQ(graph::sourceOf(element).name().str(), "laterShape.message");
    // A member that cannot be found costs one warning quoting its whole entry, and the open still
    // succeeds.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("'d1 missing'"), std::string::npos) << warnings()[0];
}

TEST_F(SceneFileReaderTest, BadStatementsAreReportedWithTheirLineAndTheRestApplies)
{
    struct Case {
        const char* statement;
        const char* reported;
    };
    // These statements are well formed, so the file parses and the failure comes only when the
    // statement is applied. That is what lets the rest of the file go through, unlike the syntax
    // errors tested further down.
    const Case cases[] = {
        {"setAttr \"noSuchNode.tx\" 1;", "No object matches name: 'noSuchNode'"},
        {"setAttr \".t\" -type \"double3\" 1 2;", "needs 3 numbers"},
        {"setAttr \".tx\" -type \"doubleArray\" 2 1 2;", "does not hold -type doubleArray"},
        {"connectAttr \"missing.tx\" \"first.tx\";", "No object matches name: 'missing'"},
        {"addAttr -ln \"bad name\" -at \"double\";", "not a valid attribute name"},
        {"system \"touch /tmp/x\";", "'system' is not a command of scene files"},
        {"eval \"createNode transform -n sneaky\";", "'eval' is not a command of scene files"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.statement);
        // Each case reuses the names first and after, so the scene has to be empty before the next
        // file is opened.
        ok("file -new -f");
        const std::string file = path("bad.ma");
        writeText(file,
            std::string("createNode transform -n \"first\";\n\tsetAttr \".ty\" 1;\n")
                + item.statement + "\ncreateNode transform -n \"after\";\n\tsetAttr \".tz\" 4;\n");
        // Drops what was reported before the open, so that the list taken below holds only errors
        // of this file.
        takeErrors();
        // A failed statement does not fail the command, hence ok and not fails.
        ok("file -open -f \"" + file + "\"");
        // The command's own error reaches observers too; the one shown carries the line.
        const std::vector<std::string> reported = takeErrors();
        std::vector<std::string> located;
        for (const std::string& line : reported)
            if (line.rfind(file + " line ", 0) == 0)
                located.push_back(line);
        ASSERT_EQ(located.size(), 1u) << joined(reported);
        EXPECT_EQ(located[0].rfind(file + " line 3,", 0), 0u) << located[0];
        EXPECT_NE(located[0].find(item.reported), std::string::npos) << located[0];
        EXPECT_EQ(number(*this, "after.tz"), 4.0);
        // Work done before the bad statement stays too: nothing is rolled back beyond the
        // statement itself.
        EXPECT_EQ(number(*this, "first.ty"), 1.0);
        EXPECT_FALSE(exists("sneaky"));
    }
}

// A set of translateX locks translateZ, so that a later plug of the same statement cannot be
// set once the first ones are.
void lockTranslateZ(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug&, void*)
{
    // The message is a set of bits, so the flag is tested with a mask. The lock is set from inside
    // the callback, while the setAttr statement still has translateZ ahead of it.
    if ((message & MNodeMessage::kAttributeSet) && plug.partialName() == "tx")
        MFnDependencyNode(plug.node()).findPlug("tz", false).setLocked(true);
}

// Shared by watchHeld, which adds an id for each callback it registers, and by the test, which
// removes the callbacks and clears the list. Ids left here would be removed a second time by a
// later user of the list.
std::vector<MCallbackId>& heldCallbacks()
{
    static std::vector<MCallbackId> ids;
    return ids;
}

// Runs for every node added while the file opens and picks out one by name, so it depends on the
// node having its name by then.
void watchHeld(MObject& node, void*)
{
    if (MFnDependencyNode(node).name() == "held")
        heldCallbacks().push_back(MNodeMessage::addAttributeChangedCallback(node, lockTranslateZ));
}

TEST_F(SceneFileReaderTest, AStatementThatCannotSetItsLastPlugLeavesTheOthersAsTheyWere)
{
    const std::string file = path("held.ma");
    // Setting tx to 1 fires the lock on tz, so the 3 meant for tz is refused with part of the
    // statement already done. The sx line shows whether reading goes on afterwards.
    writeText(file, R"(createNode transform -n "held";
	setAttr ".t" -type "double3" 1 2 3;
	setAttr ".sx" 4;
)");
    // The node does not exist until the file is opened, so its attribute callback can only be
    // attached from a node-added callback registered beforehand.
    const MCallbackId added = MDGMessage::addNodeAddedCallback(watchHeld);
    takeErrors();
    ok("file -open -f \"" + file + "\"");
    // Both kinds of callback are removed before any check, because an ASSERT that fails returns
    // from the test at once and would leave them active for later tests.
    MMessage::removeCallback(added);
    for (MCallbackId id : heldCallbacks())
        MMessage::removeCallback(id);
    heldCallbacks().clear();
    const std::vector<std::string> reported = takeErrors();
    std::vector<std::string> located;
    for (const std::string& line : reported)
        if (line.rfind(file + " line 2,", 0) == 0)
            located.push_back(line);
    ASSERT_EQ(located.size(), 1u) << joined(reported);
    EXPECT_NE(located[0].find("locked"), std::string::npos) << located[0];
    // The lock fires only after tx has been set, so a 0 here means that tx was put back and not
    // merely skipped.
    EXPECT_EQ(number(*this, "held.tx"), 0.0);
    EXPECT_EQ(number(*this, "held.ty"), 0.0);
    EXPECT_EQ(number(*this, "held.tz"), 0.0);
    EXPECT_EQ(number(*this, "held.sx"), 4.0);
    // An empty name means that opening the file, including the statement taken back, left nothing
    // for the user to undo.
    EXPECT_EQ(ok("undoInfo -q -undoName").asString(), "");
}

TEST_F(SceneFileReaderTest, UnknownTypeBecomesUnknownNodeThatKeepsItsStatements)
{
    const std::string file = path("unknown.ma");
    // The attributes weights, label, out and input[2] belong to types the host does not have, so
    // their statements can only be kept as text. The transform underUnknown is an ordinary node
    // whose parent is one of the unknown ones.
    writeText(file, R"(requires maya "2020";
requires "vnNoSuchPlugin" "2.5";
createNode transform -n "t1";
createNode vnMissingNode -n "m1";
	addAttr -ci true -sn "ex" -ln "extra" -at "double";
	setAttr ".weights" -type "doubleArray" 2 0.25 0.75;
	setAttr ".label" -type "string" "keep \"me\"";
createNode vnMissingDag -n "md" -p "t1";
createNode transform -n "underUnknown" -p "md";
	setAttr ".tx" 3;
connectAttr "m1.out" "t1.tx";
connectAttr "t1.ty" "m1.input[2]";
)");
    ok("file -open -f \"" + file + "\"");
    const std::vector<std::string> warned = warnings();
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_NE(warned[0].find(file + " line 2"), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find("vnNoSuchPlugin"), std::string::npos) << warned[0];
    // Kept, not lost: one summary at the end instead of an error per node.
    EXPECT_NE(warned[1].find("2 nodes of types this host lacks (vnMissingNode, vnMissingDag)"),
        std::string::npos)
        << warned[1];
    for (const std::string& error : errors()) // only the loader's own report, not shown
        EXPECT_NE(error.find("vnNoSuchPlugin"), std::string::npos) << error;
    // Only md is created with a parent. It becomes the DAG kind of unknown node, which lets
    // underUnknown sit below it and keep its value.
    EXPECT_EQ(ok("nodeType m1").asString(), "unknown");
    EXPECT_EQ(ok("nodeType md").asString(), "unknownDag");
    EXPECT_EQ(number(*this, "underUnknown.tx"), 3.0);

    // A re-save writes what the file said of them, and opening that gives the same again.
    const std::string again = save("again.ma");
    const std::string text = readText(again);
    // The kept statements come back with their flags, numbers and escaped quotes as they were. In
    // createNode the type name is now quoted, and the requires line is written although its
    // plug-in was not found.
    for (const char* expected :
        {"requires \"vnNoSuchPlugin\" \"2.5\";\n", "createNode \"vnMissingNode\" -n \"m1\";\n",
            "\taddAttr -ci true -sn \"ex\" -ln \"extra\" -at \"double\";\n",
            "\tsetAttr \".weights\" -type \"doubleArray\" 2 0.25 0.75;\n",
            "\tsetAttr \".label\" -type \"string\" \"keep \\\"me\\\"\";\n",
            "createNode \"vnMissingDag\" -n \"md\" -p \"t1\";\n",
            "connectAttr \"m1.out\" \"t1.tx\";\n", "connectAttr \"t1.ty\" \"m1.input[2]\";\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    ok("file -new -f");
    ok("file -open -f \"" + again + "\"");
    warnings();
    // With no rename in between, this writes over the file just opened, so equal text shows that
    // saving and opening again has settled.
    ok("file -save");
    EXPECT_EQ(readText(again), text);
}

TEST_F(SceneFileReaderTest, SyntaxErrorOrCutOffFileAppliesNothing)
{
    ok("createNode transform -n before; setAttr before.tx 2");
    const std::string good = save("good.ma");
    const std::string text = readText(good);
    // This node stands for the user's open scene, which a refused file must leave in place.
    ok("file -new -f; createNode transform -n current");

    // The text before the first setAttr ends after a complete statement. Cut there, the file has
    // no syntax error and must still be refused as ending early. Twelve characters further, four
    // past the word setAttr, the cut falls inside a statement.
    const size_t cut = text.find("\tsetAttr");
    ASSERT_NE(cut, std::string::npos);
    struct Case {
        std::string name;
        std::string text;
        std::string reported;
    };
    // Where the text is written out here, the first line is a valid createNode, so a node named a
    // would show that statements were applied before the whole file had been checked. Procedures,
    // variables and backquotes are refused in the same way as broken syntax.
    const Case cases[] = {
        {"syntax.ma", "createNode transform -n \"a\";\ncreateNode transform -n \"b\" )\n",
            "line 2, column"},
        {"string.ma", "createNode transform -n \"a\";\nsetAttr \".tx\" -type \"string\" \"open\n",
            "line 2, column"},
        {"midStatement.ma", text.substr(0, cut + 12), "line"},
        {"betweenStatements.ma", text.substr(0, cut), "ends early"},
        {"script.ma", "createNode transform -n \"a\";\nproc p() {}\n", "line 2"},
        {"variable.ma", "createNode transform -n \"a\";\n$x = `createNode transform`;\n", "line 2"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string file = path(item.name);
        writeText(file, item.text);
        const std::string error = fails("file -open -f \"" + file + "\"");
        EXPECT_NE(error.find(item.reported), std::string::npos) << error;
        EXPECT_NE(error.find(item.name), std::string::npos) << error;
        EXPECT_TRUE(exists("current"));
        EXPECT_FALSE(exists("a"));
        EXPECT_FALSE(exists("before"));
        // The scene was never saved, so its name must still be empty: a refused file may not pass
        // its name on.
        EXPECT_EQ(ok("file -q -sn").asString(), "");
        takeErrors();
    }
}

TEST_F(SceneFileReaderTest, RequiresNeverLoadsAModuleByPath)
{
    // The file is really there, so the warning expected below is not about a path that leads
    // nowhere.
    const std::string module = path("evil.so");
    writeText(module, "not a module");
    const std::string file = path("path.ma");
    writeText(file, "requires \"" + module + "\" \"1\";\ncreateNode transform -n \"a\";\n");
    ok("file -open -f \"" + file + "\"");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find(module), std::string::npos);
    // The requires line ends in a warning and the statement after it is still applied.
    EXPECT_TRUE(exists("a"));
}

} // namespace
} // namespace vnhost::testing
