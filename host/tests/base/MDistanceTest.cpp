// Tests of MDistance: unit conversions and the UI unit.
#include <maya/MDistance.h>

#include <gtest/gtest.h>

TEST(MDistanceTest, ConvertsBetweenUnits)
{
    struct Case {
        double value;
        MDistance::Unit from, to;
        double expected;
    };
    // Rows need both numbers to be accurate, because each is converted forwards and backwards. The
    // last row is 12 * 2.54 = 30.48 centimetres to the foot.
    const Case cases[] = {
        {1, MDistance::kInches, MDistance::kCentimeters, 2.54},
        {1, MDistance::kFeet, MDistance::kInches, 12},
        {1, MDistance::kYards, MDistance::kFeet, 3},
        {1, MDistance::kMiles, MDistance::kYards, 1760},
        {1, MDistance::kMiles, MDistance::kKilometers, 1.609344},
        {25, MDistance::kMillimeters, MDistance::kCentimeters, 2.5},
        {3, MDistance::kMeters, MDistance::kMillimeters, 3000},
        {1, MDistance::kKilometers, MDistance::kCentimeters, 100000},
        {30.48, MDistance::kCentimeters, MDistance::kFeet, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " " << c.from << " -> " << c.to);
        // This comparison allows four units in the last place, so conversions may round but not
        // drift.
        EXPECT_DOUBLE_EQ(MDistance(c.value, c.from).as(c.to), c.expected);
        EXPECT_DOUBLE_EQ(MDistance(c.expected, c.to).as(c.from), c.value);
    }
    // Without an explicit unit the value is taken as centimetres.
    EXPECT_EQ(MDistance(2.0).unit(), MDistance::kCentimeters);
    EXPECT_DOUBLE_EQ(MDistance(150, MDistance::kCentimeters).asMeters(), 1.5);
    EXPECT_DOUBLE_EQ(MDistance(1, MDistance::kFeet).asInches(), 12);
}

TEST(MDistanceTest, InvalidUnitsAreRefused)
{
    MStatus status;
    // The enumerator kLast is refused like kInvalid, with 0 as the result and the reason in the
    // status.
    EXPECT_EQ(MDistance(1.0).as(MDistance::kLast, &status), 0.0);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    MDistance d(5.0);
    EXPECT_EQ(d.setUnit(MDistance::kInvalid), MStatus::kInvalidParameter);
    // The refused unit must not have rescaled the stored value.
    EXPECT_EQ(d.value(), 5.0);
    EXPECT_EQ(MDistance::setUIUnit(MDistance::kInvalid), MStatus::kInvalidParameter);
}

TEST(MDistanceTest, UiConversionsFollowTheUiUnit)
{
    // The UI unit is static and shared by every MDistance, so this test relies on centimetres at
    // its start and sets them again in its last line.
    EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
    // UI and internal units are both centimetres here, so the value must come back exactly.
    EXPECT_EQ(MDistance::internalToUI(4.5), 4.5);
    EXPECT_TRUE(MDistance::setUIUnit(MDistance::kMeters));
    // The internal value stays in centimetres whatever the UI unit is: 250 reads as 2.5 metres.
    EXPECT_DOUBLE_EQ(MDistance::internalToUI(250), 2.5);
    EXPECT_DOUBLE_EQ(MDistance::uiToInternal(2.5), 250);
    EXPECT_TRUE(MDistance::setUIUnit(MDistance::kInches));
    // Ten inches are 10 * 2.54 = 25.4 internal centimetres.
    EXPECT_DOUBLE_EQ(MDistance::uiToInternal(10), 25.4);
    EXPECT_TRUE(MDistance::setUIUnit(MDistance::kCentimeters));
}
