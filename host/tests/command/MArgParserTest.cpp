// Tests of parsing arguments with a syntax: accepted forms, unit conversion and error texts.
#include "command/argData.h"
#include "commandTestFixture.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MDistance.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vnhost::testing {
namespace {

using script::Value;

// Builds the syntax that most parser tests share, with flags of several argument types. Objects
// are taken as plain strings, one or two of them, so names such as "o" need no node in the scene.
// The query parameter decides whether -q is accepted; edit mode is not enabled here, which the
// "-e" case relies on.
MSyntax makeSyntax(bool query)
{
    MSyntax syntax;
    syntax.addFlag("-n", "-name", MSyntax::kString);
    syntax.addFlag("-v", "-value", MSyntax::kDouble);
    syntax.addFlag("-c", "-count", MSyntax::kLong);
    syntax.addFlag("-on", "-enable", MSyntax::kBoolean);
    syntax.addFlag("-t", "-translate", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
    syntax.addFlag("-a", "-angle", MSyntax::kAngle);
    syntax.addFlag("-tm", "-time", MSyntax::kTime);
    syntax.addFlag("-m", "-multi", MSyntax::kString);
    syntax.makeFlagMultiUse("-m");
    syntax.addFlag("-s", "-sel", MSyntax::kSelectionItem);
    syntax.addFlag("-qa", "-queryArg", MSyntax::kString);
    // With false, -qa keeps its argument in query mode, while flags left alone, such as -n, take
    // none there.
    syntax.makeFlagQueryWithFullArgs("-qa", false);
    syntax.setObjectType(MSyntax::kStringObjects, 1, 2);
    syntax.enableQuery(query);
    // The name becomes the prefix of the error texts, as in "testCmd: Invalid flag '-foo'.", so
    // the expected strings depend on it.
    syntax.data()->commandName = "testCmd";
    return syntax;
}

// Turns script values into an argument list. An array value becomes several arguments, so the list
// can be longer than the vector passed in.
MArgList argList(const std::vector<Value>& values)
{
    MArgList args;
    for (const Value& value : values)
        args.data().append(value);
    return args;
}

class ArgParserTest : public CommandTest { };

// One rejected argument list. The error is compared whole, with the command name in front, and
// what labels the case in a failure trace.
struct BadCase {
    const char* what;
    std::vector<Value> args;
    bool query;
    const char* error;
};

TEST_F(ArgParserTest, RejectsBadArgumentsNamingCommandAndFlag)
{
    // Errors use the long flag name even where the short one was typed. In the short tuple, "o"
    // stands where the third distance belongs, so the tuple is refused instead of "o" being kept
    // as an object. The last case shows that query mode does not excuse -qa from its argument.
    const BadCase cases[] = {
        {"unknown flag", {"-foo", "o"}, true, "testCmd: Invalid flag '-foo'."},
        {"missing string", {"o", "-n"}, true, "testCmd: Flag '-name' needs a string argument."},
        {"flag as value", {"-n", "-v", "1", "o"}, true,
            "testCmd: Flag '-name' needs a string argument."},
        {"word for number", {"-v", "abc", "o"}, true,
            "testCmd: Flag '-value' needs a number argument."},
        {"word for integer", {"-c", "x", "o"}, true,
            "testCmd: Flag '-count' needs an integer argument."},
        {"not a boolean", {"-on", "maybe", "o"}, true,
            "testCmd: Flag '-enable' needs a boolean argument."},
        {"short tuple", {"-t", 1, 2, "o"}, true,
            "testCmd: Flag '-translate' needs 3 distance arguments."},
        {"number for name", {"-s", 5, "o"}, true,
            "testCmd: Flag '-sel' needs an object name argument."},
        {"single use twice", {"-n", "a", "-name", "b", "o"}, true,
            "testCmd: Flag '-name' can be given only once."},
        {"no objects", {"-v", 1}, true, "testCmd: Needs at least 1 object; 0 given."},
        {"too many objects", {"a", "b", "c"}, true, "testCmd: Takes at most 2 objects; 3 given."},
        {"edit not allowed", {"-e", "o"}, true,
            "testCmd: Invalid flag '-e': the command cannot be edited."},
        {"query not allowed", {"-q", "-n", "o"}, false,
            "testCmd: Invalid flag '-q': the command cannot be queried."},
        {"query args still read", {"-q", "o", "-qa"}, true,
            "testCmd: Flag '-queryArg' needs a string argument."},
    };
    for (const BadCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The error list keeps growing through the loop, so the count is taken before each parse.
        // A rise of exactly one shows that a bad list is reported once, not once per problem
        // found.
        const size_t before = errors().size();
        MStatus status;
        MArgParser parser(makeSyntax(test.query), argList(test.args), &status);
        EXPECT_EQ(status, MStatus::kInvalidParameter);
        ASSERT_EQ(errors().size(), before + 1);
        EXPECT_EQ(errors().back(), test.error);
        // A failed parse exposes no flags, even in the "single use twice" case, where the first -n
        // was well formed.
        EXPECT_FALSE(parser.isFlagSet("-n"));
    }
}

TEST_F(ArgParserTest, ReadsFlagsByEitherNameAnywhere)
{
    MStatus status;
    // The objects stand before and after the flags, which shows that position does not matter for
    // them. The count is given as 3.9 and later reads as 3, so a fraction is cut off, not rounded.
    MArgParser parser(makeSyntax(true),
        argList({"first", "-name", "ball", "-v", 2, "-c", 3.9, "-on", "off", "second"}), &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(parser.isFlagSet("-n"));
    EXPECT_TRUE(parser.isFlagSet("name"));
    EXPECT_TRUE(parser.isFlagSet("-name"));
    EXPECT_FALSE(parser.isFlagSet("-a"));
    EXPECT_EQ(parser.flagArgumentString("-n", 0), MString("ball"));
    EXPECT_DOUBLE_EQ(parser.flagArgumentDouble("-value", 0), 2.0);
    EXPECT_EQ(parser.flagArgumentInt("-c", 0), 3);
    // False is also what a failed read could return, so the status is checked to show that "off"
    // really was understood.
    EXPECT_FALSE(parser.flagArgumentBool("-on", 0, &status));
    EXPECT_TRUE(status);
    // The four are -name, -v, -c and -on; the two objects are not counted.
    EXPECT_EQ(parser.numberOfFlagsUsed(), 4u);
    MStringArray objects;
    parser.getObjects(objects);
    ASSERT_EQ(objects.length(), 2u);
    EXPECT_EQ(objects[0], MString("first"));
    EXPECT_EQ(objects[1], MString("second"));

    // A flag that is not in the syntax is an error, not "unset".
    parser.isFlagSet("-nosuch", &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // An argument past the flag's own is refused.
    parser.flagArgumentString("-n", 1, &status);
    EXPECT_FALSE(status);
}

TEST_F(ArgParserTest, AnIntReadRefusesAnUnsignedValueAnIntCannotHold)
{
    MSyntax syntax;
    syntax.addFlag("-u", "-unsigned", MSyntax::kUnsigned);
    syntax.data()->commandName = "testCmd";
    MStatus status;
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value. It fits the flag's declared type,
    // so parsing succeeds, and the refusal comes later, when the value is read as an int.
    MArgParser parser(syntax, argList({"-u", 4294967295.0}), &status);
    ASSERT_TRUE(status) << "the syntax takes it as an unsigned";
    parser.flagArgumentInt("-u", 0, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // The same argument reads well into an unsigned variable, so the earlier refusal concerns the
    // type asked for and not the stored value.
    unsigned int value = 0;
    EXPECT_TRUE(parser.getFlagArgument("-u", 0, value));
    EXPECT_EQ(value, 4294967295u);

    // 2147483647 is the largest int, the last value that the int read must still accept.
    MArgParser largest(syntax, argList({"-u", 2147483647.0}), &status);
    EXPECT_EQ(largest.flagArgumentInt("-u", 0, &status), 2147483647);
    EXPECT_TRUE(status);
}

TEST_F(ArgParserTest, KeepsEachUseOfAMultiUseFlag)
{
    // Short and long names are mixed on purpose: uses are gathered per flag, not per spelling.
    MArgParser parser(makeSyntax(true), argList({"-m", "a", "-multi", "b", "-m", "c", "o"}));
    ASSERT_EQ(parser.numberOfFlagUses("-m"), 3u);
    const char* expected[] = {"a", "b", "c"};
    for (unsigned int i = 0; i < 3; ++i) {
        MArgList use;
        ASSERT_TRUE(parser.getFlagArgumentList("-m", i, use));
        EXPECT_EQ(use.asString(0), MString(expected[i]));
        unsigned int position = 0;
        ASSERT_TRUE(parser.getFlagArgumentPosition("-m", i, position));
        // The position is the zero-based index of the flag itself in the argument list. Each use
        // takes two places, the flag and its string, so the three uses stand at 0, 2 and 4.
        EXPECT_EQ(position, 2 * i);
    }
    // Uses are counted from 0, so 3 is the first index past the end.
    MArgList past;
    EXPECT_FALSE(parser.getFlagArgumentList("-m", 3, past));
}

TEST_F(ArgParserTest, QueryFlagsTakeNoArgumentsUnlessMadeTo)
{
    MStatus status;
    // Here -q follows -n, yet -n already takes no argument: the mode holds for the whole list, not
    // just for what comes after it. "x" goes to -qa, which leaves "o" as the single object.
    MArgParser parser(makeSyntax(true), argList({"-n", "-q", "-qa", "x", "o"}), &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(parser.isQuery());
    EXPECT_FALSE(parser.isEdit());
    EXPECT_TRUE(parser.isFlagSet("-n"));
    EXPECT_EQ(parser.flagArgumentString("-qa", 0), MString("x"));
    MStringArray objects;
    parser.getObjects(objects);
    ASSERT_EQ(objects.length(), 1u);
    EXPECT_EQ(objects[0], MString("o"));
}

TEST_F(ArgParserTest, UnitArgumentsAreReadInTheUserInterfaceUnit)
{
    // Just the distance unit is set here. The angle and time checks below rest on the units in
    // force being degrees and 24 frames a second, since 48 must read as two seconds.
    MDistance::setUIUnit(MDistance::kMillimeters);
    MArgParser parser(makeSyntax(true), argList({"-t", 10, 20, 30, "-a", 90, "-tm", 48, "o"}));
    EXPECT_NEAR(parser.flagArgumentMDistance("-t", 1).asCentimeters(), 2.0, 1e-12);
    // Reading a unit argument into a plain double gives the internal unit, not the typed number:
    // 30 mm arrives as 3 cm, and 90 degrees as pi / 2 radians.
    double internal = 0.0;
    ASSERT_TRUE(parser.getFlagArgument("-t", 2, internal));
    EXPECT_NEAR(internal, 3.0, 1e-12);
    EXPECT_NEAR(parser.flagArgumentMAngle("-a", 0).asRadians(), M_PI / 2, 1e-12);
    ASSERT_TRUE(parser.getFlagArgument("-a", 0, internal));
    EXPECT_NEAR(internal, M_PI / 2, 1e-12);
    EXPECT_NEAR(parser.flagArgumentMTime("-tm", 0).as(MTime::kSeconds), 2.0, 1e-12);
}

TEST_F(ArgParserTest, CommandArgumentsComeBeforeObjects)
{
    // This syntax declares positional arguments and no object type, so a third value has nowhere
    // to go and is an error.
    MSyntax syntax;
    syntax.addArg(MSyntax::kDouble);
    syntax.addArg(MSyntax::kString);
    syntax.data()->commandName = "argCmd";

    // Both values are strings; the first is converted because the syntax asks for a double in that
    // place.
    MArgParser parsed(syntax, argList({"2.5", "word"}));
    EXPECT_DOUBLE_EQ(parsed.commandArgumentDouble(0), 2.5);
    EXPECT_EQ(parsed.commandArgumentString(1), MString("word"));

    // Messages count arguments from 1 while commandArgumentDouble and its siblings count from 0,
    // so "Argument 2" is index 1.
    const BadCase cases[] = {
        {"missing", {1.0}, false, "argCmd: Argument 2 (a string) is missing."},
        {"wrong type", {"abc", "w"}, false, "argCmd: Argument 1 needs a number, not 'abc'."},
        {"no objects taken", {1, "w", "extra"}, false, "argCmd: Unexpected argument 'extra'."},
    };
    for (const BadCase& test : cases) {
        SCOPED_TRACE(test.what);
        const size_t before = errors().size();
        MStatus status;
        MArgParser bad(syntax, argList(test.args), &status);
        EXPECT_FALSE(status);
        ASSERT_EQ(errors().size(), before + 1);
        EXPECT_EQ(errors().back(), test.error);
    }
}

TEST_F(ArgParserTest, SelectionListObjectsMustNameSceneItems)
{
    ok("createNode -n ball transform; createNode -n box transform");
    MSyntax syntax;
    // Unlike kStringObjects in makeSyntax, kSelectionList makes the parser look the names up in
    // the scene, so the nodes must exist before the arguments are parsed. The minimum of 1 can be
    // met by the active selection because of the next line.
    syntax.setObjectType(MSyntax::kSelectionList, 1);
    syntax.useSelectionAsDefault(true);
    syntax.data()->commandName = "selCmd";

    MStatus status;
    MArgDatabase named(syntax, argList({"box", "ball.tx"}), &status);
    ASSERT_TRUE(status);
    MSelectionList list;
    ASSERT_TRUE(named.getObjects(list));
    EXPECT_EQ(list.length(), 2u);
    MPlug plug;
    // "ball.tx" stays a plug in the list and is not reduced to its node.
    EXPECT_TRUE(list.getPlug(1, plug));

    // One name that matches nothing fails the whole parse, although "ball" exists.
    MArgDatabase unknown(syntax, argList({"ball", "nothing"}), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(errors().back(), "selCmd: No object matches name: 'nothing'.");

    // No objects: the active selection, in selection order.
    ok("select -r box ball");
    MArgDatabase fromSelection(syntax, argList({}), &status);
    ASSERT_TRUE(status);
    MStringArray names;
    fromSelection.getObjects(names);
    ASSERT_EQ(names.length(), 2u);
    // Box was created after ball, so box coming first shows the order of selection and not of
    // creation.
    EXPECT_EQ(names[0], MString("box"));
    EXPECT_EQ(names[1], MString("ball"));
}

TEST(ArgListTest, ConvertsWhereTheLanguageWouldAndRefusesOtherwise)
{
    MArgList args = argList({"12", 3.5, "on", "word", Value(std::vector<int>{7, 8})});
    // Five values give six arguments, because the vector {7, 8} fills indices 4 and 5.
    ASSERT_EQ(args.length(), 6u);
    MStatus status;
    EXPECT_EQ(args.asInt(0, &status), 12);
    EXPECT_TRUE(status);
    EXPECT_EQ(args.asString(1), MString("3.5"));
    EXPECT_TRUE(args.asBool(2, &status));
    EXPECT_TRUE(status);
    args.asDouble(3, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // Index 6 is one past the last argument. It gives the same status as a word that cannot be
    // converted.
    args.asInt(6, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    // Arrays are flattened into their elements.
    EXPECT_EQ(args.asInt(4), 7);
    EXPECT_EQ(args.asInt(5), 8);
}

TEST(ArgListTest, MultiItemReadersAdvanceTheIndex)
{
    // Layout of the list: "-m" at index 0, the numbers 0 to 15 at indices 1 to 16, and "tail" at
    // 17.
    std::vector<Value> values{"-m"};
    for (int i = 0; i < 16; ++i)
        values.emplace_back(static_cast<double>(i));
    values.emplace_back("tail");
    MArgList args = argList(values);
    // The names are passed without dashes and still match "-m". An absent flag gives
    // kInvalidArgIndex, since 0 is a valid position.
    EXPECT_EQ(args.flagIndex("m", "matrix"), 0u);
    EXPECT_EQ(args.flagIndex("-x", "-matrix"), MArgList::kInvalidArgIndex);

    unsigned int index = 1;
    MStatus status;
    const MMatrix matrix = args.asMatrix(index, &status);
    ASSERT_TRUE(status);
    // The read starts at 1 and takes 16 numbers, which leaves the index at 17, on "tail".
    EXPECT_EQ(index, 17u);
    // The numbers fill the matrix row by row, so element [r][c] holds 4 * r + c: [3][0] is 12 and
    // [1][2] is 6.
    EXPECT_DOUBLE_EQ(matrix[3][0], 12.0);
    EXPECT_DOUBLE_EQ(matrix[1][2], 6.0);

    // From index 15 a three-component vector would take 14, 15 and then "tail", so the failure
    // comes at the last component, after two good ones.
    index = 15;
    args.asVector(index, 3, &status);
    EXPECT_FALSE(status) << "a word is not a vector component";
    EXPECT_EQ(index, 15u) << "a failed read leaves the index alone";
}

TEST(ArgListTest, UnitValuesRoundTripInTheUserInterfaceUnit)
{
    MAngle::setUIUnit(MAngle::kDegrees);
    MDistance::setUIUnit(MDistance::kMillimeters);
    MArgList args;
    args.addArg(MDistance(1.5, MDistance::kCentimeters));
    args.addArg(MAngle(M_PI, MAngle::kRadians));
    // A unit value reads as a plain number in the user interface unit: 1.5 cm is 15 in millimetres
    // and pi radians is 180 in degrees. asDistance and asAngle take the number back in that same
    // unit, so the unit must not change between writing and reading.
    EXPECT_DOUBLE_EQ(args.asDouble(0), 15.0);
    EXPECT_DOUBLE_EQ(args.asDouble(1), 180.0);
    EXPECT_NEAR(args.asDistance(0).asCentimeters(), 1.5, 1e-12);
    EXPECT_NEAR(args.asAngle(1).asRadians(), M_PI, 1e-12);
    // The user interface unit is static state that outlives the test, and a plain TEST has no
    // fixture to put it back. Left at millimetres, it would change how later code reads distances.
    MDistance::setUIUnit(MDistance::kCentimeters);
}

} // namespace
} // namespace vnhost::testing
