// Tests of opening what the real host writes: its statement forms, the lines this host keeps
// without using them, and saving back so that a second save gives the same text.
#include "dg/graph.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "scene/sceneFile.h"
#include "sceneFileTestFixture.h"

#include <algorithm>

namespace vnhost::testing {
namespace {

/// The text after the header comments (the name line differs between files).
std::string body(const std::string& text)
{
    size_t start = 0;
    // Each turn moves start to the character after the next line break, so the loop stops at the
    // first line that does not begin with two slashes.
    while (text.compare(start, 2, "//") == 0)
        start = text.find('\n', start) + 1;
    // The closing comment carries the file name as well, so it is cut off like the header. Without
    // one, rfind gives npos and substr takes the text to its end.
    const size_t end = text.rfind("// End of ");
    return text.substr(start, end - start);
}

class RealSceneFileTest : public SceneFileTest {
protected:
    /// Opens `file`, saves it twice (opening the first save in between) and checks that the two
    /// saves say the same; returns the first save's text.
    std::string roundTrip(const std::string& file, const std::string& name)
    {
        ok("file -open -f \"" + file + "\"");
        const std::string first = readText(save(name + "1.ma"));
        // The first save is opened here, not the original file, which tests that what was written
        // can be read back. This is also the scene that stays loaded, so a check made after
        // roundTrip looks at a scene that has been through a save.
        ok("file -open -f \"" + path(name + "1.ma") + "\"");
        const std::string second = readText(save(name + "2.ma"));
        EXPECT_EQ(body(first), body(second));
        return first;
    }
};

// In a raw string a backslash and an n stay two characters, so the scene reader has to turn them
// into line breaks itself. The text must not contain a closing parenthesis followed directly by a
// quote, which would end the literal. It mixes lines the host applies with ones it can only keep,
// and the counts in the test's warnings depend on it: a line added here can change them.
const char* const kSmallScene = R"(//Maya ASCII 2024 scene
//Name: small.ma
//Last modified: Sat, Dec 26, 2026 01:00:00 AM
//Codeset: UTF-8
file -rdi 1 -ns "prop" -rfn "propRN" -op "v=0;" -typ "mayaAscii" "/nonexistent/assets/prop.ma";
file -r -ns "prop" -dr 1 -rfn "propRN" -op "v=0;" -typ "mayaAscii" "/nonexistent/assets/prop.ma";
requires maya "2024";
requires -nodeType "aiOptions" "mtoa" "5.3.0";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
fileInfo "product" "Maya 2024";
fileInfo "UUID" "6C2A1C1B-4E4B-1B2B-7A2B-2B9A1F7D0E11";
createNode transform -s -n "persp";
	rename -uid "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B01";
	setAttr ".v" no;
	setAttr ".t" -type "double3" 30 20 30 ;
createNode camera -s -n "perspShape" -p "persp";
	rename -uid "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B02";
	setAttr -k off ".v" no;
	setAttr ".imn" -type "string" "persp";
	setAttr ".rnd" no;
createNode joint -n "hip";
	setAttr ".jot" -type "string" "yzx";
	setAttr ".mnrl" -type "double3" -10 -20 -30 ;
	setAttr ".dla" yes;
	setAttr ".ove" yes;
	setAttr ".ovc" 13;
createNode transform -n "ball";
	rename -uid "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B03";
	setAttr ".tx" 2;
	setAttr ".v" off;
	setAttr ".notAnAttr" 7;
lockNode -l 1 ;
createNode script -n "uiConfigurationScriptNode";
	rename -uid "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B04";
	setAttr ".b" -type "string" ("// Maya Mel UI Configuration File.\n//\n"
		+ "//  This script is machine generated.  Edit at your own risk.\n");
	setAttr ".st" 3;
createNode reference -n "propRN";
	rename -uid "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B05";
	setAttr ".ed" -type "dataReferenceEdits"
		"propRN"
		"propRN" 0;
lockNode -l 1 ;
createNode transform -n "holder";
	addAttr -ci true -sn "link" -ln "link" -at "message" -m;
select -ne :time1;
	setAttr ".o" 1;
	setAttr ".unw" 1;
connectAttr "ball.tx" "ball.ty" -l on;
connectAttr "ball.msg" "holder.link" -na;
connectAttr "persp.msg" "holder.link" -na;
connectAttr "ball.msg" "propRN.sr" -na;
connectAttr "ball.noSuchOutput" "ball.tz";
relationship "link" ":lightLinker1" ":initialShadingGroup.message" ":defaultLightSet.message";
dataStructure -fmt "raw" -as "name=faceConnectMarkingSet:string=value";
applyMetadata -fmt "raw" -v 1.0 "channel\nname x\n" -scn;
// End of small.ma
)";

TEST_F(RealSceneFileTest, SmallSceneOpensKeepsWhatItDoesNotUseAndSavesTheSameTwice)
{
    const std::string file = path("small.ma");
    writeText(file, kSmallScene);
    ok("file -open -f \"" + file + "\"");
    for (const std::string& error : errors()) // only the loader's own report, not shown
        EXPECT_NE(error.find("'mtoa'"), std::string::npos) << error;

    // Shared startup nodes are reused, not made again as persp1.
    EXPECT_FALSE(exists("persp1"));
    EXPECT_FALSE(exists("perspShape1"));
    // The file sets the compound .t to 30 20 30, so reading tx shows that the three values reached
    // the children of the existing camera transform.
    EXPECT_EQ(ok("getAttr persp.tx").asFloat(), 30.0);
    EXPECT_EQ(ok("getAttr persp.v").asInt(), 0);
    EXPECT_EQ(ok("getAttr perspShape.v").asInt(), 0);
    // Boolean words, flags after the plugs, -na onto the next free element.
    EXPECT_EQ(ok("getAttr ball.v").asInt(), 0);
    // The connection from ball.tx, which is 2, drives ty. Its -l on stands after the plugs in the
    // file and locks the destination, which is read through the API below.
    EXPECT_EQ(ok("getAttr ball.ty").asFloat(), 2.0);
    MPlug locked;
    ASSERT_TRUE(Scene::instance().resolvePlug("ball.ty", locked, nullptr));
    EXPECT_TRUE(locked.isLocked());
    // Both connections name 'holder.link' without an index. They take elements 0 and 1 in the
    // order of the file, and the short name msg comes back as message.
    EXPECT_EQ(ok("listConnections -p 1 holder.link[0]").asStringArray(),
        std::vector<std::string>{"ball.message"});
    EXPECT_EQ(ok("listConnections -p 1 holder.link[1]").asStringArray(),
        std::vector<std::string>{"persp.message"});
    // Stored attributes of the built-in types hold what the file set.
    EXPECT_EQ(ok("getAttr perspShape.imn").asString(), "persp");
    EXPECT_EQ(ok("getAttr perspShape.rnd").asInt(), 0);
    EXPECT_EQ(ok("getAttr hip.jot").asString(), "yzx");
    // The three values of .mnrl are -10 -20 -30, so the z child holds the last.
    EXPECT_EQ(ok("getAttr hip.mnrlz").asFloat(), -30.0);
    EXPECT_EQ(ok("getAttr hip.dla").asInt(), 1);
    EXPECT_EQ(ok("getAttr hip.ovc").asInt(), 13);
    EXPECT_EQ(ok("getAttr time1.unw").asFloat(), 1.0);
    EXPECT_EQ(Node::from(Scene::instance().findNode("ball"))->uuid,
        "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B03");
    // The answer follows the scene and not the arguments: persp, whose UUID ends in 01, comes
    // before ball, although ball is named first.
    EXPECT_EQ(ok("ls -uid ball persp").asStringArray(),
        (std::vector<std::string>{
            "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B01", "0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B03"}));
    EXPECT_EQ(ok("ls \"0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B03\"").asStringArray(),
        std::vector<std::string>{"ball"});

    // The missing referenced file is a warning naming it; everything kept is one warning.
    const std::vector<std::string>& warned = warnings();
    // The first warning is the missing reference and the third the summary of what was kept, so
    // the checks below depend on this order and count.
    ASSERT_EQ(warned.size(), 3u) << joined(warned);
    EXPECT_NE(warned[0].find("'/nonexistent/assets/prop.ma' of 'propRN' was not found"),
        std::string::npos)
        << warned[0];
    // The file has two lockNode lines but the summary counts one. The lock after 'ball' applies to
    // a node the host has, and only the one after the reference node is kept as text. The two file
    // lines count as two references though they name the same node.
    for (const char* kind :
        {"2 reference lines (propRN)", "2 nodes of types this host lacks (script, reference)",
            "1 node locks (propRN)", "1 relationships", "1 data structure declarations",
            "1 metadata", "1 values of attributes this host lacks (transform.notAnAttr)",
            "1 connections of attributes this host lacks"})
        EXPECT_NE(warned[2].find(kind), std::string::npos) << kind << "\n" << warned[2];

    const std::string saved = roundTrip(file, "small");
    // These lines show what may change in a save. The reference and requires lines come back as
    // they were, while node names gain quotes, the script string joined from two parts becomes
    // one, the blank before a closing semicolon goes, and the metadata version 1.0 becomes 1. The
    // kept lock has to follow ball's statements, because it has no node name of its own.
    for (const char* line : {
             "file -rdi 1 -ns \"prop\" -rfn \"propRN\" -op \"v=0;\" -typ \"mayaAscii\" "
             "\"/nonexistent/assets/prop.ma\";\n",
             "requires -nodeType \"aiOptions\" \"mtoa\" \"5.3.0\";\n",
             "fileInfo \"product\" \"Maya 2024\";\n",
             "createNode \"transform\" -n \"ball\";\n\trename -uid "
             "\"0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B03\";\n",
             "createNode \"transform\" -s -n \"persp\";\n\trename -uid "
             "\"0D5B4A31-4C33-7E21-96F1-3C8F4A1D2B01\";\n",
             "\tsetAttr \".notAnAttr\" 7;\nlockNode -l 1 ;\n",
             "\tsetAttr \".b\" -type \"string\" \"// Maya Mel UI Configuration File.\\n//\\n//  "
             "This script is machine generated.  Edit at your own risk.\\n\";\n",
             "select -ne \":time1\";\n",
             "\tsetAttr \".unw\" 1;\n",
             "\tsetAttr \".jot\" -type \"string\" \"yzx\";\n",
             "\tsetAttr \".mnrl\" -type \"double3\" -10 -20 -30;\n",
             "\tsetAttr \".imn\" -type \"string\" \"persp\";\n",
             "connectAttr \"ball.noSuchOutput\" \"ball.tz\";\n",
             "relationship \"link\" \":lightLinker1\" \":initialShadingGroup.message\" "
             "\":defaultLightSet.message\";\n",
             "dataStructure -fmt \"raw\" -as \"name=faceConnectMarkingSet:string=value\";\n",
             "applyMetadata -fmt \"raw\" -v 1 \"channel\\nname x\\n\" -scn;\n",
         })
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // The product line above is carried over from the file but the application line is not, so
    // file information is not copied blindly.
    EXPECT_EQ(saved.find("fileInfo \"application\" \"maya\""), std::string::npos);
    // The scene loaded now is the reopened save, so this also shows that the lock was written and
    // read back.
    EXPECT_EQ(ok("lockNode -q ball").asIntArray(), std::vector<int>{1}) << "the file's lock";

    // A node without one gets a random UUID of the usual form when one is asked of it, and
    // keeps it in the file.
    const std::string made = ok("ls -uid hip").asStringArray().at(0);
    EXPECT_TRUE(Node::isUuidText(made)) << made;
    // A UUID has groups of 8, 4, 4, 4 and 12 digits joined by hyphens, so index 14 is the first
    // digit of the third group. That digit is the version, and 4 means random.
    EXPECT_EQ(made[14], '4') << made;
    // Asking again must give the same value. The UUID is made once and stored on the node, or
    // references to it by UUID would break.
    EXPECT_EQ(ok("ls -uid hip").asStringArray().at(0), made);
    const std::string withUuid = readText(save("uuids.ma"));
    EXPECT_NE(withUuid.find("createNode \"joint\" -n \"hip\";\n\trename -uid \"" + made + "\";\n"),
        std::string::npos)
        << withUuid;
}

// A vertex is three numbers, and so is an edge, whose first two are its vertices. A face lists
// edges, and a negative entry n means edge -n-1 walked backwards. Face 4 has -12 -10 -8 -6, so
// edges 11, 9, 7 and 5: edge 11 runs 7 to 1 and is walked 1 to 7, edge 9 gives 7 to 5, edge 7
// gives 5 to 3, and edge 5 gives 3 to 1, which closes the face.
const char* const kMeshScene = R"(//Maya ASCII 2024 scene
//Name: meshes.ma
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "box";
	setAttr ".ty" 1;
createNode mesh -n "boxShape" -p "box";
	setAttr ".vir" yes;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 14 ".uvst[0].uvsp[0:13]" -type "float2" 0.375 0 0.625 0 0.375 0.25
		 0.625 0.25 0.375 0.5 0.625 0.5 0.375 0.75 0.625 0.75 0.375 1 0.625 1 0.875 0
		 0.875 0.25 0.125 0 0.125 0.25;
	setAttr ".cuvs" -type "string" "map1";
	setAttr -s 8 ".vt";
	setAttr ".vt[0:3]" -0.5 -0.5 0.5 0.5 -0.5 0.5 -0.5 0.5 0.5 0.5 0.5 0.5;
	setAttr ".vt[4:7]" -0.5 0.5 -0.5 0.5 0.5 -0.5 -0.5 -0.5 -0.5 0.5 -0.5 -0.5;
	setAttr -s 12 ".ed[0:11]"  0 1 0 2 3 0 4 5 0 6 7 0 0 2 0 1 3 0 2 4 0 3 5 0
		 4 6 0 5 7 0 6 0 0 7 1 0;
	setAttr -s 6 -ch 24 ".fc[0:5]" -type "polyFaces"
		f 4 0 5 -2 -5
		mu 0 4 0 1 3 2
		f 4 1 7 -3 -7
		mu 0 4 2 3 5 4
		f 4 2 9 -4 -9
		mu 0 4 4 5 7 6
		f 4 3 11 -1 -11
		mu 0 4 6 7 9 8
		f 4 -12 -10 -8 -6
		mu 0 4 1 10 11 3
		f 4 10 4 6 8
		mu 0 4 12 0 2 13;
createNode transform -n "crate";
createNode mesh -n "crateShape" -p "crate";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr ".cuvs" -type "string" "map1";
createNode polyCube -n "polyCube1";
	setAttr ".w" 2;
	setAttr ".cuv" 4;
connectAttr "polyCube1.out" "crateShape.i";
// End of meshes.ma
)";

TEST_F(RealSceneFileTest, MeshesInTheRealFormAndFromHistoryHaveTheirGeometry)
{
    const std::string file = path("meshes.ma");
    writeText(file, kMeshScene);
    // The lambda runs on the original file and again on the reopened save, so both must give the
    // same geometry and not just similar text.
    auto check = [&]() {
        EXPECT_EQ(ok("polyEvaluate -v boxShape").asInt(), 8);
        EXPECT_EQ(ok("getAttr boxShape.vir").asInt(), 1);
        EXPECT_EQ(ok("getAttr boxShape.cuvs").asString(), "map1");
        EXPECT_EQ(ok("polyEvaluate -f boxShape").asInt(), 6);
        // Vertex 3 is at 0.5 0.5 0.5 in the shape and the transform lifts it by 1, so its world y
        // is 1.5. The -l query below leaves the transform out.
        EXPECT_EQ(
            ok("pointPosition -w box.vtx[3]").asFloatArray(), (std::vector<double>{0.5, 1.5, 0.5}));
        EXPECT_EQ(ok("pointPosition -l box.vtx[6]").asFloatArray(),
            (std::vector<double>{-0.5, -0.5, -0.5}));
        MObject holder;
        // Faces 0 to 3 have four corners each and fill entries 0 to 15, so the corners of face 4
        // are entries 16 to 19. The pointer is used only while holder is in scope.
        const geometry::MeshData* mesh
            = geometry::MeshNode::outputOf(Scene::instance().findNode("boxShape"), holder);
        ASSERT_NE(mesh, nullptr);
        // Face 4 walks 1 -> 7 -> 5 -> 3 through reversed edges.
        EXPECT_EQ(
            std::vector<int>(mesh->faceConnects().begin() + 16, mesh->faceConnects().begin() + 20),
            (std::vector<int>{1, 7, 5, 3}));
        ASSERT_EQ(mesh->uvSets().size(), 1u);
        EXPECT_EQ(mesh->uvSets()[0].name, "map1");
        EXPECT_EQ(mesh->uvSets()[0].u.size(), 14u);
        // Entry 17 is the second corner of face 4, whose mu line reads 1 10 11 3, so its UV is 10.
        // The UVs are stored as u and v pairs, and pair 10 is 0.875 0.
        EXPECT_EQ(mesh->uvSets()[0].faceVertexUVs[17], 10);
        EXPECT_EQ(mesh->uvSets()[0].v[10], 0.0f);
        // The history-made mesh follows its creator.
        EXPECT_EQ(ok("polyEvaluate -v crateShape").asInt(), 8);
        // polyCube1 has a width of 2 and is centred, so this vertex lies at x 1. The file gives
        // crateShape no points, so they can only come through the connection.
        EXPECT_EQ(ok("pointPosition -l crate.vtx[1]").asFloatArray()[0], 1.0);
    };
    ok("file -open -f \"" + file + "\"");
    takeErrors();
    check();
    const std::string saved = roundTrip(file, "meshes");
    check();
    // The file gives the points in two statements, 0 to 3 and 4 to 7, and the save joins them into
    // one. Edges and faces keep their order and their reversed entries, so the corners do not
    // move.
    for (const char* line : {"\tsetAttr -s 8 \".vt[0:7]\" -0.5 -0.5 0.5 0.5 -0.5 0.5",
             "\tsetAttr -s 12 \".ed[0:11]\" 0 1 0 2 3 0 4 5 0",
             "\tsetAttr -s 6 -ch 24 \".fc[0:5]\" -type \"polyFaces\"\n\t\tf 4 0 5 -2 -5\n\t\tmu 0 "
             "4 0 1 3 2\n",
             "\t\tf 4 -12 -10 -8 -6\n\t\tmu 0 4 1 10 11 3\n",
             "\tsetAttr -s 14 \".uvst[0].uvsp[0:13]\" -type \"float2\" 0.375 0 0.625 0",
             "connectAttr \"polyCube1.out\" \"crateShape.i\";\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // The geometry is written as .vt, .ed and .fc. The plug .cim holds the same mesh as a data
    // object, and writing it as well would store the geometry twice.
    EXPECT_EQ(saved.find(".cim"), std::string::npos) << saved;
}

TEST_F(RealSceneFileTest, MeshPartsThatDoNotFitAreReportedNamingTheMesh)
{
    struct Case {
        const char* statements;
        const char* reported;
    };
    // Each case breaks one rule and the rest of its mesh is valid, so the message can be tied to
    // that rule. In the fourth, edge 0 runs 0 to 1, but -2 is edge 1 walked backwards, from 2 to
    // 1. It starts at 2 and not at 1, so the edges do not join. In the sixth, points 0 to 2 and 4
    // leave a gap at 3. The UV case gives its set no name, and the message calls it 'map1'.
    const Case cases[] = {
        {"setAttr \".vt[0:1]\" 0 0 0 1 1;", "needs 6 values; 5 follow"},
        {"setAttr \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr \".ed[0:2]\" 0 1 0 1 2 0 2 7 0;",
            "the edge 2 names the vertex 7, which the mesh lacks"},
        {"setAttr \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
         "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 5;",
            "the face 0 names the edge 5"},
        {"setAttr \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
         "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 -2 2;",
            "the edges of the face 0 do not join"},
        {"setAttr \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
         "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 2 mu 0 3 0 1 9;"
         "setAttr \".uvst[0].uvsp[0:1]\" -type \"float2\" 0 0 1 1;",
            "names the UV 9, which the set 'map1' lacks"},
        {"setAttr \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr \".vt[4]\" 0 0 1;",
            "the vertex 3 is missing"},
        {"setAttr \".fc[0:1]\" -type \"polyFaces\" f 3 0 1 2;", "names more faces than follow"},
        {"setAttr \".fc[0]\" -type \"polyFaces\" zz 3;", "'zz' is not a part of a polyFaces value"},
        {"setAttr \".vt[0:2000000000]\" 1;", "is too large"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.statements);
        const std::string file = path("bad.ma");
        // The node 'after' stands behind the bad mesh. That it exists shows that a bad part costs
        // the mesh its geometry but does not stop the file.
        writeText(file,
            std::string("createNode transform -n \"t\";\ncreateNode mesh -n \"tShape\" -p \"t\";\n")
                + item.statements + "\ncreateNode transform -n \"after\";\n");
        // Errors left from the set-up or the last case would spoil the count of one below, so they
        // are taken out first.
        takeErrors();
        ok("file -open -f \"" + file + "\"");
        const std::vector<std::string> reported = takeErrors();
        // Just one error is allowed: a bad part must not set off further reports about parts that
        // depend on it.
        ASSERT_EQ(reported.size(), 1u) << joined(reported);
        EXPECT_NE(reported[0].find(item.reported), std::string::npos) << reported[0];
        EXPECT_TRUE(exists("after"));
    }
}

// The file addresses default nodes by select -ne and adds set members only through connections.
// 'boxShape' is a whole member of one set, while its vertices 0 and 1 are members of another
// through the object group og[0]. 'someFutureGlobals' stands for a default node that this host
// does not know.
const char* const kShadingScene = R"(//Maya ASCII 2024 scene
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "box";
createNode mesh -n "boxShape" -p "box";
	setAttr -s 2 ".iog[0].og";
	setAttr ".iog[0].og[0].gcl" -type "componentList" 1 "vtx[0:1]";
	setAttr ".vt[0:3]" 0 0 0 1 0 0 1 1 0 0 1 0;
	setAttr ".ed[0:3]" 0 1 0 1 2 0 2 3 0 3 0 0;
	setAttr ".fc[0]" -type "polyFaces" f 4 0 1 2 3;
createNode transform -n "other";
createNode objectSet -n "tips";
	setAttr ".ihi" 0;
	setAttr ".vo" yes;
createNode shadingEngine -n "redSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode lambert -n "red";
	setAttr ".c" -type "float3" 1 0 0 ;
select -ne :defaultResolution;
	setAttr ".w" 1920;
	setAttr ".h" 1080;
	setAttr ".pa" 1;
	setAttr ".dar" 1.7777777910232544;
select -ne :initialShadingGroup;
	setAttr -s 2 ".dsm";
	setAttr ".ro" yes;
select -ne :lambert1;
	setAttr ".c" -type "float3" 0.2 0.3 0.4 ;
select -ne :hardwareRenderingGlobals;
	setAttr ".otfna" -type "stringArray" 2 "UI" "Wire" ;
select -ne :someFutureGlobals;
	setAttr ".x" 1;
connectAttr "red.oc" "redSG.ss";
connectAttr "boxShape.iog" ":initialShadingGroup.dsm" -na;
connectAttr "other.iog" "redSG.dsm" -na;
connectAttr "boxShape.iog.og[0]" "tips.dsm" -na;
connectAttr "redSG.msg" ":defaultLightSet.dnsm" -na;
connectAttr "red.msg" ":defaultShaderList1.s" -na;
connectAttr ":someFutureGlobals.msg" "red.msg";
// End of shading.ma
)";

TEST_F(RealSceneFileTest, DefaultNodesAndSetMembersFromConnections)
{
    const std::string file = path("shading.ma");
    writeText(file, kShadingScene);
    auto check = [&]() {
        EXPECT_EQ(ok("getAttr defaultResolution.w").asInt(), 1920);
        EXPECT_EQ(ok("getAttr defaultResolution.h").asInt(), 1080);
        // The colour is stored in single precision, so the value read back is 0.3f widened to a
        // double, which is not equal to the double 0.3.
        EXPECT_EQ(ok("getAttr lambert1.cg").asFloat(), static_cast<double>(0.3f));
        EXPECT_EQ(ok("getAttr red.cr").asFloat(), 1.0);
        EXPECT_EQ(ok("nodeType initialShadingGroup").asString(), "shadingEngine");
        EXPECT_EQ(ok("sets -q initialShadingGroup").asStringArray(),
            std::vector<std::string>{"boxShape"});
        EXPECT_EQ(ok("sets -q redSG").asStringArray(), std::vector<std::string>{"other"});
        // The components come from the .gcl of object group 0 on the shape, and the set holds them
        // because the connection leaves from iog.og[0] and not from iog. They are listed through
        // the transform, as box.vtx.
        EXPECT_EQ(ok("sets -q tips").asStringArray(), std::vector<std::string>{"box.vtx[0:1]"});
        // redSG is no DAG node and joins the set through its message plug and .dnsm. The sets
        // above are joined through .iog and .dsm, and the query has to read both.
        EXPECT_EQ(ok("sets -q defaultLightSet").asStringArray(), std::vector<std::string>{"redSG"});
        EXPECT_EQ(ok("listConnections -p 1 defaultShaderList1.s[0]").asStringArray(),
            std::vector<std::string>{"red.message"});
        // The select -ne line must find the node that the session already has. A second one would
        // take the next free number.
        EXPECT_FALSE(exists("defaultResolution1"));
    };
    ok("file -open -f \"" + file + "\"");
    check();
    ASSERT_EQ(warnings().size(), 1u) << joined(warnings());
    EXPECT_NE(warnings()[0].find("1 default nodes this host lacks (someFutureGlobals)"),
        std::string::npos)
        << warnings()[0];
    const std::string saved = roundTrip(file, "shading");
    check();
    // The unknown default node comes back with its select line, its value and its connection,
    // although the connection's other end, 'red', is a real node.
    for (const char* line : {"select -ne \":defaultResolution\";\n\tsetAttr \".w\" 1920;\n",
             "select -ne \":someFutureGlobals\";\n\tsetAttr \".x\" 1;\n",
             "connectAttr \":someFutureGlobals.msg\" \"red.msg\";\n",
             "\tsetAttr \".otfna\" -type \"stringArray\" 2 \"UI\" \"Wire\";\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // Default nodes nobody changed stay out of the file.
    EXPECT_EQ(saved.find(":standardSurface1"), std::string::npos) << saved;
}

TEST_F(RealSceneFileTest, UnknownDagTypesKeepTheirPlaceAndChildren)
{
    // Unknown types stand here both as a parent (fosterParent above 'extra') and as children (a
    // curve and a constraint under 'armCtrl'). Dropping them would move 'extra' to another place
    // in the hierarchy and lose the order of the children.
    const std::string file = path("dagTypes.ma");
    writeText(file, R"(requires maya "2024";
createNode fosterParent -n "propRNfosterParent1";
createNode transform -n "armCtrl";
	setAttr ".tx" 2;
createNode nurbsCurve -n "armCtrlShape" -p "armCtrl";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsCurve" 1 1 0 no 3 2 0 1 2 0 0 0 1 0 0;
createNode transform -n "extra" -p "propRNfosterParent1";
createNode parentConstraint -n "armCtrl_parentConstraint1" -p "armCtrl";
	addAttr -ci true -k true -sn "w0" -ln "targetW0" -dv 1 -min 0 -at "double";
	setAttr -k on ".w0";
connectAttr "armCtrl.pm" "armCtrl_parentConstraint1.cpim";
)");
    auto check = [&]() {
        EXPECT_EQ(ok("listRelatives -p extra").asStringArray(),
            std::vector<std::string>{"propRNfosterParent1"});
        EXPECT_EQ(ok("listRelatives -c armCtrl").asStringArray(),
            (std::vector<std::string>{"armCtrlShape", "armCtrl_parentConstraint1"}));
        EXPECT_EQ(ok("getAttr armCtrl.tx").asFloat(), 2.0);
    };
    ok("file -open -f \"" + file + "\"");
    check();
    // The types are listed in the order in which the file first names them, and the count is of
    // nodes, here one of each type.
    EXPECT_NE(warnings().at(0).find("3 nodes of types this host lacks (fosterParent, nurbsCurve, "
                                    "parentConstraint)"),
        std::string::npos)
        << warnings()[0];
    const std::string saved = roundTrip(file, "dagTypes");
    check();
    // The data of the curve goes back out value by value, since the host holds no curve to write
    // it from. The connection to the constraint's .cpim is kept as text too, because one end is of
    // an unknown type.
    for (const char* line : {"createNode \"fosterParent\" -n \"propRNfosterParent1\";\n",
             "createNode \"transform\" -n \"extra\" -p \"propRNfosterParent1\";\n",
             "createNode \"nurbsCurve\" -n \"armCtrlShape\" -p \"armCtrl\";\n",
             "\tsetAttr \".cc\" -type \"nurbsCurve\" 1 1 0 no 3 2 0 1 2 0 0 0 1 0 0;\n",
             "connectAttr \"armCtrl.pm\" \"armCtrl_parentConstraint1.cpim\";\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

/// A rigger's file as the real host writes one: a referenced prop, a joint chain skinned to a
/// mesh, a control with a constraint and animation, sets and a shading group.
const char* const kRigScene = R"(//Maya ASCII 2024 scene
//Name: rig.ma
//Codeset: UTF-8
file -rdi 1 -ns "prop" -rfn "propRN" -op "v=0;" -typ "mayaAscii" "assets/sword.ma";
file -r -ns "prop" -dr 1 -rfn "propRN" -op "v=0;" -typ "mayaAscii" "assets/sword.ma";
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -n "rig";
	rename -uid "11111111-0000-0000-0000-000000000001";
createNode transform -n "geo" -p "rig";
createNode transform -n "body" -p "geo";
createNode mesh -n "bodyShape" -p "body";
	setAttr -k off ".v";
	setAttr ".vir" yes;
	setAttr ".vif" yes;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 4 ".uvst[0].uvsp[0:3]" -type "float2" 0 0 1 0 1 1 0 1;
	setAttr ".cuvs" -type "string" "map1";
	setAttr -s 6 ".vt[0:5]" -1 0 0 1 0 0 -1 4 0 1 4 0 -1 8 0 1 8 0;
	setAttr -s 7 ".ed[0:6]" 0 1 0 2 3 1 4 5 0 0 2 0 1 3 0 2 4 0 3 5 0;
	setAttr -s 2 -ch 8 ".fc[0:1]" -type "polyFaces"
		f 4 0 4 -2 -4
		mu 0 4 0 1 2 3
		f 4 1 6 -3 -6
		mu 0 4 3 2 1 0;
	setAttr ".cd" -type "dataPolyComponent" Index_Data Edge 0 ;
	setAttr ".hfd" -type "dataPolyComponent" Index_Data Face 0 ;
createNode mesh -n "bodyShapeOrig" -p "body";
	setAttr -k off ".v";
	setAttr ".io" yes;
	setAttr -s 6 ".vt[0:5]" -1 0 0 1 0 0 -1 4 0 1 4 0 -1 8 0 1 8 0;
	setAttr -s 7 ".ed[0:6]" 0 1 0 2 3 1 4 5 0 0 2 0 1 3 0 2 4 0 3 5 0;
	setAttr -s 2 -ch 8 ".fc[0:1]" -type "polyFaces"
		f 4 0 4 -2 -4
		f 4 1 6 -3 -6;
createNode joint -n "root" -p "rig";
	setAttr ".uoc" 1;
	setAttr ".mnrl" -type "double3" -360 -360 -360 ;
	setAttr ".mxrl" -type "double3" 360 360 360 ;
	setAttr ".jo" -type "double3" 0 0 90 ;
	setAttr ".bps" -type "matrix" 0 1 0 0 -1 0 0 0 0 0 1 0 0 0 0 1;
	setAttr ".radi" 0.5;
createNode joint -n "spine" -p "root";
	setAttr ".t" -type "double3" 4 0 0 ;
	setAttr ".jot" -type "string" "xzy";
createNode transform -n "ctrl" -p "rig";
	setAttr ".ove" yes;
	setAttr ".ovc" 17;
createNode transform -n "arm_L" -p "rig";
createNode transform -n "fk" -p "arm_L";
	setAttr ".ry" 30;
createNode transform -n "arm_R" -p "rig";
createNode transform -n "fk" -p "arm_R";
createNode nurbsCurve -n "ctrlShape" -p "ctrl";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsCurve"
		1 4 0 no 3
		5 0 1 2 3 4
		5
		-1 0 -1
		1 0 -1
		1 0 1
		-1 0 1
		-1 0 -1
		;
createNode parentConstraint -n "spine_parentConstraint1" -p "spine";
	addAttr -dcb 0 -ci true -k true -sn "w0" -ln "ctrlW0" -dv 1 -min 0 -at "double";
	setAttr -k on ".nds";
	setAttr ".rst" -type "double3" 4 0 0 ;
createNode skinCluster -n "skinCluster1";
	setAttr -s 6 ".wl";
	setAttr ".wl[0:5].w"
		1 0 1
		1 0 1
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		1 1 1
		1 1 1;
	setAttr -s 2 ".pm";
	setAttr ".pm[0]" -type "matrix" 0 -1 0 0 1 0 0 0 0 0 1 0 0 0 0 1;
	setAttr ".gm" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;
	setAttr -s 2 ".ma";
	setAttr -s 2 ".dpf[0:1]"  4 4;
	setAttr -s 2 ".lw";
	setAttr ".mmi" yes;
	setAttr ".ucm" yes;
createNode objectSet -n "skinCluster1Set";
	setAttr ".ihi" 0;
	setAttr ".vo" yes;
createNode animCurveTA -n "ctrl_rotateY";
	rename -uid "11111111-0000-0000-0000-000000000002";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 3 ".ktv[0:2]"  1 0 12 45 24 0;
	setAttr -s 3 ".kit[1:2]"  1 18;
	setAttr -s 3 ".kot[1:2]"  1 18;
createNode objectSet -n "controls";
	setAttr ".ihi" 0;
createNode shadingEngine -n "skinSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode lambert -n "skin";
	setAttr ".c" -type "float3" 0.8 0.6 0.5 ;
createNode reference -n "propRN";
	setAttr ".ed" -type "dataReferenceEdits"
		"propRN"
		"propRN" 0;
lockNode -l 1 ;
createNode script -n "sceneConfigurationScriptNode";
	setAttr ".b" -type "string" "playbackOptions -min 1 -max 24 -ast 1 -aet 24 ";
	setAttr ".st" 6;
select -ne :time1;
	setAttr ".o" 1;
	setAttr ".unw" 1;
select -ne :renderPartition;
	setAttr -s 3 ".st";
select -ne :initialShadingGroup;
	setAttr ".ro" yes;
select -ne :defaultShaderList1;
	setAttr -s 5 ".s";
select -ne :defaultResolution;
	setAttr ".pa" 1;
connectAttr "ctrl_rotateY.o" "ctrl.ry";
connectAttr "skinCluster1.og[0]" "bodyShape.i";
connectAttr "bodyShapeOrig.w" "skinCluster1.ip[0].ig";
connectAttr "root.wm" "skinCluster1.ma[0]";
connectAttr "spine.wm" "skinCluster1.ma[1]";
connectAttr "ctrl.t" "spine_parentConstraint1.tg[0].tt";
connectAttr "spine_parentConstraint1.ctx" "spine.tx" -l on;
connectAttr "skinCluster1.msg" "skinCluster1Set.ub[0]";
connectAttr "ctrl.iog" "controls.dsm" -na;
connectAttr "|rig|arm_L|fk.iog" "controls.dsm" -na;
connectAttr "arm_L|fk.ry" "arm_R|fk.ry";
connectAttr "bodyShape.iog" "skinSG.dsm" -na;
connectAttr "skin.oc" "skinSG.ss";
connectAttr "skinSG.msg" ":renderPartition.st" -na;
connectAttr "skin.msg" ":defaultShaderList1.s" -na;
relationship "link" ":lightLinker1" ":initialShadingGroup.message" ":defaultLightSet.message";
relationship "link" ":lightLinker1" "skinSG.message" ":defaultLightSet.message";
// End of rig.ma
)";

TEST_F(RealSceneFileTest, RiggersSceneOpensDrawsAndRoundTrips)
{
    const std::string file = path("rig.ma");
    writeText(file, kRigScene);
    auto check = [&]() {
        EXPECT_EQ(ok("listRelatives -c rig").asStringArray(),
            (std::vector<std::string>{"geo", "root", "ctrl", "arm_L", "arm_R"}));
        // Left and right controls of the same short name, each under its side.
        EXPECT_NEAR(ok("getAttr arm_R|fk.ry").asFloat(), 30.0, 1e-9);
        // A short name that fits several nodes lists them all, each with the full path that tells
        // it apart.
        EXPECT_EQ(ok("ls -l fk").asStringArray(),
            (std::vector<std::string>{"|rig|arm_L|fk", "|rig|arm_R|fk"}));
        EXPECT_EQ(ok("listRelatives -c spine").asStringArray(),
            std::vector<std::string>{"spine_parentConstraint1"});
        EXPECT_EQ(
            ok("listRelatives -c ctrl").asStringArray(), std::vector<std::string>{"ctrlShape"});
        EXPECT_EQ(ok("polyEvaluate -v bodyShapeOrig").asInt(), 6);
        EXPECT_EQ(ok("polyEvaluate -f bodyShapeOrig").asInt(), 2);
        // Vertex 5 is the last triple of .vt[0:5], 1 8 0. The shape is not moved by its skin, so
        // the local point is the one in the file.
        EXPECT_EQ(ok("pointPosition -l body.vtx[5]").asFloatArray(),
            (std::vector<double>{1.0, 8.0, 0.0}));
        // .ktv holds pairs of time and value: 0 at time 1, 45 at 12 and 0 at 24. Both queries hit
        // a key, so the tangents play no part. The comparison is near and not exact, so a small
        // rounding error is allowed.
        EXPECT_NEAR(ok("getAttr -t 12 ctrl.ry").asFloat(), 45.0, 1e-9);
        EXPECT_NEAR(ok("getAttr -t 24 ctrl.ry").asFloat(), 0.0, 1e-9);
        EXPECT_EQ(ok("keyframe -q -kc ctrl_rotateY").asInt(), 3);
        EXPECT_EQ(ok("getAttr spine.jot").asString(), "xzy");
        EXPECT_EQ(ok("getAttr ctrl.ovc").asInt(), 17);
        // 'ctrl' is unique and stays short, while fk needs its parent to be told from the one
        // under arm_R. The file gave the full path, and the listing uses the shortest one that is
        // unique.
        EXPECT_EQ(
            ok("sets -q controls").asStringArray(), (std::vector<std::string>{"ctrl", "arm_L|fk"}));
        EXPECT_EQ(ok("sets -q skinSG").asStringArray(), std::vector<std::string>{"bodyShape"});
        EXPECT_EQ(ok("listConnections -p 1 renderPartition.st[0]").asStringArray(),
            std::vector<std::string>{"skinSG.message"});
        EXPECT_EQ(ok("getAttr skin.cg").asFloat(), static_cast<double>(0.6f));
        EXPECT_EQ(Node::from(Scene::instance().findNode("rig"))->uuid,
            "11111111-0000-0000-0000-000000000001");
    };
    ok("file -open -f \"" + file + "\"");
    check();
    // A missing referenced file and the summary; no error beyond what the host cannot keep.
    EXPECT_TRUE(errors().empty()) << joined(errors());
    // Two warnings are expected: the missing prop and the summary. The file's muscle of unknown
    // values and kept connections has to be gathered in the second, not reported line by line.
    ASSERT_EQ(warnings().size(), 2u) << joined(warnings());
    EXPECT_NE(warnings()[0].find("'assets/sword.ma' of 'propRN' was not found"), std::string::npos);
    // The five are the curve, the constraint, the skin cluster, the reference and the script node.
    // The message names three types and ends in dots, so a new unknown type in the scene changes
    // the count.
    EXPECT_NE(
        warnings()[1].find(
            "5 nodes of types this host lacks (nurbsCurve, parentConstraint, skinCluster, ...)"),
        std::string::npos)
        << warnings()[1];
    // The skin cluster is unknown here, so its output connection is kept as text and the
    // skinned shape shows the geometry the file gave it.
    EXPECT_EQ(ok("polyEvaluate -v bodyShape").asInt(), 6);

    // Framing and drawing run over the skinned mesh, the joints and the unknown nodes, so a node
    // that cannot be drawn must not cause a command to fail. roundTrip opens the file anew, so the
    // moved view does not reach the save.
    ok("select -cl; viewFit");
    ok("refresh -f");
    const std::string saved = roundTrip(file, "rig");
    check();
    // Values of unknown types are written on one line with single blanks, as the weights show, and
    // bare words such as Index_Data gain quotes. Boolean words become numbers, so .io yes is saved
    // as 1. Paths are cut to the shortest unique form: |rig|arm_L|fk.iog becomes arm_L|fk.iog.
    for (const char* line : {"createNode \"skinCluster\" -n \"skinCluster1\";\n",
             "\tsetAttr \".wl[0:5].w\" 1 0 1 1 0 1 2 0 0.5 1 0.5 2 0 0.5 1 0.5 1 1 1 1 1 1;\n",
             "connectAttr \"spine_parentConstraint1.ctx\" \"spine.tx\" -l on;\n",
             "createNode \"transform\" -n \"fk\" -p \"arm_R\";\n",
             "connectAttr \"arm_L|fk.ry\" \"arm_R|fk.ry\";\n",
             "connectAttr \"arm_L|fk.iog\" \"controls.dsm\" -na;\n",
             "createNode \"mesh\" -n \"bodyShapeOrig\" -p \"body\";\n\tsetAttr \".io\" 1;\n",
             "\tsetAttr -k off \".v\";\n",
             "relationship \"link\" \":lightLinker1\" \"skinSG.message\" "
             "\":defaultLightSet.message\";\n",
             "\tsetAttr \".cd\" -type \"dataPolyComponent\" \"Index_Data\" \"Edge\" 0;\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

TEST_F(RealSceneFileTest, RepeatedShortNamesUnderOtherParentsKeepTheirNames)
{
    const std::string file = path("repeated.ma");
    // 'ctrl' and 'bodyShape' each occur twice under different parents, which the scene allows. The
    // file refers to the nodes in three ways, by full path, by partial path and by the name of the
    // parent in -p, and each has to reach the right one.
    writeText(file, R"(requires maya "2024";
createNode transform -n "rig";
createNode transform -n "arm" -p "rig";
createNode transform -n "ctrl" -p "arm";
	setAttr ".tx" 1;
createNode transform -n "leg" -p "rig";
createNode transform -n "ctrl" -p "leg";
	setAttr ".tx" 2;
createNode transform -n "proxy" -p "|rig|arm|ctrl";
createNode mesh -n "bodyShape" -p "proxy";
createNode transform -n "body";
createNode mesh -n "bodyShape" -p "body";
createNode multiplyDivide -n "md";
createNode objectSet -n "controls";
connectAttr "|rig|arm|ctrl.tx" "md.i1x";
connectAttr "md.ox" "leg|ctrl.ty";
connectAttr "leg|ctrl.iog" "controls.dsm" -na;
connectAttr "arm|ctrl.iog" "controls.dsm" -na;
)");
    using Names = std::vector<std::string>;
    auto check = [&]() {
        // Saved depth first, so the order of creation differs after the round trip.
        Names transforms = ok("ls -l -type transform rig arm leg ctrl proxy body").asStringArray();
        // The round trip may change the order of creation but not the set of paths, so the paths
        // are sorted before they are compared.
        std::sort(transforms.begin(), transforms.end());
        EXPECT_EQ(transforms,
            (Names{"|body", "|rig", "|rig|arm", "|rig|arm|ctrl", "|rig|arm|ctrl|proxy", "|rig|leg",
                "|rig|leg|ctrl"}));
        EXPECT_EQ(ok("ls -l bodyShape").asStringArray(),
            (Names{"|rig|arm|ctrl|proxy|bodyShape", "|body|bodyShape"}));
        EXPECT_EQ(ok("getAttr |rig|arm|ctrl.tx").asFloat(), 1.0);
        EXPECT_EQ(ok("getAttr leg|ctrl.tx").asFloat(), 2.0);
        // The 1 comes from arm's ctrl.tx through 'md' into leg's ctrl.ty, so a connection to the
        // wrong 'ctrl' would show here.
        EXPECT_EQ(ok("getAttr leg|ctrl.ty").asFloat(), 1.0);
        // The answer is the shortest path that is unique, with the attribute's long name:
        // arm|ctrl.translateX for the |rig|arm|ctrl.tx of the file.
        EXPECT_EQ(ok("listConnections -p 1 md.i1x").asStringArray(), Names{"arm|ctrl.translateX"});
        EXPECT_EQ(ok("sets -q controls").asStringArray(), (Names{"leg|ctrl", "arm|ctrl"}));
        // A bare 'ctrl' fits two nodes, so reading its value has to fail. Choosing one of them
        // would give an answer that depends on the order of creation.
        EXPECT_NE(fails("getAttr ctrl.tx").find("More than one object matches name: ctrl.tx"),
            std::string::npos);
    };
    ok("file -open -f \"" + file + "\"");
    check();
    const std::string saved = roundTrip(file, "repeated");
    check();
    // A name the scene has already (a default node's) is renumbered, and paths through it follow.
    const std::string clash = path("clash.ma");
    // The new scene already has a node called lightLinker1, of another type, so the transform
    // cannot keep the name. The -p line and the connection of this file still say lightLinker1 and
    // mean the transform, not the default node.
    writeText(clash, R"(createNode transform -n "lightLinker1";
createNode transform -n "inner" -p "lightLinker1";
	setAttr ".tx" 3;
connectAttr "|lightLinker1|inner.tx" "|lightLinker1.ty";
)");
    ok("file -open -f \"" + clash + "\"");
    EXPECT_EQ(ok("nodeType lightLinker1").asString(), "lightLinker");
    // inner.tx is 3 and drives ty, so the value arrives only if both ends of the connection were
    // led to the renamed node.
    EXPECT_EQ(ok("getAttr lightLinker2.ty").asFloat(), 3.0);
    EXPECT_EQ(ok("listRelatives -c lightLinker2").asStringArray(), Names{"inner"});
    ASSERT_EQ(warnings().size(), 1u) << joined(warnings());
    EXPECT_NE(
        warnings()[0].find("the name 'lightLinker1' is taken here; the node is 'lightLinker2'"),
        std::string::npos)
        << warnings()[0];

    // This looks at the save made before the file with the clash. A parent that is unique is
    // written alone, as leg, while the parent of 'proxy' is itself a 'ctrl' and is written as
    // arm|ctrl.
    for (const char* line : {"createNode \"transform\" -n \"ctrl\" -p \"leg\";\n",
             "createNode \"transform\" -n \"proxy\" -p \"arm|ctrl\";\n",
             "createNode \"mesh\" -n \"bodyShape\" -p \"proxy\";\n",
             "connectAttr \"arm|ctrl.tx\" \"md.i1x\";\n",
             "connectAttr \"md.ox\" \"leg|ctrl.ty\";\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

TEST_F(RealSceneFileTest, SetsAreSavedAsMemberConnectionsAndOlderFilesStillOpen)
{
    using Names = std::vector<std::string>;
    ok("polyCube -n box; polyCube -n crate");
    // 'plain' mixes component ranges, a transform and a node outside the DAG, so a single set goes
    // through each of the connection forms checked below. 'plugs' adds an attribute as a member.
    ok("sets -n plain box.vtx[0:1] box.vtx[5] crate time1; sets -n faces crate.vtx[2]");
    ok("sets -n plugs box.tx");
    auto check = [&]() {
        EXPECT_EQ(ok("sets -q plain").asStringArray(),
            (Names{"box.vtx[0:1]", "box.vtx[5]", "crate", "time1"}));
        EXPECT_EQ(ok("sets -q faces").asStringArray(), Names{"crate.vtx[2]"});
        EXPECT_EQ(ok("sets -q plugs").asStringArray(), Names{"box.translateX"});
    };
    check();
    const std::string file = save("sets.ma");
    const std::string text = readText(file);
    // Components are written as a component list on the shape, with the count of its entries
    // first, and the set is joined from that object group. A whole DAG node uses .iog. time1 and
    // the plug box.tx are no DAG objects and go to .dnsm, the node through its message and the
    // plug directly.
    for (const char* line :
        {"createNode \"mesh\" -n \"boxShape\" -p \"box\";\n\tsetAttr \".iog[0].og[0].gcl\" -type "
         "\"componentList\" 2 \"vtx[0:1]\" \"vtx[5]\";\n",
            "\tsetAttr \".iog[0].og[0].gcl\" -type \"componentList\" 1 \"vtx[2]\";\n",
            "connectAttr \"boxShape.iog.og[0]\" \"plain.dsm\" -na;\n"
            "connectAttr \"crate.iog\" \"plain.dsm\" -na;\n"
            "connectAttr \":time1.msg\" \"plain.dnsm\" -na;\n"
            "connectAttr \"crateShape.iog.og[0]\" \"faces.dsm\" -na;\n"
            "connectAttr \"box.tx\" \"plugs.dnsm\" -na;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Neither the older member strings nor numbered elements may appear in a new save. With -na
    // the set chooses the free element itself when the file is read.
    EXPECT_EQ(text.find(".mbs"), std::string::npos) << text;
    EXPECT_EQ(text.find(".dsm["), std::string::npos) << text;
    ok("file -new -f");
    ok("file -open -f \"" + file + "\"");
    check();
    // Saved again, the object groups the file gave are used again: the same text.
    ok("file -save");
    // Were new object groups made at each save, their numbers would grow and the text would differ
    // from the first one.
    EXPECT_EQ(body(readText(file)), body(text));

    // This host's earlier form: member strings and message connections into named elements.
    const std::string older = path("older.ma");
    // The letter and number in each string match the elements connected below: 'd0' goes with
    // dsm[0] and 'n1' with dnsm[1]. The members are thus given twice, and the set must list each
    // once.
    writeText(older, R"(requires maya "2020";
createNode "transform" -n "ball";
createNode "locator" -n "ballShape" -p "ball";
createNode "objectSet" -n "old";
	setAttr ".mbs" -type "stringArray" 2 "d0 ball" "n1 time1";
connectAttr "ball.msg" "old.dsm[0]";
connectAttr "time1.msg" "old.dnsm[1]";
)");
    ok("file -open -f \"" + older + "\"");
    EXPECT_EQ(ok("sets -q old").asStringArray(), (Names{"ball", "time1"}));
    // Saving turns the older form into the present one: ball is joined by .iog in place of its
    // message, and the indices are gone.
    const std::string resaved = readText(save("older2.ma"));
    EXPECT_NE(resaved.find("connectAttr \"ball.iog\" \"old.dsm\" -na;\n"
                           "connectAttr \":time1.msg\" \"old.dnsm\" -na;\n"),
        std::string::npos)
        << resaved;
}

// There are two chains. In the first, polyCube1 runs through a tweak, an extrusion and a deletion
// into pCubeShape1, which has no points of its own. In the second, polyCube2 runs through a smooth
// into pCubeShape2, which does have its own four points, so the test can tell which source wins.
const char* const kHistoryScene = R"(//Maya ASCII 2024 scene
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "pCube1";
createNode mesh -n "pCubeShape1" -p "pCube1";
	setAttr -k off ".v";
	setAttr ".vir" yes;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr ".cuvs" -type "string" "map1";
createNode transform -n "pCube2";
	setAttr ".tx" 3;
createNode mesh -n "pCubeShape2" -p "pCube2";
	setAttr ".vt[0:3]" 0 0 0 2 0 0 2 2 0 0 2 0;
	setAttr ".ed[0:3]" 0 1 0 1 2 0 2 3 0 3 0 0;
	setAttr ".fc[0]" -type "polyFaces" f 4 0 1 2 3;
createNode polyCube -n "polyCube1";
	setAttr ".cuv" 4;
createNode polyTweak -n "polyTweak1";
	setAttr ".uopa" yes;
	setAttr -s 2 ".tk[2:3]" -type "float3" 0 0.1 0 0 0.1 0;
createNode polyExtrudeFace -n "polyExtrudeFace1";
	setAttr ".ics" -type "componentList" 1 "f[1]";
	setAttr ".ix" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;
	setAttr ".ws" yes;
	setAttr ".pvt" -type "float3" 0 0.5 0 ;
	setAttr ".rs" 1234;
	setAttr ".lt" -type "double3" 0 0 0.5 ;
createNode deleteComponent -n "deleteComponent1";
	setAttr ".dc" -type "componentList" 1 "f[0]";
createNode polyCube -n "polyCube2";
createNode polySmoothFace -n "polySmoothFace1";
	setAttr ".dv" 2;
	setAttr ".ics" -type "componentList" 1 "f[*]";
connectAttr "polyCube1.out" "polyTweak1.ip";
connectAttr "polyTweak1.out" "polyExtrudeFace1.ip";
connectAttr "pCubeShape1.wm" "polyExtrudeFace1.mp";
connectAttr "polyExtrudeFace1.out" "deleteComponent1.ig";
connectAttr "deleteComponent1.og" "pCubeShape1.i";
connectAttr "polyCube2.out" "polySmoothFace1.ip";
connectAttr "polySmoothFace1.out" "pCubeShape2.i";
// End of hist.ma
)";

TEST_F(RealSceneFileTest, ModellingHistoryNodesAreKeptAndPassTheirInputOn)
{
    const std::string file = path("history.ma");
    writeText(file, kHistoryScene);
    auto check = [&]() {
        // These types are known to the host, so the nodes are real and their attributes can be
        // read, even though they do not change the mesh.
        EXPECT_EQ(ok("nodeType polyExtrudeFace1").asString(), "polyExtrudeFace");
        EXPECT_EQ(ok("nodeType deleteComponent1").asString(), "deleteComponent");
        EXPECT_EQ(
            ok("getAttr polyExtrudeFace1.ics").asStringArray(), std::vector<std::string>{"f[1]"});
        // The cube passes through the tweak, extrusion and deletion this host does not do.
        EXPECT_EQ(ok("polyEvaluate -v pCubeShape1").asInt(), 8);
        EXPECT_EQ(ok("polyEvaluate -f pCubeShape1").asInt(), 6);
        // A shape with its own geometry in the file keeps it, whatever the history upstream.
        EXPECT_EQ(ok("polyEvaluate -v pCubeShape2").asInt(), 4);
        EXPECT_EQ(ok("pointPosition -l pCube2.vtx[2]").asFloatArray(),
            (std::vector<double>{2.0, 2.0, 0.0}));
    };
    ok("file -open -f \"" + file + "\"");
    check();
    ASSERT_EQ(warnings().size(), 1u) << joined(warnings());
    // One warning still comes, but not about types: the nodes of the history count as known here,
    // unlike the script or skin nodes of the other scenes.
    EXPECT_EQ(warnings()[0].find("types this host lacks"), std::string::npos) << warnings()[0];
    // The second cube is upstream of a shape that keeps its own points, so its width must not
    // reach the shape, while the first cube's width must. A width of 4 puts vertex 1 at x 2, which
    // shows that the pass-through is live and not a copy taken when the file was opened.
    ok("setAttr polyCube2.w 5");
    EXPECT_EQ(ok("polyEvaluate -v pCubeShape2").asInt(), 4);
    ok("setAttr polyCube1.w 4");
    EXPECT_EQ(ok("pointPosition -l pCube1.vtx[1]").asFloatArray(),
        (std::vector<double>{2.0, -0.5, -0.5}));
    ok("setAttr polyCube1.w 1; setAttr polyCube2.w 1");
    const std::string saved = roundTrip(file, "history");
    check();
    // The attributes of the pass-through nodes are saved as the file gave them, so a host that
    // does carry out the extrusion finds its input again. The four points of pCubeShape2 are saved
    // as its own, with the count added as -s 4.
    for (const char* line : {"createNode \"polyExtrudeFace\" -n \"polyExtrudeFace1\";\n"
                             "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[1]\";\n",
             "\tsetAttr \".lt\" -type \"double3\" 0 0 0.5;\n",
             "\tsetAttr \".dc\" -type \"componentList\" 1 \"f[0]\";\n",
             "\tsetAttr -s 2 \".tk[2:3]\" -type \"float3\" 0 0.1 0 0 0.1 0;\n",
             "connectAttr \"polyTweak1.out\" \"polyExtrudeFace1.ip\";\n",
             "connectAttr \"deleteComponent1.og\" \"pCubeShape1.i\";\n",
             "connectAttr \"pCubeShape1.wm\" \"polyExtrudeFace1.mp\";\n",
             "\tsetAttr -s 4 \".vt[0:3]\" 0 0 0 2 0 0 2 2 0 0 2 0;\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

TEST_F(RealSceneFileTest, FaceHolesAndColoursAreWrittenBackWhileTheMeshIsUnchanged)
{
    const std::string file = path("hole.ma");
    // One face has an outer ring of edges 0 to 3 and a hole ring of edges 4 to 7. The hole is
    // walked backwards: -8 is edge 7 reversed, then 6, 5 and 4. The fc part holds one colour index
    // for each of the four outer corners.
    writeText(file, R"(requires maya "2024";
createNode transform -n "frame";
createNode mesh -n "frameShape" -p "frame";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 8 ".vt[0:7]" 0 0 0 3 0 0 3 3 0 0 3 0 1 1 0 2 1 0 2 2 0 1 2 0;
	setAttr -s 8 ".ed[0:7]" 0 1 0 1 2 0 2 3 0 3 0 0 4 5 0 5 6 0 6 7 0 7 4 0;
	setAttr -ch 8 ".fc[0]" -type "polyFaces"
		f 4 0 1 2 3
		h 4 -8 -7 -6 -5
		fc 4 0 1 2 3;
)");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(ok("polyEvaluate -v frameShape").asInt(), 8);
    // The hole belongs to the face and does not count as a second one, and its four vertices are
    // still in the mesh, which makes 8.
    EXPECT_EQ(ok("polyEvaluate -f frameShape").asInt(), 1);
    EXPECT_TRUE(errors().empty()) << joined(errors());
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("1 meshes with face holes or colour indices"), std::string::npos)
        << warnings()[0];
    // The kept face text goes back on one line with its keywords quoted, a form the reader has to
    // accept again in the round trip.
    const std::string faces = "\tsetAttr -ch 8 \".fc[0]\" -type \"polyFaces\" \"f\" 4 0 1 2 3 "
                              "\"h\" 4 -8 -7 -6 -5 \"fc\" 4 0 1 2 3;\n";
    const std::string saved = roundTrip(file, "hole");
    EXPECT_NE(saved.find(faces), std::string::npos) << saved;
    // Point tweaks leave the shape's own geometry as it was.
    ok("move -r 0 0 1 frame.vtx[4]");
    EXPECT_NE(readText(save("tweaked.ma")).find(faces), std::string::npos);

    // New geometry is written in this host's own form.
    MPlug cached;
    ASSERT_TRUE(Scene::instance().resolvePlug("frameShape.cim", cached, nullptr));
    // The mesh is copied before it is edited, because the object held by the plug may be in use
    // elsewhere. Setting the copy then marks the geometry as new, which an edit in place would not
    // do.
    auto changed
        = std::make_shared<geometry::MeshData>(*geometry::MeshData::from(cached.asMObject()));
    changed->editPoints()[0] = MPoint(-1.0, -1.0, 0.0);
    ASSERT_TRUE(cached.setMObject(MObject(changed)));
    const std::string edited = readText(save("edited.ma"));
    // The kept face text describes the mesh that was read. Once the geometry has been replaced, it
    // may no longer fit, so the save must be made from the mesh itself and the hole part goes.
    EXPECT_EQ(edited.find("\"h\""), std::string::npos) << edited;
    EXPECT_NE(edited.find("\".vt[0:7]\" -1 -1 0 3 0 0"), std::string::npos) << edited;
}

TEST_F(RealSceneFileTest, ComputedArgumentsOtherThanJoinedStringsStillApplyNothing)
{
    // A sum of string literals is allowed as an argument, as the script node of the small scene
    // shows. A number among the operands, another operator and a command in backquotes are not.
    for (const char* statement : {"setAttr \".b\" -type \"string\" (\"a\" + 1);",
             "setAttr \".b\" -type \"string\" (\"a\" - \"b\");",
             "setAttr \".b\" -type \"string\" (\"a\" + `ls`);"}) {
        SCOPED_TRACE(statement);
        const std::string file = path("computed.ma");
        writeText(file, std::string("createNode transform -n \"first\";\n") + statement + "\n");
        takeErrors();
        run("file -open -f \"" + file + "\"");
        const std::vector<std::string> reported = takeErrors();
        ASSERT_FALSE(reported.empty());
        EXPECT_NE(reported[0].find("not a computed argument"), std::string::npos) << reported[0];
        // The node stands before the bad statement and is still not there, so the whole file is
        // examined before its first statement is applied.
        EXPECT_FALSE(exists("first"));
    }
}

} // namespace
} // namespace vnhost::testing
