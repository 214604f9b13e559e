// Tests of the script value conversions and number formatting.
#include "script/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vnhost::script {
namespace {

// Pins down how script values are written as text and converted between scalars, vectors and
// arrays. Each check builds a value and compares the result of one conversion with a literal. Odd
// input gives a defined result instead of an error: text that is no number counts as 0, and
// numbers too large for an int are clamped.
TEST(ValueTest, FormatFloatUsesSixSignificantDigitsWithoutTrailingZeros)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {1.0, "1"},
        {-2.25, "-2.25"},
        {1e6, "1e+06"},
        {123456.0, "123456"},
        {1234567.0, "1.23457e+06"},
        {0.1 + 0.2, "0.3"},
        {1e-5, "1e-05"},
        {3.14159265, "3.14159"},
        {0.0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
}

TEST(ValueTest, ScalarConversions)
{
    struct Case {
        Value value;
        int asInt;
        double asFloat;
        const char* asString;
    };
    // A vector as a scalar is its length, sqrt(9 + 16) = 5 here, and an array stands for its first
    // element or, when empty, for 0 and "". Text is read as far as it forms a number, so "12.5abc"
    // gives 12.5, while asString keeps it unchanged, spaces included.
    const Case cases[] = {
        {Value(), 0, 0.0, ""},
        {Value(7), 7, 7.0, "7"},
        {Value(-3.75), -3, -3.75, "-3.75"},
        {Value("12.5abc"), 12, 12.5, "12.5abc"},
        {Value("  -4 "), -4, -4.0, "  -4 "},
        {Value("abc"), 0, 0.0, "abc"},
        {Value(Vector3{3, 4, 0}), 5, 5.0, "3 4 0"},
        {Value(std::vector<int>{9, 8}), 9, 9.0, "9"},
        {Value(std::vector<std::string>{}), 0, 0.0, ""},
        {Value(std::vector<double>{2.5}), 2, 2.5, "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_DOUBLE_EQ(c.value.asFloat(), c.asFloat) << c.asString;
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, FloatToIntTruncatesAndSaturates)
{
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value(-2.9).asInt(), -2);
    // In C++, casting a double beyond int's range is undefined, so the conversion has to clamp
    // first. NaN has no nearest int and becomes 0.
    EXPECT_EQ(Value(1e20).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e20).asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("1e30").asInt(), std::numeric_limits<int>::max());
}

TEST(ValueTest, VectorConversions)
{
    EXPECT_EQ(Value(2).asVector(), (Vector3{2, 2, 2}));
    // Components in text may be separated by spaces or commas, and a missing one becomes 0. A
    // single number, as above, fills all three.
    EXPECT_EQ(Value("1 2.5 -3").asVector(), (Vector3{1, 2.5, -3}));
    EXPECT_EQ(Value("1, 2").asVector(), (Vector3{1, 2, 0}));
    EXPECT_EQ(Value(std::vector<Vector3>{{1, 2, 3}}).asVector(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Value(Vector3{1, 2, 3}).asFloatArray(), (std::vector<double>{1, 2, 3}));
}

TEST(ValueTest, ArrayConversionsWorkElementByElement)
{
    Value ints(std::vector<int>{1, -2});
    EXPECT_EQ(ints.asFloatArray(), (std::vector<double>{1.0, -2.0}));
    EXPECT_EQ(ints.asStringArray(), (std::vector<std::string>{"1", "-2"}));
    Value strings(std::vector<std::string>{"3.5", "x"});
    EXPECT_EQ(strings.asIntArray(), (std::vector<int>{3, 0}));
    EXPECT_EQ(strings.asFloatArray(), (std::vector<double>{3.5, 0.0}));
    // A scalar becomes an array of one element, but an empty value becomes an empty array, not an
    // array holding "".
    EXPECT_EQ(Value(4).asIntArray(), (std::vector<int>{4}));
    EXPECT_TRUE(Value().asStringArray().empty());
}

} // namespace
} // namespace vnhost::script
