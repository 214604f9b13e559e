// Tests of MAngle: unit conversions and the UI unit.
#include <maya/MAngle.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TEST(MAngleTest, ConvertsBetweenUnits)
{
    struct Case {
        double value;
        MAngle::Unit from, to;
        double expected;
    };
    const Case cases[] = {
        {kPi, MAngle::kRadians, MAngle::kDegrees, 180},
        {90, MAngle::kDegrees, MAngle::kRadians, kPi / 2},
        {1, MAngle::kDegrees, MAngle::kAngMinutes, 60},
        {1, MAngle::kDegrees, MAngle::kAngSeconds, 3600},
        {30, MAngle::kAngMinutes, MAngle::kDegrees, 0.5},
        {648000, MAngle::kAngSeconds, MAngle::kRadians, kPi},
        {kPi / 180, MAngle::kRadians, MAngle::kAngMinutes, 60},
    };
    for (const Case& c : cases) {
        // The trace names the failing row, since the checks below run from one shared loop body.
        SCOPED_TRACE(::testing::Message() << c.value << " " << c.from << " -> " << c.to);
        MStatus status;
        // The tolerance scales with the expected value and adds a small absolute floor: for 180
        // degrees it is 1.8e-13 + 1e-15, which leaves room for rounding only.
        EXPECT_NEAR(MAngle(c.value, c.from).as(c.to, &status), c.expected,
            1e-15 * std::fabs(c.expected) + 1e-15);
        EXPECT_TRUE(status);
        // Each row also runs backwards, from the expected value to the original one, so a new row
        // tests both directions at once.
        EXPECT_NEAR(
            MAngle(c.expected, c.to).as(c.from), c.value, 1e-15 * std::fabs(c.value) + 1e-15);
    }
    EXPECT_DOUBLE_EQ(MAngle(45, MAngle::kDegrees).asRadians(), kPi / 4);
    EXPECT_DOUBLE_EQ(MAngle(kPi).asDegrees(), 180);
    EXPECT_EQ(MAngle(2.0).unit(), MAngle::kRadians);
}

TEST(MAngleTest, InvalidUnitsAreRefused)
{
    MStatus status;
    // A refused conversion reports itself twice: the result is 0 and the status holds the error.
    // Zero alone is ambiguous, because a zero angle converts to zero as well.
    EXPECT_EQ(MAngle(1.0).as(MAngle::kInvalid, &status), 0.0);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    MAngle a(1.0);
    EXPECT_EQ(a.setUnit(MAngle::kLast), MStatus::kInvalidParameter);
    // A refused setUnit must leave the old unit in place.
    EXPECT_EQ(a.unit(), MAngle::kRadians);
    EXPECT_EQ(MAngle::setUIUnit(MAngle::kInvalid), MStatus::kInvalidParameter);
    EXPECT_TRUE(a.setUnit(MAngle::kDegrees));
    // Changing the unit converts the stored number and keeps the angle: 1 radian becomes 180/π,
    // about 57.3 degrees.
    EXPECT_DOUBLE_EQ(a.value(), 180 / kPi);
}

TEST(MAngleTest, UiConversionsFollowTheUiUnit)
{
    // The UI unit is static state shared by every MAngle. This test expects degrees on entry and
    // sets degrees again at its end, so tests that run later in the same process see the unit they
    // expect.
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);
    EXPECT_EQ(MAngle::internalUnit(), MAngle::kRadians);
    EXPECT_DOUBLE_EQ(MAngle::internalToUI(kPi / 2), 90);
    EXPECT_DOUBLE_EQ(MAngle::uiToInternal(90), kPi / 2);
    EXPECT_TRUE(MAngle::setUIUnit(MAngle::kRadians));
    EXPECT_EQ(MAngle::internalToUI(1.25), 1.25);
    EXPECT_TRUE(MAngle::setUIUnit(MAngle::kAngMinutes));
    EXPECT_DOUBLE_EQ(MAngle::uiToInternal(60), kPi / 180);
    EXPECT_TRUE(MAngle::setUIUnit(MAngle::kDegrees));
}
