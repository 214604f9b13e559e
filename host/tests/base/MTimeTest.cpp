// Tests of MTime: unit conversions, comparisons across units, arithmetic and the UI unit.
#include <maya/MTime.h>

#include <gtest/gtest.h>

#include <sstream>

// Checks that a time is a value together with its unit, and that conversion, comparison and
// arithmetic act on the time meant and not on the bare number. Expected values are mostly whole
// numbers, so exact comparison works. The UI unit is shared by the whole process and decides the
// unit of a default-constructed time, so the case that changes it must put it back.
TEST(MTimeTest, ConvertsBetweenUnits)
{
    struct Case {
        double value;
        MTime::Unit from;
        MTime::Unit to;
        double expected;
    };
    // The fractional rates are tried over 1001 seconds because 24000/1001 frames per second then
    // gives exactly 24000 frames.
    const Case cases[] = {
        {24, MTime::kFilm, MTime::kSeconds, 1},
        {1, MTime::kFilm, MTime::kNTSCFrame, 1.25},
        {1, MTime::kSeconds, MTime::kMilliseconds, 1000},
        {1, MTime::kHours, MTime::kMinutes, 60},
        {90, MTime::kMinutes, MTime::kHours, 1.5},
        {2, MTime::kSeconds, MTime::kGames, 30},
        {2, MTime::kSeconds, MTime::kPALFrame, 50},
        {1, MTime::kSeconds, MTime::kShowScan, 48},
        {1, MTime::kSeconds, MTime::kPALField, 50},
        {1, MTime::kSeconds, MTime::kNTSCField, 60},
        {1, MTime::kSeconds, MTime::k2FPS, 2},
        {1, MTime::kSeconds, MTime::k375FPS, 375},
        {1, MTime::kSeconds, MTime::k6000FPS, 6000},
        {1, MTime::kSeconds, MTime::k44100FPS, 44100},
        {1, MTime::kSeconds, MTime::k90FPS, 90},
        {1001, MTime::kSeconds, MTime::k23_976FPS, 24000},
        {1001, MTime::kSeconds, MTime::k29_97FPS, 30000},
        {1001, MTime::kSeconds, MTime::k29_97DF, 30000},
        {1001, MTime::kSeconds, MTime::k47_952FPS, 48000},
        {1001, MTime::kSeconds, MTime::k59_94FPS, 60000},
        {24000, MTime::k23_976FPS, MTime::kFilm, 24024},
        {3, MTime::kFilm, MTime::k120FPS, 15},
        {1, MTime::kHours, MTime::k48000FPS, 172800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " " << c.from << " -> " << c.to);
        // The forward conversion must be exact, while the way back may be off by a few units in
        // the last place.
        EXPECT_EQ(MTime(c.value, c.from).as(c.to), c.expected);
        EXPECT_DOUBLE_EQ(MTime(c.expected, c.to).as(c.from), c.value);
    }
    // Rates that are no whole ratio still convert to the nearest double.
    EXPECT_DOUBLE_EQ(MTime(1, MTime::k23_976FPS).as(MTime::kSeconds), 1001.0 / 24000.0);
    EXPECT_DOUBLE_EQ(MTime::unitsPerSecond(MTime::k29_97FPS), 30000.0 / 1001.0);
}

TEST(MTimeTest, ComparesTheTimesThemselves)
{
    EXPECT_EQ(MTime(1, MTime::kFilm), MTime(1.0 / 24.0, MTime::kSeconds));
    // At 30 and 24 frames per second, both are 1/6 second.
    EXPECT_EQ(MTime(5, MTime::kNTSCFrame), MTime(4, MTime::kFilm));
    // The bare values would order these the wrong way: 23 is more than 1, but 23/24 second is less
    // than one second.
    EXPECT_LT(MTime(23, MTime::kFilm), MTime(1, MTime::kSeconds));
    EXPECT_GT(MTime(31, MTime::kNTSCFrame), MTime(1, MTime::kSeconds));
    // Within a nanosecond is the same time; beyond it is not.
    const MTime t(10, MTime::kSeconds);
    EXPECT_EQ(t, MTime(10 + 5e-10, MTime::kSeconds));
    // Ordering must agree with equality: times 5e-10 s apart count as equal, so < is false while
    // <= and >= hold.
    EXPECT_FALSE(t < MTime(10 + 5e-10, MTime::kSeconds));
    EXPECT_LE(t, MTime(10 + 5e-10, MTime::kSeconds));
    EXPECT_GE(t, MTime(10 + 5e-10, MTime::kSeconds));
    EXPECT_NE(t, MTime(10 + 2e-9, MTime::kSeconds));
    EXPECT_LT(t, MTime(10 + 2e-9, MTime::kSeconds));
}

TEST(MTimeTest, ArithmeticKeepsTheLeftUnit)
{
    const MTime a(10, MTime::kFilm);
    // One second is 24 film frames, so the sum is 10 + 24 = 34.
    const MTime sum = a + MTime(1, MTime::kSeconds);
    EXPECT_EQ(sum.unit(), MTime::kFilm);
    EXPECT_EQ(sum.value(), 34);
    EXPECT_EQ((a - MTime(0.5, MTime::kSeconds)).value(), -2);
    // A bare number counts in the time's own unit.
    EXPECT_EQ((a + 2.0).value(), 12);
    EXPECT_EQ((a * 3.0).value(), 30);
    MTime b = a;
    ++b;
    EXPECT_EQ(b.value(), 11);
    // The postfix form is expected to give the time after the step: b is 11 before it and the
    // result is 10.
    EXPECT_EQ(b--.value(), 10);
    b += MTime(2, MTime::kFilm);
    EXPECT_EQ(b.value(), 12);
}

TEST(MTimeTest, SetUnitKeepsTheTimeAndRefusesUnitsWithoutARate)
{
    MTime t(48, MTime::kFilm);
    EXPECT_TRUE(t.setUnit(MTime::kSeconds));
    EXPECT_EQ(t.value(), 2);
    for (MTime::Unit bad : {MTime::kInvalid, MTime::kUserDef, MTime::kLast}) {
        SCOPED_TRACE(bad);
        // A refused unit must leave t at 2 seconds, which the next pass of the loop relies on.
        EXPECT_EQ(t.setUnit(bad), MStatus::kInvalidParameter);
        EXPECT_EQ(t.unit(), MTime::kSeconds);
        EXPECT_EQ(t.value(), 2);
        EXPECT_EQ(t.as(bad), 0.0);
        EXPECT_EQ(MTime::setUIUnit(bad), MStatus::kInvalidParameter);
    }
}

TEST(MTimeTest, UiUnitIsProcessWideAndDefaultsToFilm)
{
    EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
    EXPECT_EQ(MTime().unit(), MTime::kFilm);
    EXPECT_TRUE(MTime::setUIUnit(MTime::kPALFrame));
    EXPECT_EQ(MTime().unit(), MTime::kPALFrame);
    // The value constructor's default stays film whatever the UI unit.
    EXPECT_EQ(MTime(3.0).unit(), MTime::kFilm);
    // Without this, later default-constructed times in the same process would count in PAL frames.
    EXPECT_TRUE(MTime::setUIUnit(MTime::kFilm));
}

TEST(MTimeTest, Prints)
{
    std::ostringstream out;
    out << MTime(12, MTime::kFilm) << "; " << MTime(2, MTime::k100FPS);
    EXPECT_EQ(out.str(), "12 film; 2 100fps");
}
