// Tests of currentTime, playbackOptions and currentUnit.
#include "commandTestFixture.h"

#include <gtest/gtest.h>

namespace vnhost::testing {
namespace {

using script::Value;

// Sends command strings to the host through ok() and fails() and compares the returned values or
// error texts. Most tests set state with one command and read it back with a query or with
// objExists, so a command that returns normally but stores nothing still fails. Within a test the
// commands share one scene, so later expectations depend on the units, ranges and undo steps left
// by earlier lines.
class TimeCommandsTest : public CommandTest { };

TEST_F(TimeCommandsTest, CurrentTimeIsInTheUiTimeUnit)
{
    EXPECT_EQ(ok("currentTime 12"), Value(12.0));
    EXPECT_EQ(ok("currentTime -q"), Value(12.0));
    // The moment is kept across a unit change and only its number changes: 36 frames at 24 per
    // second are 1.5 s, which is 45 frames at 30 per second.
    ok("currentTime -e 36");
    ok("currentUnit -t ntsc");
    EXPECT_EQ(ok("currentTime -q"), Value(45.0)) << "36 film frames are 1.5 s";
    ok("currentUnit -t film");
    EXPECT_EQ(fails("currentTime soon"), "currentTime: The time must be a number, not 'soon'.");
}

TEST_F(TimeCommandsTest, PlaybackOptionsSetsRangesAndRefusesInvertedOnes)
{
    ok("playbackOptions -min 5 -max 100");
    EXPECT_EQ(ok("playbackOptions -q -min"), Value(5.0));
    EXPECT_EQ(ok("playbackOptions -q -maxTime"), Value(100.0));
    EXPECT_EQ(ok("playbackOptions -q -aet"), Value(100.0)) << "the animation range grows";
    ok("playbackOptions -ast 0 -aet 200");
    EXPECT_EQ(ok("playbackOptions -q -ast"), Value(0.0));
    // Both limits come from the same command and are compared with each other before either is
    // stored, so the minimum still reads 5 afterwards.
    EXPECT_EQ(fails("playbackOptions -min 50 -max 10"),
        "playbackOptions: -minTime 50 is after -maxTime 10.");
    EXPECT_EQ(ok("playbackOptions -q -min"), Value(5.0));
}

TEST_F(TimeCommandsTest, CurrentUnitTakesShortAndFullNames)
{
    // One row sets a unit with any accepted spelling, then expects the short name from -q and the
    // full name from -q -f. For example, "-l inch" reads back as "in" and "inch".
    struct Case {
        const char* set;
        const char* query;
        const char* shortName;
        const char* fullName;
    };
    const Case cases[] = {
        {"-l mm", "-l", "mm", "millimeter"},
        {"-l inch", "-l", "in", "inch"},
        {"-l ft", "-l", "ft", "foot"},
        {"-l yard", "-l", "yd", "yard"},
        {"-l m", "-l", "m", "meter"},
        {"-l centimeter", "-l", "cm", "centimeter"},
        {"-a radian", "-a", "rad", "radian"},
        {"-a deg", "-a", "deg", "degree"},
        {"-t pal", "-t", "pal", "pal"},
        {"-t 100fps", "-t", "100fps", "100fps"},
        {"-t sec", "-t", "sec", "sec"},
        {"-t film", "-t", "film", "film"},
    };
    // The rows run in order on the same state. The last angle row leaves degrees set, which the
    // final check of this test relies on.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.set);
        ok(std::string("currentUnit ") + test.set);
        EXPECT_EQ(ok(std::string("currentUnit -q ") + test.query), Value(test.shortName));
        EXPECT_EQ(ok(std::string("currentUnit -q -f ") + test.query), Value(test.fullName));
    }
    // The angle name is valid and only the linear one is wrong, so this shows that names are
    // checked before any unit changes.
    EXPECT_EQ(fails("currentUnit -l furlong -a rad"),
        "currentUnit: Unknown linear unit 'furlong' (use one of mm, cm, m, km, in, ft, yd, mi).");
    EXPECT_EQ(ok("currentUnit -q -a"), Value("deg")) << "nothing changes when a name is wrong";
}

TEST_F(TimeCommandsTest, UndoInfoControlsTheQueue)
{
    // Two commands in one string make two undo steps, so the next undo names only the second.
    ok("createNode -n a transform; createNode -n b transform");
    EXPECT_EQ(ok("undoInfo -q -st"), Value(1));
    EXPECT_EQ(ok("undoInfo -q -un"), Value("createNode -n b transform"));
    ok("undoInfo -st off");
    EXPECT_EQ(ok("undoInfo -q -st"), Value(0));
    // The undo finds an empty queue, gives a warning instead of an error, and leaves c in place.
    ok("createNode -n c transform; undo");
    EXPECT_EQ(ok("objExists c"), Value(1)) << "nothing recorded while the state is off";
    EXPECT_FALSE(warnings().empty());
    ok("undoInfo -st on; createNode -n d transform; flushUndo; undo");
    EXPECT_EQ(ok("objExists d"), Value(1));
    // With room for one step, recording f drops the step for e. The first undo removes f and the
    // second has nothing left to undo.
    ok("undoInfo -l 1; createNode -n e transform; createNode -n f transform; undo; undo");
    EXPECT_EQ(ok("objExists e"), Value(1)) << "only the last step is kept";
    EXPECT_EQ(ok("objExists f"), Value(0));
    EXPECT_EQ(fails("undoInfo -l 0"), "undoInfo: -length must be at least 1.");
}

} // namespace
} // namespace vnhost::testing
