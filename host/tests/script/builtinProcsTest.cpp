// Tests of the built-in procedures, run through the interpreter.
#include "script/builtinProcs.h"

#include "scriptFixture.h"

#include <cmath>

namespace vnhost::script {
namespace {

// Runs script snippets that call the built-in procedures and compares the value, printed text,
// warning or error with what is expected. The larger tests are tables: a row holds script text and
// its expected result, and the loop streams the text into the failure message so that a broken row
// can be found. Snippets pass through the fixture's valueOf, errorOf or run, so parsing and
// argument conversion are exercised along with the procedure itself. Error rows compare the full
// message, line and column included. The glob matcher at the end is called directly, without an
// interpreter.
class BuiltinProcsTest : public ScriptTest { };

TEST_F(BuiltinProcsTest, MathFunctions)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"sqrt(16)", 4},
        {"pow(2, 10)", 1024},
        {"exp(0)", 1},
        {"log(exp(2))", 2},
        {"sin(deg_to_rad(90))", 1},
        {"cos(0)", 1},
        {"tan(0)", 0},
        {"acos(1)", 0},
        {"asin(1)", M_PI / 2},
        {"atan(1)", M_PI / 4},
        {"atan2(1, 0)", M_PI / 2},
        {"atan2(0, -1)", M_PI},
        {"floor(-1.5)", -2},
        {"ceil(1.2)", 2},
        {"trunc(-1.7)", -1},
        {"rad_to_deg(3.14159265358979)", 180},
        {"abs(-2.5)", 2.5},
        {"min(1, 2.5)", 1},
        {"max(1, 2.5)", 2.5},
    };
    for (const Case& c : cases) {
        Value value = valueOf(c.text);
        // The result is a float even where it is a whole number or the winning argument was an
        // int: sqrt(16) gives 4.0, and min(1, 2.5) gives 1.0.
        EXPECT_EQ(value.type(), Value::Type::Float) << c.text;
        // Rows such as log(exp(2)) and sin(deg_to_rad(90)) pass through rounding, and the pi in
        // the rad_to_deg row is cut to 14 decimals, so exact equality would be too strict.
        EXPECT_NEAR(value.asFloat(), c.expected, 1e-9) << c.text;
    }
}

TEST_F(BuiltinProcsTest, IntArgumentsKeepIntResultsWhereTheLanguageDoes)
{
    EXPECT_EQ(valueOf("abs(-3)"), Value(3));
    // In command form -3 is still read as a number and not as a flag, so the result equals that of
    // the call form.
    EXPECT_EQ(valueOf("abs -3"), Value(3));
    EXPECT_EQ(valueOf("min(4, -2)"), Value(-2));
    EXPECT_EQ(valueOf("max(4, -2)"), Value(4));
    // A vector is handled component by component: -1, 2, -3 becomes 1, 2, 3.
    EXPECT_EQ(valueOf("abs(<<-1, 2, -3>>)"), Value(Vector3{1, 2, 3}));
    // The third argument is the largest difference accepted: 0.05 is within 0.1 and gives 1, while
    // 0.2 on the next line is not and gives 0.
    EXPECT_EQ(valueOf("equivalentTol(1.0, 1.05, 0.1)"), Value(1));
    EXPECT_EQ(valueOf("equivalentTol(1.0, 1.2, 0.1)"), Value(0));
}

TEST_F(BuiltinProcsTest, StringFunctions)
{
    struct Case {
        const char* text;
        Value expected;
    };
    // substring counts from 1 and includes both ends, so 2 to 4 of "hello" is "ell". An end past
    // the text is cut back (4 to 99 gives "lo"), a start of 0 acts as 1, and a start after the end
    // gives an empty string. In gmatch a '!' at the head of a set negates it.
    const Case cases[] = {
        {"size(\"hello\")", 5},
        {"size(\"\")", 0},
        {"substring(\"hello\", 2, 4)", "ell"},
        {"substring(\"hello\", 1, 1)", "h"},
        {"substring(\"hello\", 4, 99)", "lo"},
        {"substring(\"hello\", 0, 2)", "he"},
        {"substring(\"hello\", 4, 2)", ""},
        {"strcmp(\"abc\", \"abd\")", -1},
        {"strcmp(\"b\", \"a\")", 1},
        {"strcmp(\"same\", \"same\")", 0},
        {"gmatch(\"pCube1\", \"pCube*\")", 1},
        {"gmatch(\"pCube1\", \"pSphere*\")", 0},
        {"gmatch \"joint12\" \"joint??\"", 1},
        {"gmatch(\"ball.tx\", \"ball.t[xyz]\")", 1},
        {"gmatch(\"ball.tw\", \"ball.t[!xyz]\")", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(c.text), c.expected) << c.text;
}

TEST_F(BuiltinProcsTest, TokenizeFillsTheArrayVariableAndCounts)
{
    // Without a separator argument the text splits at blanks and tabs, and those at either end
    // make no empty tokens. Three tokens give 3 * 10 + 3 = 33, which checks the returned count and
    // the array size at once.
    EXPECT_EQ(
        valueOf("string $parts[]; $n = tokenize(\"  a b\\tc  \", $parts); $n * 10 + size($parts)"),
        Value(33));
    // The empty piece between the two adjacent bars is dropped, leaving three entries.
    EXPECT_EQ(valueOf("string $parts[]; tokenize(\"a|b||c\", \"|\", $parts); $parts"),
        Value(std::vector<std::string>{"a", "b", "c"}));
    // Earlier contents are replaced, not appended to: "old" is gone.
    EXPECT_EQ(valueOf("string $p[] = {\"old\"}; tokenize \"x.y\" \".\" $p; $p"),
        Value(std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(valueOf("$q = {\"z\"}; tokenize(\"\", $q)"), Value(0));
    EXPECT_EQ(errorOf("int $i; tokenize(\"a b\", $i);"),
        "line 1, column 9: tokenize: the last argument must be a string array variable, not int.");
    // With two arguments the second one is the receiving array, so a literal there is refused. The
    // column is that of the argument itself, whereas the type error above points at the call.
    EXPECT_EQ(errorOf("tokenize(\"a b\", \"x\");"),
        "line 1, column 17: tokenize: argument 2 must be an array variable that receives the "
        "result.");
}

TEST_F(BuiltinProcsTest, ClearEmptiesAnArrayAndKeepsItsType)
{
    // The int 2 written after the clear is stored as 2.0, which shows that the emptied array is
    // still a float array.
    EXPECT_EQ(
        valueOf("float $f[] = {1.5}; clear $f; $f[0] = 2; $f"), Value(std::vector<double>{2.0}));
    EXPECT_EQ(errorOf("int $i; clear($i);"),
        "line 1, column 9: clear: argument 1 must be an array variable, not int.");
}

TEST_F(BuiltinProcsTest, PrintWritesValuesAsGiven)
{
    struct Case {
        const char* text;
        const char* output;
    };
    // A scalar or vector is printed without a line break, while an array gets one after each
    // element. Floats use their short form: 2.0 prints as 2 and 1e6 as 1e+06.
    const Case cases[] = {
        {"print \"a\\n\";", "a\n"},
        {"print 3;", "3"},
        {"print 0.25;", "0.25"},
        {"print 2.0;", "2"},
        {"print <<1, 0.5, 0>>;", "1 0.5 0"},
        {"print {1, 2};", "1\n2\n"},
        {"print {\"x\", \"y\"};", "x\ny\n"},
        {"float $f[] = {1.5, 1e6}; print $f;", "1.5\n1e+06\n"},
        {"print (\"n=\" + 2);", "n=2"},
    };
    for (const Case& c : cases) {
        // Output adds up from run to run, so without this the second row would be compared with
        // "a\n3" instead of "3".
        printed.clear();
        EXPECT_TRUE(run(c.text).ok) << c.text;
        EXPECT_EQ(printed, c.output) << c.text;
    }
}

TEST_F(BuiltinProcsTest, WarningIsShownAndTheRunGoesOn)
{
    EXPECT_TRUE(run("warning \"careful\"; print \"on\";").ok);
    EXPECT_EQ(warnings, std::vector<std::string>{"careful"});
    EXPECT_EQ(printed, "on");
}

TEST_F(BuiltinProcsTest, WrongArgumentsAreCallerErrors)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Count errors name a single number when the count is fixed, as for pow, and a range when an
    // argument is optional, as for tokenize.
    const Case cases[] = {
        {"sqrt(\"x\");", "line 1, column 1: sqrt: argument 1 must be a number, not string."},
        {"pow(2);",
            "line 1, column 1: Wrong number of arguments on call to \"pow\": it takes 2, not 1."},
        {"tokenize(\"a\");",
            "line 1, column 1: Wrong number of arguments on call to \"tokenize\": it takes 2 to 3, "
            "not 1."},
        {"int $a[]; abs($a);", "line 1, column 11: abs: argument 1 must be a number, not int[]."},
        {"print 1 2;",
            "line 1, column 1: Wrong number of arguments on call to \"print\": it takes 1, not 2."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(GlobMatchTest, Patterns)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The pattern has to cover the whole text, so "a*b" refuses "axxbc". A ']' directly after the
    // opening bracket is a member of the set, '^' negates a set, and a backslash makes the next
    // character literal. The last row has six stars and a text without a 'b': a matcher that tried
    // every way to share the text among the stars would take extremely long to give up.
    const Case cases[] = {
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "axxbc", false},
        {"*.tx", "ball.tx", true},
        {"?", "", false},
        {"a?c", "abc", true},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[^a-c]x", "dx", true},
        {"[]]", "]", true},
        {"[abc", "[abc", true}, // an unclosed set is literal
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(globMatch(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

} // namespace
} // namespace vnhost::script
