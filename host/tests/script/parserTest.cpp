// Tests of the script parser: the tree it builds and the syntax errors it reports.
#include "script/parser.h"

#include "script/scriptError.h"

#include <gtest/gtest.h>

namespace vnhost::script {
namespace {

using namespace ast;

// Parses short scripts and checks either the resulting tree or the exact text of the syntax error;
// nothing is executed. Tree tests keep the returned program in a local variable, check a node's
// kind and then cast it to the matching type, since nodes are reached through base pointers. Error
// tests go through a wrapper that turns the exception into a string. Further tests feed in very
// long or deeply nested texts, to show which constructs stay flat in the tree and which are cut
// off by a depth limit.
Program parse(const std::string& text, const std::string& source = "")
{
    return Parser(text, source).parse();
}

// Returns the error message, or the marker "(parsed)" when the text is accepted, so both outcomes
// can be compared as strings. Exceptions of other types pass through and fail the test.
std::string syntaxError(const std::string& text, const std::string& source = "")
{
    try {
        parse(text, source);
    } catch (const SyntaxError& error) {
        return error.what();
    }
    return "(parsed)";
}

// Returns the call that makes up a program's only statement. The reference points into the
// program's tree, so the caller must keep the program alive while using it. The checks are EXPECT
// because ASSERT needs a function returning void; at(0) throws if there is no statement.
const CallExpr& onlyCall(const Program& program)
{
    EXPECT_EQ(program.statements.size(), 1u);
    const auto& statement = static_cast<const ExprStmt&>(*program.statements.at(0));
    EXPECT_EQ(statement.kind, StmtKind::Expr);
    EXPECT_EQ(statement.expr->kind, ExprKind::Call);
    return static_cast<const CallExpr&>(*statement.expr);
}

TEST(ParserTest, CommandFormArgumentsKeepTheirKinds)
{
    Program program
        = parse("setAttr -q ball.tx -5 \"s\" $v $a[1] (1 + 2) `ls -sl` {1, 2} <<1, 2, 3>>;");
    const CallExpr& call = onlyCall(program);
    EXPECT_EQ(call.name, "setAttr");
    EXPECT_TRUE(call.commandSyntax);
    // The four literals are -q, ball.tx, -5 and "s": flags and bare words become literals just
    // like quoted strings. The parenthesised sum is a Chain, and the backquoted command is a Call
    // of its own.
    const ExprKind expected[] = {ExprKind::Literal, ExprKind::Literal, ExprKind::Literal,
        ExprKind::Literal, ExprKind::Var, ExprKind::Index, ExprKind::Chain, ExprKind::Call,
        ExprKind::ArrayLiteral, ExprKind::VectorLiteral};
    ASSERT_EQ(call.args.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(call.args[i]->kind, expected[i]) << i;
    // A flag is stored as a string with its dash, whereas -5 becomes an int value rather than the
    // string "-5".
    EXPECT_EQ(static_cast<const LiteralExpr&>(*call.args[0]).value, Value("-q"));
    EXPECT_EQ(static_cast<const LiteralExpr&>(*call.args[2]).value, Value(-5));
    const auto& backquoted = static_cast<const CallExpr&>(*call.args[7]);
    EXPECT_EQ(backquoted.name, "ls");
    EXPECT_TRUE(backquoted.commandSyntax);
}

TEST(ParserTest, FunctionFormNeedsTheParenthesisRightAfterTheNameOrACommaInside)
{
    struct Case {
        const char* text;
        bool commandSyntax;
        size_t args;
    };
    // What follows the closing parenthesis can decide the form. "f (1, 2);" is a function call
    // because of the comma, but in "f (1) 2;" the parenthesis is only the first of two command
    // arguments. With nothing to go on, "f;" counts as a command and "f();" as a function call.
    const Case cases[] = {
        {"f(1, 2);", false, 2}, {"f (1, 2);", false, 2}, {"f (1) 2;", true, 2},
        {"f ($a + \".tx\") 5;", true, 2}, {"f();", false, 0}, {"f;", true, 0},
        {"f", true, 0}, // the last statement may omit its ';'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Program program = parse(c.text);
        const CallExpr& call = onlyCall(program);
        EXPECT_EQ(call.commandSyntax, c.commandSyntax);
        EXPECT_EQ(call.args.size(), c.args);
    }
}

TEST(ParserTest, LongOperatorChainsStayFlat)
{
    std::string text = "1";
    // One operand plus 5000 additions must give a single Chain node with 5001 operands. A node per
    // operator would nest 5000 levels deep, and any recursive walk over the tree would need that
    // much stack.
    for (int i = 0; i < 5000; ++i)
        text += " + 1";
    Program program = parse(text + ";");
    const auto& statement = static_cast<const ExprStmt&>(*program.statements.at(0));
    ASSERT_EQ(statement.expr->kind, ExprKind::Chain);
    EXPECT_EQ(static_cast<const ChainExpr&>(*statement.expr).operands.size(), 5001u);
}

TEST(ParserTest, ElseIfChainsAreOneStatement)
{
    std::string text = "if ($a == 0) f;";
    // The first 'if' tests 0 and the loop adds 1 to 999, which makes 1000 conditions.
    for (int i = 1; i < 1000; ++i)
        text += " else if ($a == " + std::to_string(i) + ") f;";
    text += " else g;";
    Program program = parse(text);
    ASSERT_EQ(program.statements.size(), 1u);
    const auto& ifStmt = static_cast<const IfStmt&>(*program.statements[0]);
    EXPECT_EQ(ifStmt.conditions.size(), 1000u);
    // The final 'else' adds a body without a condition, so one body more than conditions means
    // that an 'else' is present.
    EXPECT_EQ(ifStmt.bodies.size(), 1001u);
}

TEST(ParserTest, NestingBeyondTheLimitIsRefusedNotRecursedInto)
{
    // The part of the message that is looked for; the wording around it and the limit itself are
    // left open. The parenthesis cases only place the limit between 100 and 300 levels.
    const std::string tooDeep = "levels deep";
    struct Case {
        std::string text;
        bool accepted;
    };
    auto repeat = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += piece;
        return out;
    };
    // Each refused text nests through a different construct: parentheses, blocks, unary minus,
    // assignment, 'if' bodies, calls, backquotes and vectors. A rule that recursed without
    // counting its depth could overflow the stack at these lengths. Several texts are never
    // closed, so the depth error has to come before any complaint about a missing end.
    const Case cases[] = {
        {repeat("(", 100) + "1" + repeat(")", 100) + ";", true},
        {repeat("(", 300) + "1" + repeat(")", 300) + ";", false},
        {repeat("{", 300) + repeat("}", 300), false},
        {repeat("-", 100000) + "1;", false},
        {repeat("$a = ", 100000) + "1;", false},
        {repeat("if (1) ", 100000) + "f;", false},
        {repeat("f(", 100000), false},
        {repeat("`f (", 50000), false},
        {repeat("<<", 100000), false},
    };
    for (const Case& c : cases) {
        std::string error = syntaxError(c.text);
        // Failure messages show only the first 20 characters, because a text can be as long as
        // 700000 ("if (1) " is 7 characters, repeated 100000 times).
        if (c.accepted)
            EXPECT_EQ(error, "(parsed)") << c.text.substr(0, 20);
        else
            EXPECT_NE(error.find(tooDeep), std::string::npos)
                << c.text.substr(0, 20) << ": " << error;
    }
}

TEST(ParserTest, SyntaxErrorsGiveTheLocationAndWhatWasExpected)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"int $a = ;", "line 1, column 10: Syntax error: expected an expression, found ';'."},
        {"print (1;",
            "line 1, column 9: Syntax error: expected ')' to close the argument of \"print\", "
            "found ';'."},
        {"$a = 1 $b = 2;",
            "line 1, column 8: Syntax error: expected ';' at the end of the statement, found "
            "'$b'."},
        {"if (1) {\n  print 1;\n",
            "line 3, column 1: Syntax error: expected '}' to close the block opened at line 1, "
            "column 8, found end of input."},
        {"string $s = \"abc;",
            "line 1, column 13: Syntax error: unterminated string: the '\"' is never closed."},
        {"print 1;\n/* open",
            "line 2, column 1: Syntax error: unterminated comment: '/*' is never closed by '*/'."},
        {"x = 1;",
            "line 1, column 3: Syntax error: unexpected '=' after \"x\" (variable names start with "
            "'$')."},
        {"select $obj.tx;",
            "line 1, column 12: Syntax error: expected white space between the arguments of "
            "\"select\", found '.tx' (to join text to a value, use a parenthesised expression "
            "such as ($name + \".tx\"))."},
        {"proc f() { proc g() {} }",
            "line 1, column 12: Syntax error: procedures can only be defined at the outermost "
            "level of a script."},
        {"if (1) { proc g() {} }",
            "line 1, column 10: Syntax error: procedures can only be defined at the outermost "
            "level of a script."},
        {"break;", "line 1, column 1: Syntax error: 'break' outside a loop or switch."},
        {"while (1) { proc f() { continue; } }",
            "line 1, column 13: Syntax error: procedures can only be defined at the outermost "
            "level of a script."},
        {"return 1;", "line 1, column 1: Syntax error: 'return' outside a procedure."},
        {"proc f() { return 1; }",
            "line 1, column 12: Syntax error: procedure \"f\" has no return type, so its 'return' "
            "cannot have a value."},
        {"proc int f() { return; }",
            "line 1, column 16: Syntax error: procedure \"f\" must return an int value."},
        {"proc f(int $a, float $a) {}",
            "line 1, column 22: Syntax error: parameter $a of procedure \"f\" is declared twice."},
        {"else print 1;", "line 1, column 1: Syntax error: 'else' without a matching 'if'."},
        {"$v.w;",
            "line 1, column 4: Syntax error: expected a vector component x, y or z after '.', "
            "found 'w'."},
        {"3 = 4;",
            "line 1, column 3: Syntax error: the left side of '=' must be a variable or an array "
            "element."},
        {"$a = ls;",
            "line 1, column 6: Syntax error: expected an expression, found 'ls' (to use the result "
            "of \"ls\" "
            "write `ls ...` or ls(...))."},
        {"$a = `ls -sl;",
            "line 1, column 13: Syntax error: expected '`' to close the '`' at line 1, column 6, "
            "found ';'."},
        {"$a = <<1, 2>>;",
            "line 1, column 12: Syntax error: expected ',' between the three components of a "
            "vector, "
            "found '>>'."},
        {"int $a[-1];", "line 1, column 8: Syntax error: expected ']' after '$a[', found '-'."},
        {"switch ($a) { print 1; }",
            "line 1, column 15: Syntax error: expected 'case' or 'default' at the start of the "
            "switch, found 'print'."},
        {"global $g;",
            "line 1, column 8: Syntax error: expected 'proc' or a type (int, float, string, "
            "vector) after "
            "'global', found '$g'."},
    };
    // The messages are compared whole, so rewording an error in the parser or the lexer means
    // updating the table as well.
    for (const Case& c : cases)
        EXPECT_EQ(syntaxError(c.text), c.message) << c.text;
}

TEST(ParserTest, SyntaxErrorsNameTheSourceFile)
{
    // A source name goes in front of "line" with no comma between them; with an empty name the
    // message starts at "line". The column includes the two spaces of indentation, which puts the
    // ';' at 10.
    EXPECT_EQ(syntaxError("print 1;\n  print (;", "scenes/rig.mel"),
        "scenes/rig.mel line 2, column 10: Syntax error: expected an expression, found ';'.");
}

TEST(ParserTest, AcceptsTheWholeLanguage)
{
    // A raw string, so the "\n" inside the script's own string literals reaches the parser as an
    // escape and not as a line break.
    const char* text = R"(
        // Declarations and literals.
        int $i = 1, $j[], $k[3];
        float $f = 1.5e2;
        string $s[] = {"a", "b"};
        vector $v = <<1, -2, .5>>;
        global int $g;
        global proc string[] names(string $prefix, int $count) {
            string $out[];
            for ($n = 0; $n < $count; $n++)
                $out[$n] = $prefix + $n;
            return $out;
        }
        proc nothing() { return; }
        if ($i > 0 && !($f < 0) || $v.x == 1) print "yes\n"; else if ($i) print "maybe"; else { print "no"; }
        while ($i < 10) { $i += 2; if ($i == 6) continue; if ($i > 8) break; }
        do { $i--; } while ($i > 0);
        for ($e in $s) print ($e + "\n");
        for (;;) break;
        switch ($i) { case 0: print "zero"; break; case 1: case 2: print "small"; default: print "big"; }
        $r = `ls -sl -type "transform"`;
        setAttr ($s[0] + ".tx") (-$f) -type double3 1 2 3;
        select -r |grp|ball pCube1.vtx[0:3];
        $x = $i ? "a" : "b";
        $c = <<1, 0, 0>> ^ <<0, 1, 0>>;
        $m = -$i % 3 * 2 / 4;
        $t = names("n", 3);
        eval("print 1");
    )";
    // A syntax error would throw out of this call and fail the test, so getting past it already
    // proves that the text is accepted.
    Program program = parse(text);
    // Only outermost statements count: 5 declarations, 2 procedures, 6 control statements and 8
    // assignments or commands. A declaration of several variables is one statement, and so is a
    // whole if/else chain.
    EXPECT_EQ(program.statements.size(), 21u);
}

} // namespace
} // namespace vnhost::script
