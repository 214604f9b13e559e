// Hostile input: index ranges and component ranges far larger than the values or components
// behind them, from scripts and from scene files.
#include "scene/sceneFile.h"
#include "sceneFileTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vnhost::testing {
namespace {

class HostileInputTest : public SceneFileTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because ok() comes from the base class. Afterwards
        // 'holder.ival' is a multi attribute without elements and 'box' a cube with 8 vertices.
        SceneFileTest::SetUp();
        ok("createNode transform -n holder; addAttr -ln ival -at double -m holder;"
           "polyCube -n box");
    }
};

TEST_F(HostileInputTest, AnIndexRangeNeedsAValueForEachElementBeforeAnythingIsMade)
{
    // Both ends count, so 0 to 999999999 is 1000000000 elements, against one value. The count is
    // compared before elements are made, which the size of 0 below confirms.
    const std::string error = fails("setAttr \"holder.ival[0:999999999]\" 0.5");
    EXPECT_NE(error.find("holder.ival[0:999999999]"), std::string::npos) << error;
    EXPECT_NE(error.find("1000000000 elements"), std::string::npos) << error;
    EXPECT_EQ(ok("getAttr -s holder.ival").asInt(), 0);
    // A lock alone covers only elements that exist.
    fails("setAttr -l on \"holder.ival[0:999999999]\"");

    // Three elements take three values in order, so element 4 gets the 3. The next range has four
    // elements for two values and is refused.
    ok("setAttr \"holder.ival[2:4]\" 1 2 3");
    EXPECT_EQ(ok("getAttr holder.ival[4]").asFloat(), 3.0);
    fails("setAttr \"holder.ival[0:3]\" 1 2");

    // The same statement in a scene file is reported and skipped; the rest of the file applies.
    const std::string file = path("range.ma");
    writeText(file,
        "createNode transform -n \"big\";\n"
        "\taddAttr -ln \"ival\" -at \"double\" -m;\n"
        "\tsetAttr \".ival[0:999999999]\" 0.5;\n"
        "\tsetAttr \".tx\" 2;\n");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(ok("getAttr -s big.ival").asInt(), 0);
    EXPECT_EQ(ok("getAttr big.tx").asFloat(), 2.0);
    EXPECT_FALSE(takeErrors().empty());
}

TEST_F(HostileInputTest, AComponentRangeIsCheckedAgainstTheShapesVertices)
{
    for (const std::string command :
        {"select box.vtx[0:999999999]", "sets -n hostile box.vtx[0:999999999]",
            "move 1 0 0 box.vtx[0:999999999]", "pointPosition box.vtx[0:999999999]"}) {
        const std::string error = fails(command);
        EXPECT_NE(error.find("box.vtx[0:999999999]"), std::string::npos)
            << command << ": " << error;
    }
    // The cube's vertices are 0 to 7, so this is the largest range that is still accepted, and it
    // stays one range in the selection.
    ok("select box.vtx[0:7]");
    EXPECT_EQ(ok("ls -sl").asStringArray(), std::vector<std::string>{"box.vtx[0:7]"});

    // A set member of a file with such a range is left out, with an error naming it.
    ok("sets -n fine box.vtx[0:3]; file -rename \"" + path("sets.ma") + "\"; file -save");
    std::string text = readText(path("sets.ma"));
    const size_t at = text.find("vtx[0:3]");
    ASSERT_NE(at, std::string::npos) << text;
    // The 8 is the length of 'vtx[0:3]'. Editing a saved file gives a member range that the sets
    // command itself refuses to make.
    text.replace(at, 8, "vtx[0:999999999]");
    writeText(path("sets.ma"), text);
    ok("file -open -f \"" + path("sets.ma") + "\"");
    EXPECT_EQ(ok("sets -q fine").asStringArray(), std::vector<std::string>{});
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().back().find("'boxShape.vtx[0:999999999]' names vertices beyond the 8"),
        std::string::npos)
        << errors().back();
}

TEST_F(HostileInputTest, OnlyRegularFilesAreReadAndNeverWaitedOn)
{
    const std::string fifo = path("pipe.ma");
    // Opening a pipe that nobody writes to would block, and /dev/zero never ends, so the kind of
    // file must be known before it is read. The link to /dev/zero is followed for that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = path("zero.ma");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string folder = path("folder.ma");
    std::filesystem::create_directory(folder);
    ok("createNode transform -n keep");
    for (const std::string& file : {fifo, zero, folder}) {
        const std::string error = fails("file -open -f \"" + file + "\"");
        EXPECT_NE(error.find("'" + file + "' is not a regular file"), std::string::npos) << error;
        // Even with -f the old scene is kept, so the file is checked before the scene is emptied.
        EXPECT_EQ(ok("objExists keep").asInt(), 1) << file;
    }
    const std::string scriptFifo = path("pipe.mel");
    ASSERT_EQ(::mkfifo(scriptFifo.c_str(), 0600), 0);
    const std::string error = fails("source \"" + scriptFifo + "\"");
    EXPECT_NE(error.find(scriptFifo), std::string::npos) << error;
    EXPECT_FALSE(interpreter().executeFile(zero).ok);
    takeErrors();
}

TEST_F(HostileInputTest, AByteOrderMarkBeforeASceneOrScriptIsSkipped)
{
    const std::string scene = path("marked.ma");
    writeText(scene, "\xEF\xBB\xBF//Maya ASCII 2020 scene\ncreateNode transform -n \"marked\";\n");
    ok("file -open -f \"" + scene + "\"");
    EXPECT_EQ(ok("objExists marked").asInt(), 1);
    const std::string script = path("marked.mel");
    // The literal is split because a hex escape takes in every hex digit after it, and the 'c' of
    // createNode is one. The scene text above needs no split, as a slash follows its mark.
    writeText(script,
        "\xEF\xBB\xBF"
        "createNode transform -n scripted;\n");
    ok("source \"" + script + "\"");
    EXPECT_EQ(ok("objExists scripted").asInt(), 1);
}

TEST_F(HostileInputTest, ANumberTooLargeForADoubleIsAnErrorNamingIt)
{
    // A double ends near 1.8e308. The hexadecimal number has so many digits that it passes 2 to
    // the power 1024, so that form needs the check as well.
    for (const std::string text :
        {"float $f = 1e999;", "setAttr holder.tx 1e999", "float $f = -1E+400;",
            "print 0x1ffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
            "ffffffffffffffffffffffffffffffffffffffffffffffffff;"}) {
        const std::string error = fails(text);
        EXPECT_NE(error.find("is too large"), std::string::npos) << text << ": " << error;
    }
    EXPECT_EQ(ok("getAttr holder.tx").asFloat(), 0.0);
    // A number too small for a double is the nearest one, as before.
    EXPECT_EQ(ok("float $g = 1e-999; $g").asFloat(), 0.0);

    const std::string file = path("huge.ma");
    writeText(file, "createNode transform -n \"huge\";\n\tsetAttr \".tx\" 1e999;\n");
    // Unlike an index range that is too long, which is reported and skipped, a number that cannot
    // be read makes the whole open fail.
    EXPECT_FALSE(run("file -open -f \"" + file + "\"").ok);
    EXPECT_NE(joined(takeErrors()).find("'1e999' is too large"), std::string::npos);
}

// No time limit is asserted. An append that copies the string shows itself by how long this test
// runs.
TEST_F(HostileInputTest, AppendingToAStringInALoopCopiesNothing)
{
    // Copied at each append, this is 300,000 copies of up to 2.4 MB: minutes instead of a blink.
    EXPECT_EQ(
        ok("string $s; for ($i = 0; $i < 300000; $i++) { $s += \"abcdefgh\"; } size($s)").asInt(),
        2400000);
    // The last top-level statement still gives the text's value.
    EXPECT_EQ(ok("string $t = \"a\"; $t += \"b\"").asString(), "ab");
}

TEST_F(HostileInputTest, AnEmptyNameIsRefusedByRename)
{
    // The new name is empty and so cannot identify anything in the message; the error names the
    // node that was to be renamed.
    const std::string error = fails("rename holder \"\"");
    EXPECT_NE(error.find("'holder'"), std::string::npos) << error;
    EXPECT_EQ(ok("objExists holder").asInt(), 1);
}

} // namespace
} // namespace vnhost::testing
