// Tests of the script interpreter: evaluation rules, procedures, scopes, errors and commands.
#include "script/interpreter.h"

#include "scriptFixture.h"

#include <climits>
#include <filesystem>
#include <fstream>

namespace vnhost::script {
namespace {

// Runs script text through an interpreter and checks the resulting value, the printed output, the
// error messages or the commands that reach a fake host. Value tables go through expectValues,
// which starts a fresh interpreter per row unless the rows need procedures defined by an earlier
// run. The host's prepared results and its list of calls survive such a reset, so a test can set
// them up once and inspect them after the loop. SourceTest adds real script files in a temporary
// folder, for lookup, visibility and nesting. The last test asks a static function whether typed
// input is complete and needs no interpreter.
struct ValueCase {
    const char* text;
    Value expected;
};

// Adds the table helper to the common script fixture. Tests that depend on state from an earlier
// run either call valueOf and errorOf directly or pass true for shared.
class InterpreterTest : public ScriptTest {
protected:
    /// Each case runs in a fresh interpreter unless `shared` (to use procedures defined before).
    void expectValues(const std::vector<ValueCase>& cases, bool shared = false)
    {
        for (const ValueCase& c : cases) {
            // Outermost variables outlive a run and keep their type. Without the reset, `$a` would
            // still be an int[] from one array row when a later row assigns it floats or strings,
            // and the values would be converted to int.
            if (!shared)
                resetInterpreter();
            Value value = valueOf(c.text);
            EXPECT_EQ(value, c.expected) << c.text << " gave " << ::testing::PrintToString(value);
        }
    }
};

TEST_F(InterpreterTest, ArithmeticAndConversions)
{
    // Int division and modulo cut toward zero, so -7 / 2 is -3 and -7 % 3 is -1; one float operand
    // makes the operation a float one. Int addition wraps, so 2147483647 + 1 gives INT_MIN. Text
    // becomes an int through its leading digits: "12abc" gives 12. The rows ending in $b * 10 + $a
    // pack two values into one: after $b = $a++ they are 5 and 6, giving 56, and after $b = ++$a
    // both are 6, giving 66.
    expectValues({
        {"7 / 2", 3},
        {"-7 / 2", -3},
        {"-7 % 3", -1},
        {"7 / 2.0", 3.5},
        {"7.5 % 2", 1.5},
        {"2 + 3 * 4 - 1", 13},
        {"(2 + 3) * 4", 20},
        {"10 - 2 - 3", 5},
        {"2147483647 + 1", INT_MIN},
        {"-2147483647 - 1", INT_MIN},
        {"1 + 0.5", 1.5},
        {"int $i = 3.9; $i", 3},
        {"int $i = -3.9; $i", -3},
        {"float $f = 7; $f / 2", 3.5},
        {"int $n = \"12abc\"; $n", 12},
        {"string $s = 3.25; $s", "3.25"},
        {"string $s = 2; $s + 1", "21"},
        {"$x = 5; $x = 2.9; $x", 2}, // an implicit declaration takes the first value's type
        {"$y = 1.0; $y = 2; $y", 2.0},
        {"1e3", 1000.0},
        {"0x10 + 1", 17},
        {"-(-3)", 3},
        {"- 2.5", -2.5},
        {"$a = 5; $a += 2; $a *= 3; $a -= 1; $a /= 4; $a", 5},
        {"$a = 5; $b = $a++; $b * 10 + $a", 56},
        {"$a = 5; $b = ++$a; $b * 10 + $a", 66},
        {"$a = 5; $a--; --$a", 3},
        {"$f = 0.5; $f++; $f", 1.5},
        {"$a = $b = 4; $a + $b", 8},
    });
}

TEST_F(InterpreterTest, ComparisonsLogicAndConditional)
{
    // Comparisons and logic give the int 1 or 0, and a string used as a condition counts by its
    // numeric value: !"0" is 1 but !"2" is 0. The conditional groups to the right, so 0 ? 1 : 0 ?
    // 2 : 3 goes on to the second test and ends at 3. The words true, on and yes are 1 and false
    // is 0, which adds up to 3.
    expectValues({
        {"1 < 2", 1},
        {"2 <= 1", 0},
        {"5 == 5.0", 1},
        {"3 != 3", 0},
        {"\"abc\" == \"abc\"", 1},
        {"\"abc\" < \"abd\"", 1},
        {"\"1.5\" == 1.5", 1},
        {"1 < 2 && 2 < 1", 0},
        {"0 || 0.5", 1},
        {"!0", 1},
        {"!\"0\"", 1},
        {"!\"2\"", 0},
        {"1 ? \"y\" : \"n\"", "y"},
        {"0 ? 1 : 0 ? 2 : 3", 3},
        {"$t = true + on + yes + false; $t", 3},
        {"<<1, 2, 3>> == <<1, 2, 3>>", 1},
    });
}

TEST_F(InterpreterTest, LogicShortCircuits)
{
    // The host records its calls, so a right operand that was evaluated leaves a trace even where
    // the result would be the same.
    host.results["touch"] = Value(1);
    EXPECT_EQ(valueOf("0 && `touch`"), Value(0));
    EXPECT_EQ(valueOf("1 || `touch`"), Value(1));
    // This has to stand before the next expression, whose right operand is needed and does call
    // the command.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(valueOf("1 && `touch`"), Value(1));
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(InterpreterTest, StringsConcatenateWithNumbersConverted)
{
    // '+' works from left to right and joins text as soon as one side is a string: 1 + 2 + "x"
    // adds first and gives "3x", while "x" + 1 + 2 gives "x12". A float with no fraction is
    // written without one, so 1.0 becomes "1".
    expectValues({
        {"\"a\" + 1", "a1"},
        {"1 + \"a\"", "1a"},
        {"\"a\" + 1.5", "a1.5"},
        {"\"v\" + 1.0", "v1"},
        {"\"x\" + 1 + 2", "x12"},
        {"1 + 2 + \"x\"", "3x"},
        {"\"p\" + <<1, 2.5, 0>>", "p1 2.5 0"},
        {"$s = \"a\"; for ($i = 0; $i < 3; $i++) $s += $i; $s", "a012"},
    });
}

TEST_F(InterpreterTest, VectorArithmetic)
{
    // Between two vectors '*' is the dot product, here 4 + 10 + 18 = 32, and '^' is the cross
    // product. A plain number applies to each component, also for '-'. A vector assigned to a
    // float gives its length: <<3, 4, 0>> becomes 5.
    expectValues({
        {"vector $v = <<1, 2, 3>>; $v.y", 2.0},
        {"<<1, 2, 3>> + <<1, 1, 1>>", Vector3{2, 3, 4}},
        {"<<1, 2, 3>> - 1", Vector3{0, 1, 2}},
        {"<<1, 2, 3>> * 2", Vector3{2, 4, 6}},
        {"2 * <<1, 2, 3>>", Vector3{2, 4, 6}},
        {"<<2, 4, 6>> / 2", Vector3{1, 2, 3}},
        {"<<1, 2, 3>> * <<4, 5, 6>>", 32.0},
        {"<<1, 0, 0>> ^ <<0, 1, 0>>", Vector3{0, 0, 1}},
        {"-<<1, -2, 0>>", Vector3{-1, 2, 0}},
        {"$a = 2; <<$a, $a + 1, -$a>>", Vector3{2, 3, -2}},
        {"vector $v = <<3, 4, 0>>; float $len = $v; $len", 5.0},
    });
}

TEST_F(InterpreterTest, ArraysGrowOnWriteAndReadDefaultsPastTheEnd)
{
    // A write past the end grows the array and fills the gap with defaults, so $a[3] = 7 gives
    // size 4 and $a[1] is 0; a read past the end gives the default of the element type. Writing at
    // index size($a) therefore appends. Assigning one array variable to another copies it:
    // changing $b[0] leaves $a[0] at 1. In the `+=` row, 4 + 10 + 1 gives 15.
    expectValues({
        {"int $a[]; $a[3] = 7; size($a)", 4},
        {"int $a[]; $a[3] = 7; $a[1] + $a[3]", 7},
        {"int $a[]; $a[10]", 0},
        {"string $s[] = {\"a\", \"b\"}; $s[5]", ""},
        {"vector $v[]; $v[2] = <<1, 2, 3>>; $v[0]", Vector3{}},
        {"int $a[] = {1, 2, 3}; $a[1]", 2},
        {"$a = {1, 2.5}; $a", std::vector<double>{1.0, 2.5}},
        {"$a = {\"x\", 1}; $a", std::vector<std::string>{"x", "1"}},
        {"int $a[5]; size($a)", 5},
        {"int $a[] = {1, 2}; clear($a); size($a)", 0},
        {"$a = {3, 4}; $a[1] += 10; $a[1]++; $a[1]", 15},
        {"float $f[]; $f[1] = 2; $f", std::vector<double>{0.0, 2.0}},
        {"int $a[] = {1, 2}; int $b[] = $a; $b[0] = 9; $a[0]", 1},
        {"float $f[] = {1, 2}; string $s[] = $f; $s", std::vector<std::string>{"1", "2"}},
        {"int $a[]; $a[size($a)] = 4; $a[size($a)] = 5; $a", std::vector<int>{4, 5}},
    });
}

TEST_F(InterpreterTest, RuntimeErrorsNameTheirCauseAndLocation)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The column is that of the part at fault: the operator in 1 / 0, the '=' of a refused
    // assignment, the start of a bad index. A negative index fails on reads as well as writes,
    // unlike a read past the end. The upper limit matters for writes, because a write grows the
    // array up to its index.
    const Case cases[] = {
        {"int $a[];\n$a[-1] = 1;", "line 2, column 4: Negative array index -1 for $a."},
        {"int $a[]; print $a[2 - 5];", "line 1, column 20: Negative array index -3 for $a."},
        {"int $a[]; $a[-1]++;", "line 1, column 14: Negative array index -1 for $a."},
        {"int $a[]; $a[20000000] = 1;",
            "line 1, column 14: Array index 20000000 for $a is beyond the limit of 16777215."},
        {"int $x = 1 / 0;", "line 1, column 12: Integer division by zero."},
        {"int $x = 1 % 0;", "line 1, column 12: Integer modulo by zero."},
        {"noSuchThing 1 2;", "line 1, column 1: Cannot find procedure \"noSuchThing\"."},
        {"$v = 1 + noSuch(2);", "line 1, column 10: Cannot find procedure \"noSuch\"."},
        {"proc f(int $a) {}\nf(1, 2);",
            "line 2, column 1: Wrong number of arguments on call to \"f\": it takes 1, not 2."},
        {"proc f(int $a[]) {} f(1);",
            "line 1, column 23: Argument 1 ($a) of \"f\" must be an int[], not an int."},
        {"proc int f() { string $s[]; return $s; } f();",
            "line 1, column 29: Procedure \"f\" returns an int, not a string[]."},
        {"string $s[]; int $i = $s;",
            "line 1, column 18: Cannot assign a string[] value to $i, an int variable."},
        {"int $i; $i = {1};",
            "line 1, column 12: Cannot assign an int[] value to $i, an int variable."},
        {"int $a[]; $a[0] = {1};",
            "line 1, column 17: Cannot assign an int[] value to an element of $a."},
        {"int $i; $i[0] = 1;", "line 1, column 15: $i is not an array (it is an int)."},
        {"\"a\" - 1;", "line 1, column 5: Operator '-' cannot be applied to a string value."},
        {"int $a[]; $a + 1;",
            "line 1, column 14: Operator '+' cannot be applied to an int[] value."},
        {"2 ^ 3;", "line 1, column 3: Operator '^' (cross product) needs two vectors."},
        {"int $a[]; if ($a) print 1;",
            "line 1, column 15: An array cannot be used as a condition (int[])."},
        {"string $s; $s++;", "line 1, column 14: '++' needs an int or a float, not a string."},
        {"$x = \"a\"; $x.x;", "line 1, column 13: '.x' needs a vector, not a string."},
        {"size(3);",
            "line 1, column 1: size: argument 1 must be an array or a string, not an int."},
        {"for ($e in 3) print 1;", "line 1, column 12: 'for ... in' needs an array, not an int."},
        {"$a = 1; $a = \"x\" - 1;",
            "line 1, column 18: Operator '-' cannot be applied to a string value."},
    };
    for (const Case& c : cases) {
        // The rows reuse names with other types: `$s` is a string[] in one and a string in
        // another. A leftover declaration would produce a different error from the one expected.
        resetInterpreter();
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
    }
}

TEST_F(InterpreterTest, RuntimeErrorStopsTheRunAndNamesTheFile)
{
    // The second argument is the source name, which the message puts before the position. The
    // first line has already printed when the second fails, and its output stays; the third line
    // never runs.
    ExecResult result = run("print \"a\";\nint $x = 1 / 0;\nprint \"b\";", "tools/rig.mel");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(printed, "a");
    // An ASSERT rather than an EXPECT, because the next line reads the first entry and must not
    // run on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "tools/rig.mel line 2, column 12: Integer division by zero.");
}

TEST_F(InterpreterTest, SyntaxOrDeclarationErrorRunsNothingOfTheText)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The whole text is checked before its first statement runs, so a mistake in a later statement
    // also keeps print "a" from running. In $q = $q + 1 the right side is checked before the
    // assignment declares `$q`, hence the error at the second `$q`.
    const Case cases[] = {
        {"print \"a\"; print (;",
            "line 1, column 19: Syntax error: expected an expression, found ';'."},
        {"print \"a\"; print $undeclared;",
            "line 1, column 18: $undeclared is an undeclared variable."},
        {"print \"a\"; if (1) { int $x = 1; } print $x;",
            "line 1, column 41: $x is an undeclared variable."},
        {"print \"a\"; $q = $q + 1;", "line 1, column 17: $q is an undeclared variable."},
        {"print \"a\"; int $t; string $t;",
            "line 1, column 27: $t is declared as string but it is already an int variable."},
    };
    // The rows share one interpreter on purpose of the checks after the loop: a declaration that
    // survived a refused row would show up there.
    for (const Case& c : cases) {
        printed.clear();
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
        EXPECT_EQ(printed, "") << c.text;
    }
    // The refused declarations left nothing behind.
    EXPECT_EQ(errorOf("$t = 1; print $x;"), "line 1, column 15: $x is an undeclared variable.");
    // The text refused just before this held $t = 1, so an implicit declaration must vanish with
    // its text in the same way as a typed one.
    EXPECT_EQ(errorOf("print $t;"), "line 1, column 7: $t is an undeclared variable.");
}

TEST_F(InterpreterTest, ControlFlow)
{
    // The first row adds the even numbers 0, 2, 4 and 6 to get 12, then breaks at 8. A break
    // leaves only the inner loop, so the nested row counts one pass for each outer element and
    // gives 2. A case without break falls through, which turns switch (2) into "23". A continue
    // inside a switch belongs to the loop around it: the pass for 1 skips its += 10, leaving 20.
    // An unbraced branch opens no scope, so `$r` first assigned there can be read afterwards.
    expectValues({
        {"$n = 0; for ($i = 0; $i < 10; $i++) { if ($i % 2) continue; if ($i > 6) break; $n += $i; "
         "} $n",
            12},
        {"$n = 0; $i = 0; while ($i < 5) { $i++; $n += $i; } $n", 15},
        {"$n = 0; do { $n++; } while ($n < 0); $n", 1},
        {"$s = \"\"; for ($w in {\"a\", \"b\", \"c\"}) { if ($w == \"b\") continue; $s += $w; } $s",
            "ac"},
        {"$s = \"\"; string $w; for ($w in {1, 2}) $s += $w; $s", "12"},
        {"$x = 3; if ($x == 1) $r = \"one\"; else if ($x == 3) $r = \"three\"; else $r = "
         "\"other\"; $r",
            "three"},

        {"$x = 9; string $r; if ($x == 1) $r = \"one\"; else if ($x == 3) $r = \"three\"; else $r "
         "= \"other\"; $r",
            "other"},
        {"$n = 0; for ($i = 0, $j = 10; $i < $j; $i++, $j--) $n++; $n", 5},
        {"$n = 0; for ($a in {1, 2}) for ($b in {1, 2, 3}) { if ($b == 2) break; $n++; } $n", 2},
        {"string $r = \"\"; switch (2) { case 1: $r += \"1\"; case 2: $r += \"2\"; case 3: $r += "
         "\"3\"; break; "
         "default: $r += \"d\"; } $r",
            "23"},
        {"string $r; switch (\"x\") { case \"a\": $r = \"a\"; break; default: $r = \"d\"; } $r",
            "d"},
        {"$n = 0; for ($i = 0; $i < 3; $i++) { switch ($i) { case 1: continue; } $n += 10; } $n",
            20},
    });
}

TEST_F(InterpreterTest, BlocksScopeTheirVariables)
{
    // A typed declaration in a block makes a new variable that hides the outer one, while a plain
    // assignment writes to the outer one. `$fresh` starts at 0 again on each pass, so the sum is 0
    // + 1 + 2 = 3; a value kept between passes would give 4.
    expectValues({
        {"int $x = 1; { int $x = 2; $x = 3; } $x", 1},
        {"int $x = 1; { $x = 2; } $x", 2},
        {"$sum = 0; for ($i = 0; $i < 3; $i++) { int $fresh; $fresh += $i; $sum += $fresh; } $sum",
            3},
    });
}

TEST_F(InterpreterTest, OutermostVariablesPersistBetweenRuns)
{
    EXPECT_TRUE(run("$kept = 5; int $typed = 2;").ok);
    EXPECT_EQ(valueOf("$kept + $typed"), Value(7));
    // `$kept` became an int in the first run and stays one, so the text "9" is converted instead
    // of changing the variable's type.
    EXPECT_EQ(valueOf("$kept = \"9\"; $kept"), Value(9));
    EXPECT_EQ(errorOf("string $typed;"),
        "line 1, column 8: $typed is declared as string but it is already an int variable.");
}

TEST_F(InterpreterTest, ProceduresTakeTypedParametersAndReturnTypedValues)
{
    EXPECT_TRUE(run(R"(
        proc int factorial(int $n) { if ($n <= 1) return 1; return $n * factorial($n - 1); }
        proc int truncated() { return 2.7; }
        proc string label(string $name, float $value) { return $name + "=" + $value; }
        proc string[] pair(string $a) { return {$a, $a + $a}; }
        proc int noReturn(int $x) { if ($x) return 5; }
        proc sideEffect() { print "called\n"; }
        proc float half(float $v) { return $v / 2; }
        proc int total(int $values[]) { int $t; for ($v in $values) $t += $v; return $t; }
    )")
                    .ok);
    // Arguments and returned values are converted to the declared types: half("5") gives 2.5, and
    // truncated() cuts 2.7 to 2. A procedure that reaches its end without a return gives the
    // default of its type, so noReturn(0) is 0. The rows need the shared interpreter, as a reset
    // would drop the procedures defined above.
    expectValues(
        {
            {"factorial(10)", 3628800},
            {"truncated()", 2},
            {"label(\"tx\", 1.5)", "tx=1.5"},
            {"pair(\"a\")", std::vector<std::string>{"a", "aa"}},
            {"noReturn(0)", 0},
            {"noReturn(1)", 5},
            {"half 3", 1.5},
            {"half(\"5\")", 2.5},
            {"total({1, 2, 3})", 6},
            {"int $a[] = {4, 5}; total($a)", 9},
            {"$r = `factorial 4`; $r", 24},
            {"factorial (3)", 6},
        },
        true);
    printed.clear();
    // A procedure declared without a return type yields the empty value, not a 0 or an empty
    // string.
    EXPECT_EQ(valueOf("sideEffect;"), Value());
    EXPECT_EQ(printed, "called\n");
}

TEST_F(InterpreterTest, ProceduresSeeOnlyTheirOwnVariablesAndDeclaredGlobals)
{
    EXPECT_TRUE(run("int $outer = 1; global int $g = 10;").ok);
    // The procedure is only defined here, never called: the undeclared variable is found when the
    // text is checked.
    EXPECT_EQ(errorOf("proc peek() { print $outer; }"),
        "line 1, column 21: $outer is an undeclared variable (a procedure sees a global only after "
        "declaring "
        "it 'global' inside).");
    EXPECT_EQ(errorOf("proc peekGlobal() { print $g; }"),
        "line 1, column 27: $g is an undeclared variable (a procedure sees a global only after "
        "declaring it "
        "'global' inside).");
    EXPECT_TRUE(run("global proc bump() { global int $g; $g++; }").ok);
    // The two calls, one in each form, raise the same global from 10 to 12, and the declaration in
    // this text gives access to that variable without resetting it.
    EXPECT_EQ(valueOf("bump; bump(); global int $g; $g"), Value(12));
}

TEST_F(InterpreterTest, ArraysArePassedByReferenceAndScalarsByValue)
{
    // The procedures change an array parameter by element write, append, clear and whole
    // assignment, and also hand it on to other calls. scalars does the same to its non-array
    // parameters, which must have no effect on the caller.
    ASSERT_TRUE(run(R"(
        proc setFirst(int $a[]) { $a[0] = 99; }
        proc append(string $a[], string $s) { $a[size($a)] = $s; }
        proc empty(float $a[]) { clear($a); }
        proc replace(int $a[]) { $a = {7, 8}; }
        proc replaceWithFloats(int $a[]) { $a = {1.9, 2.2, 3.5}; }
        proc appendTwice(string $a[]) { append($a, "x"); append($a, "y"); }
        proc fill(int $a[], int $n) { if ($n == 0) return; $a[size($a)] = $n; fill($a, $n - 1); }
        proc int sizeAfterAppend(int $a[]) { $a[size($a)] = 5; return size($a); }
        proc scalars(int $i, float $f, string $s, vector $v) {
            $i = 1; $f = 1.5; $s = "changed"; $v = <<1, 1, 1>>;
        }
        proc bothOf(int $a[], int $b[]) { $a[0] = 1; $b[1] = 2; }
        proc int shadow(int $a[]) { int $copy[] = $a; $copy[0] = 42; return $a[0]; }
    )")
                    .ok)
        << errorText();
    // A command result has no variable behind it, so the procedure that receives it can only
    // change a temporary.
    host.results["ids"] = std::vector<int>{1, 2};
    // Some rows pack two facts into one number. In the shadow row, 5 * 100 + 5 = 505 shows that
    // `$a[0]` and the caller's `$k[0]` both kept their 5 while the copy became 42. In the `ids`
    // row, the two results plus the appended element make 3, and the untouched `$keep` adds 1 to
    // give 4. replaceWithFloats stores 1.9, 2.2 and 3.5 as 1, 2 and 3 because the caller's
    // variable is an int[].
    expectValues(
        {
            // An element write, an append and clear() reach the caller's array.
            {"int $e[] = {1, 2}; setFirst($e); $e", std::vector<int>{99, 2}},
            {"string $s[] = {\"a\"}; append($s, \"b\"); $s", std::vector<std::string>{"a", "b"}},
            {"float $c[] = {1.5, 2.5}; empty($c); size($c)", 0},
            // Assigning a whole array assigns the caller's variable, in its type.
            {"int $w[] = {1, 2, 3}; replace($w); $w", std::vector<int>{7, 8}},
            {"int $t[]; replaceWithFloats($t); $t", std::vector<int>{1, 2, 3}},
            // Passed on through nested calls and down a recursion: still the caller's array.
            {"string $n[]; appendTwice($n); $n", std::vector<std::string>{"x", "y"}},
            {"int $r[]; fill($r, 3); $r", std::vector<int>{3, 2, 1}},
            // A local copy inside the procedure is a copy.
            {"int $k[] = {5}; shadow($k) * 100 + $k[0]", 505},
            // The same variable passed twice is one array.
            {"int $twice[] = {0, 0}; bothOf($twice, $twice); $twice", std::vector<int>{1, 2}},
            // Literals and results are temporaries: the call works on them and they are dropped.
            {"sizeAfterAppend({1, 2})", 3},
            {"int $keep[] = {1}; sizeAfterAppend(`ids`) + size($keep)", 4},
            // An array of another element type is converted into a temporary.
            {"float $other[] = {1.5}; setFirst($other); $other", std::vector<double>{1.5}},
            // Scalars are copies.
            {"int $i = 5; float $f = 2.5; string $str = \"kept\"; vector $v = <<2, 3, 4>>; "
             "scalars($i, $f, $str, $v); $str + \" \" + $i + \" \" + $f + \" \" + $v",
                "kept 5 2.5 2 3 4"},
        },
        true);
}

TEST_F(InterpreterTest, ArrayParametersReachGlobalsAndOutlastAFailedCall)
{
    // A global passed in is changed in place, and an error inside the procedure keeps the
    // changes made before it (they were made to the caller's array, not to a copy).
    ASSERT_TRUE(run("global int $g[]; proc pushThenFail(int $a[]) { $a[size($a)] = 1; "
                    "$a[-1] = 2; }")
                    .ok);
    errors.clear();
    // The procedure first appends 1 at index 0 and then fails on index -1, so the global is
    // expected to hold exactly that one element afterwards.
    EXPECT_FALSE(run("global int $g[]; pushThenFail($g);").ok);
    EXPECT_EQ(valueOf("global int $g[]; $g"), Value(std::vector<int>{1}));
    // A procedure's own local array passed to another procedure.
    EXPECT_EQ(valueOf("proc int[] build() { int $mine[]; pushTwo($mine); return $mine; } "
                      "proc pushTwo(int $a[]) { $a[size($a)] = 3; $a[size($a)] = 4; } build()"),
        Value(std::vector<int>{3, 4}));
}

TEST_F(InterpreterTest, GlobalInitializerRunsOnlyTheFirstTime)
{
    EXPECT_TRUE(run("proc int counter() { global int $count = 10; return ++$count; }").ok);
    // The initializer sets 10 once and the three calls count 11, 12, 13. If it ran on each call,
    // the result would stay at 11.
    EXPECT_EQ(valueOf("counter(); counter(); counter()"), Value(13));
    EXPECT_EQ(valueOf("global int $count; $count"), Value(13));
    EXPECT_EQ(errorOf("global string $count;"),
        "line 1, column 15: global $count is declared as string but it is already an int "
        "variable.");
}

TEST_F(InterpreterTest, RunawayRecursionStopsWithAClearError)
{
    EXPECT_EQ(errorOf("proc forever(int $n) { forever($n + 1); }\nforever(0);"),
        "line 1, column 24: Maximum call depth (1000) exceeded in procedure \"forever\".");
    // Mutual recursion through command form and eval stops the same way.
    EXPECT_TRUE(run("proc ping() { eval \"pong\"; } proc pong() { ping; }").ok);
    // The message ends with the name of the procedure that hit the limit, which may be either of
    // the two, so only the text before the name is looked for.
    std::string error = errorOf("ping;");
    EXPECT_NE(error.find("Maximum call depth (1000) exceeded in procedure"), std::string::npos)
        << error;
    // The interpreter is usable again and the depth was unwound.
    EXPECT_TRUE(
        run("proc int depth(int $n) { if ($n == 0) return 0; return 1 + depth($n - 1); }").ok);
    // This needs 991 nested calls, from 990 down to 0, which is just under the limit. Levels left
    // over from the failed runs above would push it past 1000.
    EXPECT_EQ(valueOf("depth(990)"), Value(990));
}

TEST_F(InterpreterTest, LaterDefinitionReplacesAProcedureEvenWhileItRuns)
{
    // The first call replaces version through eval while its own body is still running. That body
    // has to stay alive until it ends and returns 1; the next call finds the new definition and
    // gives 2.
    EXPECT_TRUE(
        run("proc int version() { eval \"proc int version() { return 2; }\"; return 1; }").ok);
    EXPECT_EQ(valueOf("version()"), Value(1));
    EXPECT_EQ(valueOf("version()"), Value(2));
}

TEST_F(InterpreterTest, CatchReportsWhetherItsExpressionFailed)
{
    host.failing.insert("strict");
    // The failures come from a host command, an unknown name, the error procedure and a bad index,
    // and catch turns each into 1. The run then goes on, as $r * 10 + 1 = 11 shows. In the last
    // row, error leaves fail() at once, so its print must not run.
    expectValues({
        {"catch(1 + 1)", 0},
        {"catch(`strict`)", 1},
        {"catch(noSuchProc())", 1},
        {"catch(`error \"stop\"`)", 1},
        {"int $a[]; catch($a[-1])", 1},
        {"$r = catch(`error \"x\"`); $r * 10 + 1", 11},
        {"proc fail() { error \"inner\"; print \"not reached\"; } catch(fail())", 1},
    });
    EXPECT_EQ(printed, "");
    // The error text is still shown.
    errors.clear();
    EXPECT_EQ(valueOf("catch(`error \"visible\"`)"), Value(1));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "visible");
}

TEST_F(InterpreterTest, CatchQuietShowsNothingButCatchDoes)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(valueOf("catchQuiet(`error \"hidden\"`)"), Value(1));
    // The captured text is collected before the next capture begins, since googletest allows only
    // one stderr capture at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(valueOf("catch(`error \"shown\"`)"), Value(1));
    // The message is written to stderr behind the prefix "// Error: ", which makes it a comment in
    // script syntax.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "// Error: shown\n");
    // Quiet ends with the catch, whether or not it caught.
    ::testing::internal::CaptureStderr();
    // One catchQuiet succeeds and the other catches an error. If either left the silence switched
    // on, the warning at the end would be missing from the captured text.
    valueOf("catchQuiet(1); catchQuiet(`error \"x\"`); warning \"after\";");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "// Warning: after\n");
}

TEST_F(InterpreterTest, UncaughtErrorBuiltinShowsItsTextAndStops)
{
    ExecResult result = run("print \"1\"; error \"bad input\"; print \"2\";");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(printed, "1");
    // The text of the error procedure is reported as given, without the line and column that the
    // interpreter puts before its own runtime errors.
    EXPECT_EQ(errors, std::vector<std::string>{"bad input"});
}

TEST_F(InterpreterTest, CommandArgumentsReachTheHostWithTheirTypes)
{
    // An empty value as the prepared result makes the host accept the command although it returns
    // nothing.
    host.results["setAttr"] = Value();
    EXPECT_TRUE(run("string $obj = \"ball\"; float $f[] = {1, 2};\n"
                    "setAttr ball.tx -5 -.5 1e3 \"two words\" -q $obj (1 + 2) vtx[0:3] |grp|ball "
                    "$f ($obj + \".ty\") "
                    "$f[1] {1, 2} <<1, 2, 3>>;")
                    .ok);
    ASSERT_EQ(host.calls.size(), 1u);
    const FakeCommandHost::Call& call = host.calls[0];
    EXPECT_EQ(call.name, "setAttr");
    // Bare words such as ball.tx, vtx[0:3] and |grp|ball arrive as strings, and so does the flag
    // -q, while -5 arrives as an int and -.5 and 1e3 as floats. Variables and parenthesised
    // expressions are evaluated first, so (1 + 2) is the int 3. `$f[1]` picks one element, 2.0,
    // whereas `$f` passes the whole array.
    const std::vector<Value> expected = {Value("ball.tx"), Value(-5), Value(-0.5), Value(1000.0),
        Value("two words"), Value("-q"), Value("ball"), Value(3), Value("vtx[0:3]"),
        Value("|grp|ball"), Value(std::vector<double>{1, 2}), Value("ball.ty"), Value(2.0),
        Value(std::vector<int>{1, 2}), Value(Vector3{1, 2, 3})};
    // The loop below indexes the received arguments by the length of the expected list, so a
    // shorter list has to end the test here.
    ASSERT_EQ(call.args.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(call.args[i], expected[i]) << "argument " << i;
    EXPECT_EQ(call.where.line, 2);
    EXPECT_EQ(call.where.column, 1);
}

TEST_F(InterpreterTest, FunctionFormPassesValuesAndReturnsTheResult)
{
    host.results["getAttr"] = Value(2.5);
    // The arguments are evaluated before the call, so the host receives the joined "ball.tx", and
    // the returned 2.5 is then doubled to 5.0.
    EXPECT_EQ(valueOf("$v = getAttr(\"ball\" + \".tx\", 3) * 2; $v"), Value(5.0));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].args, (std::vector<Value>{Value("ball.tx"), Value(3)}));
}

TEST_F(InterpreterTest, BackquotesGiveTheCommandResult)
{
    host.results["ls"] = Value(std::vector<std::string>{"a", "b"});
    host.results["nothing"] = Value();
    // The row with `nothing` assigns an empty result to a string, which leaves it empty instead of
    // failing.
    expectValues({
        {"string $sel[] = `ls -sl`; $sel[1]", "b"},
        {"size(`ls`)", 2},
        {"$n = `ls -type \"joint\"`; $n[0]", "a"},
        {"string $s = `nothing`; $s", ""},
        {"ls -sl", std::vector<std::string>{"a", "b"}},
    });
    ASSERT_GE(host.calls.size(), 3u);
    // Calls add up over the rows, because the host is not replaced by the reset between them.
    // Index 2 is therefore the command of the third row, with its quoted word passed on without
    // the quotes.
    EXPECT_EQ(host.calls[2].args, (std::vector<Value>{Value("-type"), Value("joint")}));
}

TEST_F(InterpreterTest, FailedCommandStopsTheRunAndIsReportedOnce)
{
    host.failing.insert("loud");
    host.failingSilently.insert("silent");
    // A command that gives its own failure message is reported with that text alone. For one that
    // fails without a word, as on the next line, the interpreter supplies the command name, the
    // position and "Command failed."
    EXPECT_EQ(errorOf("loud 1; print \"after\";"), "loud: the command refused its arguments");
    EXPECT_EQ(errorOf("print 1;\n  silent -flag;"), "line 2, column 3: silent: Command failed.");
    // The 1 comes from the second script. The "after" of the first is absent because the failed
    // command ended that run.
    EXPECT_EQ(printed, "1");
}

TEST_F(InterpreterTest, NamesResolveToProcsThenBuiltinsThenCommands)
{
    host.results["polyCube"] = Value("fromHost");
    // The host knows a command with the name of a built-in as well, so the first call below shows
    // that the built-in wins.
    host.results["abs"] = Value("hostAbs");
    EXPECT_EQ(valueOf("abs(-3)"), Value(3));
    EXPECT_EQ(valueOf("polyCube()"), Value("fromHost"));
    EXPECT_TRUE(run("global proc string polyCube() { return \"fromProc\"; } global proc int "
                    "abs(int $x) { return 42; }")
                    .ok);
    EXPECT_EQ(valueOf("polyCube()"), Value("fromProc"));
    EXPECT_EQ(valueOf("abs(-3)"), Value(42));
    // Only the first polyCube() reached the host: the abs calls went to the built-in and then to
    // the procedure, and the last polyCube() went to its procedure.
    EXPECT_TRUE(host.calls.size() == 1);
}

TEST_F(InterpreterTest, ExistsKnowsProcsBuiltinsAndCommands)
{
    host.results["createNode"] = Value();
    EXPECT_TRUE(run("global proc myTool() {}").ok);
    // The shared interpreter is needed here, because a reset would remove myTool before the first
    // row asks for it.
    expectValues(
        {
            {"exists \"myTool\"", 1},
            {"exists(\"tokenize\")", 1},
            {"exists \"createNode\"", 1},
            {"exists \"missingThing\"", 0},
        },
        true);
    EXPECT_TRUE(interpreter().procExists("myTool"));
    // procExists answers for script procedures only, whereas the script-level exists also finds
    // built-ins such as tokenize and host commands.
    EXPECT_FALSE(interpreter().procExists("tokenize"));
}

TEST_F(InterpreterTest, EvalRunsTextAtGlobalScope)
{
    expectValues({
        {"eval(\"1 + 2\")", 3},
        {"proc int inner() { return eval(\"6 * 7\"); } inner()", 42},
    });
    // The text runs after this one was checked, so its variables are visible to later runs.
    EXPECT_TRUE(run("eval \"$evaluated = 4\"; eval(\"int $joined =\", 5);").ok) << errorText();
    // The several arguments of eval are joined into one text, so "int $joined =" and 5 form a
    // complete declaration. With 4 in `$evaluated` the sum is 4 * 10 + 5 = 45.
    EXPECT_EQ(valueOf("$evaluated * 10 + $joined"), Value(45));
    // The position counts within the evaluated text: "print (" has seven characters, so its end is
    // at column 8.
    EXPECT_EQ(errorOf("eval \"print (\";"),
        "line 1, column 8: Syntax error: expected an expression, found end of input.");
}

TEST_F(InterpreterTest, TheValueOfARunIsItsLastStatement)
{
    host.results["getAttr"] = Value(1.25);
    EXPECT_EQ(valueOf("getAttr ball.tx"), Value(1.25));
    // The value comes out of the block: the last statement run inside the if is $a + 1, which
    // gives 4.
    EXPECT_EQ(valueOf("$a = 3; if ($a) { $a + 1; }"), Value(4));
    // A text that only defines a procedure has no value to return, so the result is empty.
    EXPECT_EQ(valueOf("proc p() {}"), Value());
}

// Gives a test its own folder for script files, with a subfolder `sub` ready for nested lookups,
// and removes the folder when the test ends.
class SourceTest : public InterpreterTest {
protected:
    SourceTest()
    {
        // The address of the fixture object is part of the folder name, so two fixtures alive at
        // once in this process use different folders.
        m_root = std::filesystem::path(::testing::TempDir())
            / ("scriptSource" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_root / "sub");
    }
    ~SourceTest() override
    {
        // Passing an error code selects the overload that reports a failed removal through it
        // instead of throwing a filesystem error, which must not escape from a destructor.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    // Writes a file below the test folder and returns its full path. The name may include `sub`,
    // the only subfolder that the constructor creates.
    std::string write(const std::string& relative, const std::string& text)
    {
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before a script sources the file.
        std::ofstream(m_root / relative) << text;
        return (m_root / relative).string();
    }
    std::filesystem::path m_root;
};

TEST_F(SourceTest, SourceResolvesAgainstTheSourcingFilesFolder)
{
    std::string main
        = write("main.mel", "source \"sub/helpers.mel\"; print (helperValue() + \"\\n\");");
    // "more" is written without folder or extension and is still found as sub/more.mel: the search
    // starts in the folder of the file that contains the source statement, not in that of
    // main.mel. The value is 41 + 1 = 42.
    write("sub/helpers.mel",
        "source \"more\"; global proc int helperValue() { return moreValue() + 1; }");
    write("sub/more.mel", "global proc int moreValue() { return 41; }");
    EXPECT_TRUE(interpreter().executeFile(main).ok) << errorText();
    EXPECT_EQ(printed, "42\n");
}

TEST_F(SourceTest, FileProcsAreLocalToTheirFile)
{
    std::string lib = write("lib.mel",
        "proc int hidden() { return 1; } global proc int shown() { return hidden() + 1; }");
    EXPECT_TRUE(interpreter().executeFile(lib).ok) << errorText();
    // shown() is called from outside the file but still reaches hidden(), because its body looks
    // names up in the file that defined it. The same name called directly, on the next line, is
    // not found.
    EXPECT_EQ(valueOf("shown()"), Value(2));
    EXPECT_EQ(errorOf("hidden();"), "line 1, column 1: Cannot find procedure \"hidden\".");
    EXPECT_TRUE(interpreter().procExists("shown"));
    EXPECT_FALSE(interpreter().procExists("hidden"));
}

TEST_F(SourceTest, MissingFilesAreNamed)
{
    std::string missing = (m_root / "nope.mel").string();
    errors.clear();
    EXPECT_FALSE(interpreter().executeFile(missing).ok);
    // The file was requested directly, so there is no script position to report and the message
    // holds only the path.
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot find script file \"" + missing + "\"."});
    EXPECT_FALSE(interpreter().executeFile(m_root.string()).ok); // a folder is not a script
    std::string main = write("main.mel", "print 1;\nsource \"absent.mel\";");
    errors.clear();
    EXPECT_FALSE(interpreter().executeFile(main).ok);
    // When the request comes from a script, the message starts with the file and position of the
    // source statement and quotes the name as written there.
    EXPECT_EQ(errors,
        std::vector<std::string>{
            main + " line 2, column 1: source: cannot find script file \"absent.mel\"."});
}

TEST_F(SourceTest, SelfSourcingStopsAtTheSourceDepth)
{
    std::string loop = write("loop.mel", "source \"loop.mel\";");
    errors.clear();
    EXPECT_FALSE(interpreter().executeFile(loop).ok);
    // The innermost source statement fails and the error passes out through all the nested files,
    // yet it is reported only once. The message shows the full path although the script names the
    // file without a folder.
    EXPECT_EQ(errors,
        std::vector<std::string>{loop
            + " line 1, column 1: source: script files nest more than 64 deep (does \"" + loop
            + "\" source itself?)."});
    // The depth unwound: sourcing works again.
    std::string once = write("once.mel", "global proc int sourcedOnce() { return 7; }");
    EXPECT_EQ(valueOf("source \"" + once + "\"; sourcedOnce()"), Value(7));
}

TEST(InterpreterInputTest, InputIsCompleteWhenEverythingOpenedIsClosed)
{
    struct Case {
        const char* text;
        bool complete;
    };
    // Brackets, quotes, backquotes and block comments must be closed, but a brace inside a string
    // or a line comment does not count as opened. A lone '}' is complete, since more input could
    // not repair it.
    const Case cases[] = {
        {"print 1;", true},
        {"", true},
        {"proc f() {", false},
        {"proc f() {\n print 1;\n}", true},
        {"print \"abc", false},
        {"print \"a\\\"b\";", true},
        {"$a = `ls", false},
        {"/* comment", false},
        {"// {\n", true},
        {"print \"{\";", true},
        {"$a[1", false},
        {"f(1, (2)", false},
        {"}", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Interpreter::inputIsComplete(c.text), c.complete) << c.text;
}

} // namespace
} // namespace vnhost::script
