// Tests of getAttr, setAttr, addAttr and the connection commands, with their errors and undo.
#include "commandTestFixture.h"

#include <maya/MFnPointArrayData.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vnhost::testing {
namespace {

using script::Value;
using Numbers = std::vector<double>;
using Names = std::vector<std::string>;

// Gives each test two plain transforms, ball and box, with which it can set, extend and connect
// attributes.
class AttributeCommandsTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        ok("createNode -n ball transform; createNode -n box transform");
    }
};

TEST_F(AttributeCommandsTest, SetAndGetNumbersTuplesAndUnits)
{
    ok("setAttr ball.tx 2.5");
    EXPECT_EQ(ok("getAttr ball.tx"), Value(2.5));
    // A compound plug takes its three children in one command, and the long name reads what the
    // short one set.
    ok("setAttr ball.t 1 2 3");
    EXPECT_EQ(ok("getAttr ball.translate"), Value(Numbers{1, 2, 3}));
    ok("setAttr -type double3 ball.s 2 2 2");
    EXPECT_EQ(ok("getAttr ball.s"), Value(Numbers{2, 2, 2}));
    // Angles are degrees in the UI and radians inside.
    ok("setAttr ball.rx 90");
    EXPECT_EQ(ok("getAttr ball.rx"), Value(90.0));
    // Changing the unit alters how a value is shown, not the value: 90 degrees now reads as pi /
    // 2.
    ok("currentUnit -a rad");
    EXPECT_NEAR(ok("getAttr ball.rx").asFloat(), M_PI / 2, 1e-9);
    ok("currentUnit -a deg; currentUnit -l mm");
    // The x translation was set to 1 while the unit was centimetres, so in millimetres it reads as
    // 10.
    EXPECT_NEAR(ok("getAttr ball.tx").asFloat(), 10.0, 1e-9);
    // Input is converted with the unit in force when the command runs, so this 5 is 5 mm and reads
    // as 0.5 after the return to centimetres.
    ok("setAttr ball.ty 5");
    ok("currentUnit -l cm");
    EXPECT_NEAR(ok("getAttr ball.ty").asFloat(), 0.5, 1e-9);
    EXPECT_EQ(ok("getAttr ball.v"), Value(1));
    ok("setAttr ball.v 0");
    EXPECT_EQ(ok("getAttr ball.v"), Value(0));
}

TEST_F(AttributeCommandsTest, GetAttrTypesMatricesAndStrings)
{
    // The type names are those of the stored kind, so a linear distance and an angle are told
    // apart although both read as plain numbers.
    EXPECT_EQ(ok("getAttr -type ball.tx"), Value("doubleLinear"));
    EXPECT_EQ(ok("getAttr -type ball.t"), Value("double3"));
    EXPECT_EQ(ok("getAttr -type ball.rx"), Value("doubleAngle"));
    EXPECT_EQ(ok("getAttr -type ball.v"), Value("bool"));
    ok("setAttr ball.t 1 2 3");
    const std::vector<double> matrix = ok("getAttr ball.worldMatrix[0]").asFloatArray();
    ASSERT_EQ(matrix.size(), 16u);
    // The sixteen numbers come row by row and the translation is in the last row, so x, y and z
    // are at 12, 13 and 14.
    EXPECT_DOUBLE_EQ(matrix[12], 1.0);
    EXPECT_DOUBLE_EQ(matrix[14], 3.0);
    ok("addAttr -ln label -dt \"string\" ball");
    ok("setAttr -type \"string\" ball.label \"a b\"");
    EXPECT_EQ(ok("getAttr ball.label"), Value("a b"));
    EXPECT_EQ(ok("getAttr -type ball.label"), Value("string"));
}

TEST_F(AttributeCommandsTest, SetAttrErrorsNamePlugAndNeedAndChangeNothing)
{
    // Prepares two of the refusals below: a string attribute that a bare number does not fit, and
    // a child of ball.t that is driven by a connection.
    ok("addAttr -ln label -dt \"string\" ball; connectAttr box.tx ball.ty");
    // Counted after the set-up commands, so that the final comparison measures the failing ones
    // alone.
    const size_t queued = UndoQueue::instance().undoCount();
    struct Case {
        const char* command;
        const char* error;
    };
    // Messages give the node and the long attribute name even where the command used a short one.
    // Setting the whole of ball.t is refused because of its one connected child.
    const Case cases[] = {
        {"setAttr ball.tx abc", "setAttr: 'ball.translateX' needs a number, not 'abc'."},
        {"setAttr ball.t 1 2", "setAttr: 'ball.translate' needs 3 numbers; 2 given."},
        {"setAttr ball.tx 1 2", "setAttr: 'ball.translateX' needs 1 number; 2 given."},
        {"setAttr ball.noSuch 1", "setAttr: Node 'ball' has no attribute 'noSuch'."},
        {"setAttr ghost.tx 1", "setAttr: No object matches name: 'ghost'."},
        {"setAttr ball.label 1",
            "setAttr: 'ball.label' is a string attribute; give -type \"string\" and a string."},
        {"setAttr -type double3 ball.tx 1 2 3",
            "setAttr: 'ball.translateX' is of type doubleLinear; -type double3 does not fit it."},
        {"setAttr -type matrix ball.tx 1",
            "setAttr: 'ball.translateX' is of type doubleLinear; -type matrix does not fit it."},
        {"setAttr -type foo ball.tx 1", "setAttr: Unknown -type 'foo'."},
        {"setAttr ball.ty 3",
            "setAttr: 'ball.translateY' is connected from 'box.translateX'; it cannot be set."},
        {"setAttr ball.t 1 2 3",
            "setAttr: 'ball.translateY' is connected from 'box.translateX'; it cannot be set."},
        {"setAttr -type", "setAttr: Flag '-type' needs a string argument."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        EXPECT_EQ(fails(test.command), test.error);
    }
    // The refused tuple must not have set x or z before it reached y. The connected y reads 0 as
    // well, since box.tx was never changed.
    EXPECT_EQ(ok("getAttr ball.t"), Value(Numbers{0, 0, 0}));
    // A command that fails leaves no undo step; otherwise the next undo would appear to do
    // nothing.
    EXPECT_EQ(UndoQueue::instance().undoCount(), queued);
}

TEST_F(AttributeCommandsTest, UndoOfSetAttrRestoresEveryValue)
{
    // Setting a tuple is one undo step, not three, so two undos go from 4 5 6 through 1 2 3 to the
    // zeros.
    ok("setAttr ball.t 1 2 3");
    ok("setAttr ball.t 4 5 6");
    ok("undo");
    EXPECT_EQ(ok("getAttr ball.t"), Value(Numbers{1, 2, 3}));
    ok("undo");
    EXPECT_EQ(ok("getAttr ball.t"), Value(Numbers{0, 0, 0}));
    ok("redo");
    EXPECT_EQ(ok("getAttr ball.t"), Value(Numbers{1, 2, 3}));
}

TEST_F(AttributeCommandsTest, MultiElementRangesAndArrays)
{
    ok("addAttr -ln weights -at double -m ball");
    ok("setAttr ball.weights[0:2] 1 2 3");
    // Index 5 skips 3 and 4, which do not come into being. Reading the whole array therefore gives
    // the four existing elements in index order, with no zeros for the gap.
    ok("setAttr ball.weights[5] 9");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 2, 3, 9}));
    EXPECT_EQ(ok("getAttr ball.weights[1]"), Value(2.0));
    // A range needs one value for each of its elements; the values given are neither repeated nor
    // padded.
    EXPECT_EQ(fails("setAttr ball.weights[0:2] 1 2"),
        "setAttr: Not enough data was provided for 'ball.weights[0:2]': it has 3 elements and 2 "
        "values were given.");
    // The failed command above was not queued, so this undoes the set of weights[5]. The element
    // disappears again instead of staying behind with the value 0.
    ok("undo");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 2, 3}));
    ok("addAttr -ln samples -dt doubleArray ball");
    // The first number is the count, and the values follow: 3 and then three doubles.
    ok("setAttr -type doubleArray ball.samples 3 0.5 1.5 2.5");
    EXPECT_EQ(ok("getAttr ball.samples"), Value(Numbers{0.5, 1.5, 2.5}));
    EXPECT_EQ(fails("setAttr -type doubleArray ball.samples 3 1"),
        "setAttr: -type doubleArray needs the number of values and then the values for "
        "'ball.samples'.");
}

TEST_F(AttributeCommandsTest, SetMatrixNeedsSixteenNumbers)
{
    ok("addAttr -ln offset -at matrix ball");
    ok("setAttr -type matrix ball.offset 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
    const std::vector<double> values = ok("getAttr ball.offset").asFloatArray();
    ASSERT_EQ(values.size(), 16u);
    // The last row given was 5 6 7 1, so index 13 holds its second number.
    EXPECT_DOUBLE_EQ(values[13], 6.0);
    EXPECT_EQ(fails("setAttr -type matrix ball.offset 1 2 3"),
        "setAttr: 'ball.offset' needs 16 numbers; 3 given.");
    EXPECT_EQ(fails("setAttr ball.offset 1"),
        "setAttr: 'ball.offset' is a matrix attribute; give -type \"matrix\" and 16 numbers.");
}

TEST_F(AttributeCommandsTest, ABooleanTakesTheWordsOfTruth)
{
    // Pairs each accepted word with the number that getAttr must then return, since a boolean
    // reads as 1 or 0.
    for (const auto& [word, value] : std::vector<std::pair<std::string, int>>{
             {"off", 0}, {"on", 1}, {"false", 0}, {"true", 1}, {"no", 0}, {"yes", 1}}) {
        ok("setAttr ball.v " + word);
        EXPECT_EQ(ok("getAttr ball.v").asInt(), value) << word;
    }
    // Only booleans do.
    EXPECT_EQ(fails("setAttr ball.tx on"), "setAttr: 'ball.translateX' needs a number, not 'on'.");
    // A word outside the accepted set gets the same message as a word given to a number attribute.
    EXPECT_EQ(
        fails("setAttr ball.v maybe"), "setAttr: 'ball.visibility' needs a number, not 'maybe'.");
}

TEST_F(AttributeCommandsTest, SetDataOfTheKindsSceneFilesWrite)
{
    // pointArray, vectorArray and the other data kinds take the values a scene file gives them.
    ok("addAttr -ln points -dt pointArray ball; addAttr -ln directions -dt vectorArray ball");
    // The count comes first and then four numbers for each point, x y z w: 2, then 1 2 3 1, then 4
    // 5 6 1.
    ok("setAttr -type pointArray ball.points 2 1 2 3 1 4 5 6 1");
    // Vectors take three numbers each, so this is a count of 1 and the vector 0 1 0.
    ok("setAttr -type vectorArray ball.directions 1 0 1 0");
    // Reads the points from the plug's data object instead of through getAttr, so the checks do
    // not depend on how a script value shows a point array.
    auto pointsOf = [](const char* plugName) {
        MSelectionList list;
        list.add(plugName);
        MPlug plug;
        list.getPlug(0, plug);
        return MFnPointArrayData(plug.asMObject()).array();
    };
    MPointArray points = pointsOf("ball.points");
    ASSERT_EQ(points.length(), 2u);
    EXPECT_EQ(points[1], MPoint(4, 5, 6));
    // A new value replaces the whole array; it is not merged into the two points already there.
    // The undo below accordingly brings back both.
    ok("setAttr -type pointArray ball.points 1 7 8 9 1");
    EXPECT_EQ(pointsOf("ball.points").length(), 1u);
    ok("undo");
    EXPECT_EQ(pointsOf("ball.points").length(), 2u);

    // The count is checked against the numbers that follow, in both directions: two points need 8
    // and get 4, while one vector needs 3 and gets 4.
    EXPECT_EQ(fails("setAttr -type pointArray ball.points 2 1 2 3 1"),
        "setAttr: The pointArray value for 'ball.points' is not valid: the count 2 needs 8 "
        "values; 4 follow.");
    EXPECT_EQ(fails("setAttr -type vectorArray ball.directions 1 1 2 3 4"),
        "setAttr: The vectorArray value for 'ball.directions' has 1 value too many.");
    // The vector data is well formed here; the refusal comes from the type of the attribute, which
    // a set cannot change.
    EXPECT_EQ(fails("setAttr -type vectorArray ball.points 1 1 2 3"),
        "setAttr: 'ball.points' is of type pointArray; -type vectorArray does not fit it.");
    EXPECT_EQ(fails("setAttr -type lattice ball.points 0"), "setAttr: Unknown -type 'lattice'.");
}

TEST_F(AttributeCommandsTest, AddAttrKindsLimitsAndUndo)
{
    ok("addAttr -ln amount -sn amt -at double -min 0 -max 10 -dv 2 -k on ball");
    // Nothing has been set yet, so the 2 is the default from -dv.
    EXPECT_EQ(ok("getAttr ball.amt"), Value(2.0));
    // A field without a number follows the one before it: off is 0, low is 3 and high is 4. This
    // makes 4 valid and leaves 2 as a gap that setAttr must refuse.
    ok("addAttr -ln mode -at enum -en \"off:low=3:high\" ball");
    ok("setAttr ball.mode 4");
    EXPECT_EQ(ok("getAttr ball.mode"), Value(4));
    EXPECT_EQ(fails("setAttr ball.mode 2"), "setAttr: 2 is not a field of 'ball.mode'.");
    // The default is given in the user interface unit, so -dv 90 means 90 degrees and reads back
    // as such.
    ok("addAttr -ln spin -at doubleAngle -dv 90 ball");
    EXPECT_NEAR(ok("getAttr ball.spin").asFloat(), 90.0, 1e-9);
    ok("addAttr -ln link -at message ball");
    EXPECT_EQ(fails("getAttr ball.link"),
        "getAttr: 'ball.link' is a message attribute; it has no value.");
    // A tuple is added when its last child is.
    ok("addAttr -ln aim -at double3 ball");
    ok("addAttr -ln aimX -at double -p aim ball; addAttr -ln aimY -at double -p aim ball");
    EXPECT_EQ(ok("objExists ball.aim"), Value(0));
    ok("addAttr -ln aimZ -at double -p aim ball");
    ok("setAttr ball.aim 1 2 3");
    EXPECT_EQ(ok("getAttr ball.aim"), Value(Numbers{1, 2, 3}));
    // The two steps are the setAttr and the addAttr of aimZ, which completed the tuple. The next
    // undo then takes away link, so the commands for aim, aimX and aimY left no steps of their own
    // while the tuple was incomplete.
    ok("undo; undo");
    EXPECT_EQ(ok("objExists ball.aim"), Value(0));
    EXPECT_EQ(ok("objExists ball.link"), Value(1));
    ok("undo");
    EXPECT_EQ(ok("objExists ball.link"), Value(0));

    // From here on each command must fail, and each message names the value or object at fault.
    EXPECT_EQ(fails("addAttr -ln amount ball"),
        "addAttr: 'ball' already has an attribute named 'amount'.");
    EXPECT_EQ(fails("addAttr -ln x -at quaternion ball"),
        "addAttr: Unknown -attributeType 'quaternion'.");
    EXPECT_EQ(fails("addAttr -ln x -dt blob ball"), "addAttr: Unknown -dataType 'blob'.");
    EXPECT_EQ(fails("addAttr -ln x -at double ghost"), "addAttr: No object matches name: 'ghost'.");
    EXPECT_EQ(fails("addAttr -ln x -at double -min 5 -max 1 ball"),
        "addAttr: -minValue 5 is above -maxValue 1.");
    EXPECT_EQ(fails("addAttr -ln \"bad name\" ball"),
        "addAttr: 'bad name' is not a valid attribute name.");
}

TEST_F(AttributeCommandsTest, ConnectDisconnectAndList)
{
    std::vector<std::string> infos;
    // The callback holds infos by reference, so it must be removed before that vector goes away.
    // It is removed right after the connection, so that just the output of that one command is
    // collected.
    const int id = output::addObserver([&](output::Kind kind, const std::string& text) {
        if (kind == output::Kind::Info)
            infos.push_back(text);
    });
    // The host answers with the connection it made and shows nothing in scripts.
    EXPECT_EQ(ok("connectAttr ball.tx box.ty"),
        Value(std::string("Connected ball.translateX to box.translateY.")));
    output::removeObserver(id);
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(ok("isConnected ball.tx box.ty"), Value(1));
    // The order of the arguments is source and then destination, so the reversed question is
    // answered with 0.
    EXPECT_EQ(ok("isConnected box.ty ball.tx"), Value(0));
    ok("setAttr ball.tx 7");
    EXPECT_EQ(ok("getAttr box.ty"), Value(7.0));

    EXPECT_EQ(ok("listConnections box"), Value(Names{"ball"}));
    EXPECT_EQ(ok("listConnections -p on box"), Value(Names{"ball.translateX"}));
    // Turning sources off leaves the destinations. Box feeds nothing, so the list is empty, while
    // the plug ball.tx in the next check feeds box.
    EXPECT_EQ(ok("listConnections -s off box"), Value(Names{}));
    EXPECT_EQ(ok("listConnections -d on -s off ball.tx"), Value(Names{"box"}));

    ok("createNode -n cone transform");
    EXPECT_EQ(fails("connectAttr cone.tx box.ty"),
        "connectAttr: 'box.translateY' is already connected from 'ball.translateX'; use -force "
        "to replace the connection.");
    // An input holds one connection, so -f replaces the old source. The undo must then do two
    // things in one step: remove the new connection and put the old one back.
    ok("connectAttr -f cone.tx box.ty");
    EXPECT_EQ(ok("listConnections -p on box.ty"), Value(Names{"cone.translateX"}));
    ok("undo");
    EXPECT_EQ(ok("listConnections -p on box.ty"), Value(Names{"ball.translateX"}));

    ok("disconnectAttr ball.tx box.ty");
    EXPECT_EQ(ok("isConnected ball.tx box.ty"), Value(0));
    EXPECT_EQ(fails("disconnectAttr ball.tx box.ty"),
        "disconnectAttr: 'ball.translateX' is not connected to 'box.translateY'.");
    // The second disconnectAttr failed and was not queued, so this undo reverses the first one.
    ok("undo");
    EXPECT_EQ(ok("isConnected ball.tx box.ty"), Value(1));
}

TEST_F(AttributeCommandsTest, GetAttrAtAnotherTimeLeavesTheCurrentValues)
{
    // The attribute follows the scene time through a connection, so its value shows at which time
    // it was evaluated.
    ok("addAttr -ln when -at time ball; connectAttr time1.outTime ball.when");
    ok("currentTime 10");
    // The value is computed for time 30 while the current time stays at 10, which the plain read
    // below confirms.
    EXPECT_EQ(ok("getAttr -time 30 ball.when"), Value(30.0));
    EXPECT_EQ(ok("getAttr ball.when"), Value(10.0));
}

TEST_F(AttributeCommandsTest, RemoveMultiInstanceTakesOutOneElementAndUndoPutsItBack)
{
    ok("addAttr -ln weights -at double -m ball");
    ok("setAttr ball.weights[0:2] 1 2 3");
    ok("setAttr ball.weights[7] 8");
    ok("removeMultiInstance ball.weights[1]");
    // The neighbours keep their indices and do not close the gap: the 8 is still at index 7, where
    // the next command finds it.
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 3, 8}));
    ok("removeMultiInstance ball.weights[7]");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 3}));
    // Two undos for two removals, the last first. The values return at their old places, so 2 is
    // again between 1 and 3.
    ok("undo");
    ok("undo");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 2, 3, 8}));
    // One redo repeats the first removal alone, so the 8 stays.
    ok("redo");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 3, 8}));

    // A compound element goes with the values below it, and comes back with them.
    ok("addAttr -ln rows -at compound -nc 1 -m box");
    // The single child announced by -nc 1 completes the compound. It is an array itself, which
    // gives arrays within an array.
    ok("addAttr -ln cells -at double -m -p rows box");
    ok("setAttr box.rows[0].cells[0:1] 4 5");
    ok("setAttr box.rows[3].cells[2] 6");
    ok("removeMultiInstance box.rows[0]");
    EXPECT_EQ(ok("getAttr box.rows[0].cells"), Value(Numbers{}));
    // Row 3 was not touched and keeps its index, although it is now the first row that exists.
    EXPECT_EQ(ok("getAttr box.rows[3].cells"), Value(Numbers{6}));
    ok("undo");
    EXPECT_EQ(ok("getAttr box.rows[0].cells"), Value(Numbers{4, 5}));
}

TEST_F(AttributeCommandsTest, RemoveMultiInstanceRefusesConnectedElementsUnlessBreaking)
{
    ok("addAttr -ln weights -at double -m ball");
    ok("setAttr ball.weights[0:1] 1 2");
    // From now on weights[1] reads box.tx, so the checks below expect 5 and not the 2 set before.
    ok("connectAttr box.tx ball.weights[1]");
    ok("setAttr box.tx 5");
    // Each pair is a command and its full error. Giving -b false is the same as leaving it out.
    // The whole array and a plain attribute are refused because neither is an element, and index 4
    // because it was never created.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"removeMultiInstance ball.weights[1]",
            "removeMultiInstance: 'ball.weights[1]' is connected (to 'box.translateX'); use -b "
            "true to break its connections and remove it."},
        {"removeMultiInstance -b false ball.weights[1]",
            "removeMultiInstance: 'ball.weights[1]' is connected (to 'box.translateX'); use -b "
            "true to break its connections and remove it."},
        {"removeMultiInstance ball.weights",
            "removeMultiInstance: 'ball.weights' is not an element of an array attribute."},
        {"removeMultiInstance ball.tx",
            "removeMultiInstance: 'ball.translateX' is not an element of an array attribute."},
        {"removeMultiInstance ball.weights[4]",
            "removeMultiInstance: 'ball.weights[4]' has no element to remove."},
    };
    for (const auto& [command, error] : refused) {
        EXPECT_EQ(fails(command), error);
        // The state is checked after every refusal, not just at the end, so that a command that
        // broke the connection before it failed is named in the output.
        EXPECT_EQ(ok("isConnected box.tx ball.weights[1]"), Value(1)) << command;
        EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 5})) << command;
    }

    ok("removeMultiInstance -b true ball.weights[1]");
    EXPECT_EQ(ok("isConnected box.tx ball.weights[1]"), Value(0));
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1}));
    // One undo must restore both the element and its connection.
    ok("undo");
    EXPECT_EQ(ok("isConnected box.tx ball.weights[1]"), Value(1));
    // A new value on box.tx shows that the restored connection carries data; a 5 could have been
    // just the old value put back.
    ok("setAttr box.tx 6");
    EXPECT_EQ(ok("getAttr ball.weights"), Value(Numbers{1, 6}));

    // An element that only feeds others is disconnected the same way.
    ok("connectAttr -f ball.weights[0] box.ty");
    // Here "on" is taken as "true" was above.
    ok("removeMultiInstance -b on ball.weights[0]");
    EXPECT_EQ(ok("isConnected ball.weights[0] box.ty"), Value(0));
}

} // namespace
} // namespace vnhost::testing
