// Tests of MString's numbers as text.
#include <maya/MString.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Assigns and appends numbers to strings, compares the text with a table, and parses texts back to
// show that no digits are lost.
TEST(MStringTest, NumbersReadInTheirPlainShortestForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // The cases lie on both sides of the switch to exponent form: 0.00001 stays plain and 2.5e-7
    // does not.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100000.0, "100000"},
        {123456789012345.0, "123456789012345"},
        {1e16, "1e+16"},
        {0.00001, "0.00001"},
        {2.5e-7, "2.5e-07"},
        {-12.75, "-12.75"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& item : cases) {
        MString text;
        text = item.value;
        EXPECT_STREQ(text.asChar(), item.text) << item.text;
        MString joined("x=");
        joined += item.value;
        EXPECT_EQ(std::string(joined.asChar()), std::string("x=") + item.text);
    }
    // A float keeps the float's own digits.
    MString single;
    // Widened to double, 0.1f is 0.10000000149011612, so going through the double form would show
    // those extra digits.
    single += 0.1f;
    EXPECT_STREQ(single.asChar(), "0.1");
    // Every text reads back to the value it came from.
    for (double value : {0.1, 1.0 / 7.0, 6.02214076e23, 4.9e-324, -2.0 / 3.0}) {
        MString text;
        text = value;
        // Compared exactly, even for 4.9e-324, the smallest positive double.
        EXPECT_EQ(text.asDouble(), value) << text.asChar();
    }
}

} // namespace
