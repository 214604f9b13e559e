// Tests of saving scenes: round trips of the whole graph, the file's form, quoting and safe saving.
#include "../geometry/deformerTestFixture.h"
#include "scene/sceneFile.h"
#include "sceneFileTestFixture.h"

#include <unistd.h>

#include <filesystem>

namespace vnhost::testing {
namespace {

using SceneFileWriterTest = SceneFileTest;

/// A scene with transforms, a joint chain, dynamic attributes of many kinds, array elements,
/// locks, connections and an edited default node.
void buildRig(SceneFileTest& test)
{
    test.ok("createNode transform -n root");
    test.ok("setAttr root.t -type double3 1.5 -2 3.25; setAttr root.r -type double3 10 20 30.5");
    // These values differ from a new transform's defaults, which matters because values at their
    // defaults are left out of the file.
    test.ok("setAttr root.s -type double3 2 2 0.5; setAttr root.ro 3; setAttr root.v 0");
    test.ok("createNode joint -n hip -p root; setAttr hip.jo -type double3 0 90 0");
    test.ok("createNode joint -n knee -p hip; setAttr knee.tx 4.125");
    // A child created before its parent: the file must still create the parent first.
    test.ok("createNode transform -n early; createNode transform -n late; parent early late");
    test.ok("addAttr -ln weight -sn wt -at double -min 0 -max 10 -dv 1 -k true root");
    test.ok("setAttr root.weight 7.5");
    // The enum has gaps: its fields stand for 0, 3 and 7. Setting 7 therefore selects hard by its
    // value, not by its position.
    test.ok("addAttr -ln mode -at enum -en \"off:soft=3:hard=7\" root; setAttr root.mode 7");
    test.ok("addAttr -ln label -dt \"string\" root");
    // After both levels of escaping the label holds quotes, a semicolon, one backslash, a real
    // line break and a dollar sign.
    test.ok("setAttr root.label -type \"string\" \"say \\\"hi\\\"; \\\\ back\\nslash $x\"");
    // An angle attribute is set in degrees here, so it goes through the unit conversion that the
    // plain doubles do not.
    test.ok("addAttr -ln spin -at doubleAngle root; setAttr root.spin 45");
    test.ok("addAttr -ln offset -at double3 root");
    // The three children have to be added before the value is set, since a double3 takes its three
    // numbers through them.
    test.ok("addAttr -ln offsetX -at double -p offset root");
    test.ok("addAttr -ln offsetY -at double -p offset root");
    test.ok("addAttr -ln offsetZ -at double -p offset root");
    test.ok("setAttr root.offset -type double3 0.1 0.2 0.3");
    test.ok("addAttr -ln gains -at double -m root");
    // The indices are sparse, and element 1 holds 0, the same as an unset double. The file must
    // keep the element all the same, because the snapshot compares the list of existing indices.
    test.ok("setAttr root.gains[0] 1; setAttr root.gains[1] 0; setAttr root.gains[5] 2.5");
    test.ok("addAttr -ln samples -dt doubleArray root");
    // The tiny number is compared as the serializer writes it. The snapshot's rounding of values
    // below 1e-12 to zero applies to plain numbers, not to array data.
    test.ok("setAttr root.samples -type doubleArray 3 0.5 1e-20 -7");
    test.ok("addAttr -ln names -dt stringArray root");
    test.ok("setAttr root.names -type stringArray 2 \"a b\" \"c\\\"d\"");
    test.ok("addAttr -ln pose -at matrix root");
    test.ok("setAttr root.pose -type matrix 1 0 0 0 0 2 0 0 0 0 3 0 4 5 6 1");
    // The knee's tz is never given a value, so the lock alone has to bring it into the file.
    test.ok("setAttr -l on knee.tz");
    test.ok("connectAttr root.weight hip.ty");
    // The pose now has a stored matrix and a source as well, so the snapshot reads what arrives
    // through the connection.
    test.ok("connectAttr knee.worldMatrix[0] root.pose -f");
    test.ok("connectAttr root.gains[5] knee.sx");
    // Changes time1, a node that exists in every new scene, so the file has to carry an edit
    // without a createNode.
    test.ok("currentTime 12");
}

TEST_F(SceneFileWriterTest, RoundTripKeepsEveryValueAndConnection)
{
    buildRig(*this);
    const GraphSnapshot before = snapshotScene();
    const std::string file = save("rig.ma");
    ok("file -new -f");
    EXPECT_FALSE(exists("root"));
    // Moves the time away from 12, so that a match with the snapshot can only come from the opened
    // file.
    ok("currentTime 1");
    ok("file -open -f \"" + file + "\"");
    // The comparison returns a list of differences, so a failure prints each one beside the file's
    // text.
    EXPECT_EQ(snapshotDifferences(before, snapshotScene()), "") << readText(file);
    EXPECT_EQ(ok("file -q -sn").asString(), file);

    // Saving the opened scene again writes the same text.
    const std::string first = readText(file);
    // Opening made this file the scene's own, so a plain save writes over it.
    ok("file -save");
    EXPECT_EQ(readText(file), first);
}

TEST_F(SceneFileWriterTest, RoundTripOfCurvesMeshDeformerAndPluginNodes)
{
    ok("loadPlugin \"tolvane\"");
    // Moving one point gives the mesh an edit that must be saved on top of what polyCube makes.
    ok("polyCube -n box; move -r 0 1 0 box.vtx[2]");
    ok("createNode transform -n ball");
    ok("setKeyframe -t 1 -v 0 ball.tx; setKeyframe -t 10 -v 5 ball.tx; setKeyframe -t 4 -v -2 "
       "ball.rz");
    ok("keyTangent -t 10 -ott step ball.tx");
    ok("deformer -type mirrorData box");
    ok("createNode vnMultiTrigger -n trigger");
    const GraphSnapshot before = snapshotScene();
    const std::string file = save("rich.ma");
    // The file has to name the loaded plug-in, or a session without it could not tell what its
    // nodes need.
    EXPECT_NE(readText(file).find("requires \"tolvane\""), std::string::npos);
    ok("file -new -f");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(snapshotDifferences(before, snapshotScene()), "") << readText(file);
    // Both reads are taken at a key's own time, where the curve has the key's value whatever its
    // tangents are: 5 at 10 and -2 at 4.
    EXPECT_NEAR(ok("getAttr -t 10 ball.tx").asFloat(), 5.0, 1e-9);
    EXPECT_NEAR(ok("getAttr -t 4 ball.rz").asFloat(), -2.0, 1e-9);
}

/// The output points of a mesh shape, pulled through its deformers.
std::vector<MPoint> meshPoints(const std::string& shape)
{
    MObject holder;
    const geometry::MeshData* mesh
        = geometry::MeshNode::outputOf(Scene::instance().findNode(shape), holder);
    EXPECT_NE(mesh, nullptr) << shape;
    // The points are returned by value, so a list taken now can be compared after the scene has
    // been changed or reopened. Without a mesh the failure is recorded and the list is empty,
    // which the callers' size checks then catch.
    return mesh ? mesh->points() : std::vector<MPoint>();
}

TEST_F(SceneFileWriterTest, SetMembersWithComponentsAndDeformedPointsSurviveSaveAndOpen)
{
    // A deformer type of no plug-in, so the file needs none to read it back.
    if (!NodeTypeRegistry::instance().find("sceneOffsetDeformer"))
        NodeTypeRegistry::instance().registerPluginNode("sceneOffsetDeformer", MTypeId(0x7E5711),
            OffsetDeformer::creator, OffsetDeformer::initialize, MPxNode::kDeformerNode, "");
    ok("polyCube -n box; polyCube -n other");
    // Has to be read before the deformer is added, as it is the base for the offsets measured
    // below.
    const std::vector<MPoint> undeformed = meshPoints("boxShape");
    // The deformer gets a set called liftSet holding these four points, and the set decides which
    // points move.
    ok("deformer -type sceneOffsetDeformer -n lift box.vtx[0:3]");
    // Members of every kind, one of them a shape with two runs of points.
    ok("sets -n plain other.vtx[1:2] other.vtx[6] box time1");
    ok("sets -n restricted -vertices other.vtx[7]");
    const std::vector<MPoint> deformed = meshPoints("boxShape");
    ASSERT_EQ(deformed.size(), undeformed.size());
    // Points 0 to 3 are in the set and must rise by 1 in y. The others must stay where they were.
    for (size_t i = 0; i < deformed.size(); ++i)
        EXPECT_NEAR(deformed[i].y - undeformed[i].y, i < 4 ? 1.0 : 0.0, 1e-9) << "point " << i;
    const GraphSnapshot before = snapshotScene();
    const std::vector<std::string> plainMembers = ok("sets -q plain").asStringArray();
    // Members come back in the order they were given, and the two separate runs of points on other
    // stay two entries.
    ASSERT_EQ(
        plainMembers, (std::vector<std::string>{"other.vtx[1:2]", "other.vtx[6]", "box", "time1"}));

    const std::string file = save("sets.ma");
    ok("file -new -f");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(snapshotDifferences(before, snapshotScene()), "") << readText(file);
    EXPECT_EQ(ok("sets -q plain").asStringArray(), plainMembers);
    EXPECT_EQ(ok("sets -q liftSet").asStringArray(), (std::vector<std::string>{"box.vtx[0:3]"}));
    EXPECT_EQ(ok("sets -q restricted").asStringArray(), (std::vector<std::string>{"other.vtx[7]"}));
    // The points are pulled through the reopened deformer, so this checks that the set, its
    // components and the connections work together and not only that they are listed.
    const std::vector<MPoint> reopened = meshPoints("boxShape");
    ASSERT_EQ(reopened.size(), deformed.size());
    for (size_t i = 0; i < reopened.size(); ++i)
        EXPECT_LT(reopened[i].distanceTo(deformed[i]), 1e-9) << "point " << i;

    // The opened sets edit and undo like any other, and the deformer follows its set.
    ok("sets -e -rm liftSet box.vtx[0]");
    EXPECT_NEAR(meshPoints("boxShape")[0].y, undeformed[0].y, 1e-9);
    ok("undo");
    // Undo must give back one run, 0 to 3, and not a loose point beside a run from 1 to 3.
    EXPECT_EQ(ok("sets -q liftSet").asStringArray(), (std::vector<std::string>{"box.vtx[0:3]"}));
    EXPECT_NEAR(meshPoints("boxShape")[0].y, deformed[0].y, 1e-9);

    // Saving the opened scene writes the same text.
    const std::string first = readText(file);
    ok("file -save");
    EXPECT_EQ(readText(file), first);
}

TEST_F(SceneFileWriterTest, FileHasHeaderUnitsNodesInOrderAndConnectionsLast)
{
    buildRig(*this);
    const std::string text = readText(save("form.ma"));
    // A match at position 0 means that the file starts with this text. The name line holds the
    // file name without its folder.
    EXPECT_EQ(text.rfind("//Maya ASCII 2020 scene\n//Name: form.ma\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nrequires maya \"2020\";\n"), std::string::npos);
    EXPECT_NE(text.find("\ncurrentUnit -l cm -a deg -t film;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfileInfo \"application\" \"vnhost\";\n"), std::string::npos);
    EXPECT_NE(text.find("createNode \"joint\" -n \"hip\" -p \"root\";\n"), std::string::npos);
    EXPECT_NE(text.find("\tsetAttr \".t\" -type \"double3\" 1.5 -2 3.25;\n"), std::string::npos);
    // The -s 3 counts all elements that exist, 0, 1 and 5, while the statement covers just the run
    // 0 to 1. The 0 in that run is written out, since leaving it would lose the element.
    EXPECT_NE(text.find("\tsetAttr -s 3 \".gains[0:1]\" 1 0;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("select -ne \":time1\";\n"), std::string::npos);
    // The node late was created second but is the parent of early, so it has to be written first
    // for -p to find it.
    EXPECT_LT(text.find("-n \"late\""), text.find("-n \"early\" -p \"late\""));
    // Values at their defaults are not written; addAttr comes before the node's values.
    EXPECT_EQ(text.find("\".sy\""), std::string::npos);
    EXPECT_LT(text.find("addAttr -ln \"weight\""), text.find("setAttr \".weight\""));
    EXPECT_EQ(text.find("createNode \"world\""), std::string::npos);
    // The leading line break ties the search to the start of a line. The first connectAttr must
    // then come after the last createNode, so that both ends exist when a connection is made.
    const size_t firstConnection = text.find("\nconnectAttr ");
    ASSERT_NE(firstConnection, std::string::npos);
    EXPECT_GT(firstConnection, text.rfind("\ncreateNode "));
    // Connections use the attribute's short name, wt, although its setAttr statement uses the long
    // one.
    EXPECT_NE(text.find("connectAttr \"root.wt\" \"hip.ty\";\n"), std::string::npos);
    // The closing line is 18 characters long: 10 for "// End of ", 7 for form.ma and 1 for the
    // line break.
    EXPECT_EQ(text.substr(text.size() - 18), "// End of form.ma\n");
}

TEST_F(SceneFileWriterTest, NewSceneWritesNoNodesAndDefaultNodesOnlyWhenEdited)
{
    const std::string untouched = readText(save("empty.ma"));
    EXPECT_EQ(untouched.find("createNode"), std::string::npos) << untouched;
    EXPECT_EQ(untouched.find("select"), std::string::npos) << untouched;
    EXPECT_EQ(untouched.find("setAttr"), std::string::npos) << untouched;

    ok("currentTime 30");
    const std::string edited = readText(save("edited.ma"));
    // A default node is already there when the file is opened, so it is made current with select
    // and its changed value follows.
    EXPECT_NE(edited.find("select -ne \":time1\";\n\tsetAttr \".o\" 30;\n"), std::string::npos)
        << edited;
    EXPECT_EQ(edited.find("createNode"), std::string::npos) << edited;
}

TEST_F(SceneFileWriterTest, StringsAreQuotedSoNoValueChangesTheFile)
{
    // Each value would end the statement or start a new one if written unquoted.
    const std::vector<std::string> values = {"a;createNode transform -n evil;", "quote \" inside",
        "back\\slash\\", "line\nbreak", "tab\tand\rreturn", "// not a comment", "`ls`", "$var", ""};
    // Counted in the new scene before holder is made, as the base for the check that a file added
    // no other node.
    const size_t newSceneNodes = Scene::instance().nodes().size();
    ok("createNode transform -n holder; addAttr -ln text -dt \"string\" holder");
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ok("file -new -f; createNode transform -n holder; addAttr -ln text -dt \"string\" holder");
        MPlug plug;
        ASSERT_TRUE(Scene::instance().resolvePlug("holder.text", plug, nullptr));
        // Set through the plug and not through setAttr, so the raw text reaches the node and the
        // only quoting tested is the writer's own.
        plug.setString(MString(value.c_str()));
        const std::string file = save("quoted.ma");
        ok("file -new -f; file -open \"" + file + "\"");
        // The plug has to be resolved again, because the one above belongs to the node of the
        // scene that was closed.
        ASSERT_TRUE(Scene::instance().resolvePlug("holder.text", plug, nullptr));
        EXPECT_EQ(plug.asString().str(), value);
        EXPECT_FALSE(exists("evil"));
        // The default nodes and holder: nothing else came from the file.
        EXPECT_EQ(Scene::instance().nodes().size(), newSceneNodes + 1);
    }
}

TEST_F(SceneFileWriterTest, FailedSaveReportsTheFileAndLeavesTheEarlierOne)
{
    ok("createNode transform -n first");
    const std::string file = save("kept.ma");
    const std::string earlier = readText(file);
    // Makes the scene differ from the saved file, so a save that wrongly reached that file would
    // show in its text.
    ok("createNode transform -n second");

    // A folder that does not exist: nothing is written.
    const std::string missing = path("no/such/folder/scene.ma");
    // Renaming only sets the scene's file name and succeeds for a folder that does not exist. The
    // error comes with the save.
    ok("file -rename \"" + missing + "\"");
    std::string error = fails("file -save");
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path("no")));

    // A target that cannot be replaced (a folder in its place): the temporary file goes away.
    const std::string blocked = path("blocked.ma");
    // Something inside the folder keeps a file from taking its place, so the save gets as far as
    // its last step and fails there.
    std::filesystem::create_directories(blocked + "/inside");
    ok("file -rename \"" + blocked + "\"");
    error = fails("file -save");
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));

    EXPECT_EQ(readText(file), earlier);
    size_t entries = 0;
    // Only the last part of each path is searched for the temporary file's mark, and a match adds
    // 100 instead of 1. The two expected entries, kept.ma and blocked.ma, give 2, while a single
    // leftover would make it 102.
    for (const auto& entry : std::filesystem::directory_iterator(path("")))
        entries += entry.path().filename().string().find("vnhost-") == std::string::npos ? 1 : 100;
    EXPECT_EQ(entries, 2u) << "a temporary file was left behind";
}

TEST_F(SceneFileWriterTest, FailedSaveWhereTheFolderIsReadOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    ok("createNode transform -n first");
    const std::string file = save("kept.ma");
    const std::string earlier = readText(file);
    ok("createNode transform -n second");
    // Without write permission no entry can be created or replaced in the folder, yet kept.ma can
    // still be read.
    std::filesystem::permissions(
        path(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string error = fails("file -save");
    // Permissions are given back before the checks, as the fixture has to delete this folder when
    // the test ends.
    std::filesystem::permissions(path(""), std::filesystem::perms::owner_all);
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_EQ(readText(file), earlier);
}

} // namespace
} // namespace vnhost::testing
