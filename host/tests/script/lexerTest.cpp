// Tests of the script lexer.
#include "script/lexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vnhost::script {
namespace {

// Runs the script lexer over short texts and compares the kind, text, value and position of the
// tokens it returns. The helper collects tokens up to and including the first End or Invalid one,
// so a result is never empty and its last token tells how lexing ended. Its flag selects the
// lexer's mode for the whole text: expression tokens or command arguments. Only the restore test
// drives a lexer by hand, because it switches mode halfway.
std::vector<Token> lexAll(std::string_view text, bool arguments = false)
{
    Lexer lexer(text);
    std::vector<Token> tokens;
    for (;;) {
        Token token = arguments ? lexer.nextArgument() : lexer.next();
        tokens.push_back(token);
        if (token.kind == TokenKind::End || token.kind == TokenKind::Invalid)
            return tokens;
    }
}

// Reduces tokens to their kinds, so that one comparison covers a whole sequence and a mismatch
// prints both lists.
std::vector<TokenKind> kinds(const std::vector<Token>& tokens)
{
    std::vector<TokenKind> out;
    for (const Token& token : tokens)
        out.push_back(token.kind);
    return out;
}

TEST(LexerTest, ExpressionTokens)
{
    auto tokens = lexAll("$a += <<1, .5, 2e3>> ^ $b[0] && !x || y.z-- >= 4 != 5; `ls` ? : % ++");
    using K = TokenKind;
    EXPECT_EQ(kinds(tokens),
        (std::vector<K>{K::Variable, K::PlusAssign, K::VectorOpen, K::Int, K::Comma, K::Float,
            K::Comma, K::Float, K::VectorClose, K::Caret, K::Variable, K::LBracket, K::Int,
            K::RBracket, K::And, K::Not, K::Identifier, K::Or, K::Identifier, K::Dot, K::Identifier,
            K::Decrement, K::GreaterEqual, K::Int, K::NotEqual, K::Int, K::Semicolon, K::Backquote,
            K::Identifier, K::Backquote, K::Question, K::Colon, K::Percent, K::Increment, K::End}));
    // The '$' marks the kind only; the token's text is the bare name.
    EXPECT_EQ(tokens[0].text, "a");
    EXPECT_DOUBLE_EQ(tokens[5].floatValue, 0.5);
    EXPECT_DOUBLE_EQ(tokens[7].floatValue, 2000.0);
}

TEST(LexerTest, NumberLiterals)
{
    struct Case {
        const char* text;
        TokenKind kind;
        double value;
    };
    // A point or an exponent makes a literal a Float, even with no digits after the point.
    // 3000000000 is above 2147483647, so it turns into a Float instead of wrapping.
    const Case cases[] = {
        {"42", TokenKind::Int, 42}, {"0x1F", TokenKind::Int, 31}, {"3.", TokenKind::Float, 3},
        {".25", TokenKind::Float, 0.25}, {"1e3", TokenKind::Float, 1000},
        {"2.5E-1", TokenKind::Float, 0.25}, {"3000000000", TokenKind::Float, 3e9}, // beyond an int
    };
    for (const Case& c : cases) {
        auto tokens = lexAll(c.text);
        // The number and End: a literal split in two, such as "2.5" and "E-1", would give more
        // tokens.
        ASSERT_EQ(tokens.size(), 2u) << c.text;
        EXPECT_EQ(tokens[0].kind, c.kind) << c.text;
        double value = c.kind == TokenKind::Int ? tokens[0].intValue : tokens[0].floatValue;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(LexerTest, StringEscapes)
{
    // The raw string hands the backslashes to the lexer undecoded; the expected text below holds
    // the real quote, backslash, newline and tab.
    auto tokens = lexAll(R"("a\"b\\c\n\td" "")");
    // An Invalid first token would end the list, so this must stop the test before tokens[1] is
    // read.
    ASSERT_EQ(tokens[0].kind, TokenKind::String);
    EXPECT_EQ(tokens[0].text, "a\"b\\c\n\td");
    ASSERT_EQ(tokens[1].kind, TokenKind::String);
    EXPECT_EQ(tokens[1].text, "");
}

TEST(LexerTest, CommentsAreSkippedAndLinesCounted)
{
    auto tokens = lexAll("a // one\n  /* two\n three */ b\n\tc");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[0].column, 1);
    EXPECT_FALSE(tokens[0].spaceBefore);
    EXPECT_EQ(tokens[1].text, "b");
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[1].column, 11);
    EXPECT_TRUE(tokens[1].spaceBefore);
    EXPECT_EQ(tokens[2].line, 4);
    EXPECT_EQ(tokens[2].column, 2);
}

TEST(LexerTest, MalformedInputBecomesAnInvalidTokenWithItsPosition)
{
    struct Case {
        const char* text;
        const char* message;
        int line, column;
    };
    // The position is where the bad token starts, not where lexing gave up: the open quote in the
    // first case is at column 3, though the text runs on to its end.
    const Case cases[] = {
        {"a \"open", "unterminated string: the '\"' is never closed", 1, 3},
        {"a\n  /* open", "unterminated comment: '/*' is never closed by '*/'", 2, 3},
        {"$ x", "expected a variable name after '$'", 1, 1},
        {"1 | 2", "unexpected character '|'", 1, 3},
        {"12abc", "malformed number '12abc'", 1, 1},
        {"a \x01", "unexpected character 0x01", 1, 3},
    };
    for (const Case& c : cases) {
        auto tokens = lexAll(c.text);
        // Collection stops at an Invalid token, so the last one is the failure, and its text holds
        // the message.
        const Token& last = tokens.back();
        ASSERT_EQ(last.kind, TokenKind::Invalid) << c.text;
        EXPECT_EQ(last.text, c.message) << c.text;
        EXPECT_EQ(last.line, c.line) << c.text;
        EXPECT_EQ(last.column, c.column) << c.text;
    }
}

TEST(LexerTest, CommandArgumentsAreWordsFlagsAndNumbers)
{
    auto tokens = lexAll(
        "-5 -.5 1e3 1e+05 -2.5E+300 -0.0 0x1e+5 -q -flag ball.tx |grp|ball vtx[0:3] 12abc - "
        "pCube1.f[*] \"s p\" $v ;",
        true);
    struct Expected {
        TokenKind kind;
        const char* text;
    };
    // Numbers keep their spelling, sign included, while strings lose their quotes and variables
    // their '$'. "12abc" is a plain word here, although expression mode rejects it, and a lone "-"
    // is a word rather than a flag.
    const Expected expected[] = {
        {TokenKind::Int, "-5"},
        {TokenKind::Float, "-.5"},
        {TokenKind::Float, "1e3"},
        // An exponent's '+' belongs to the number (a hex number has no exponent).
        {TokenKind::Float, "1e+05"},
        {TokenKind::Float, "-2.5E+300"},
        {TokenKind::Float, "-0.0"},
        {TokenKind::Int, "0x1e"},
        {TokenKind::Plus, "+"},
        {TokenKind::Int, "5"},
        {TokenKind::Flag, "-q"},
        {TokenKind::Flag, "-flag"},
        {TokenKind::Word, "ball.tx"},
        {TokenKind::Word, "|grp|ball"},
        {TokenKind::Word, "vtx[0:3]"},
        {TokenKind::Word, "12abc"},
        {TokenKind::Word, "-"},
        {TokenKind::Word, "pCube1.f[*]"},
        {TokenKind::String, "s p"},
        {TokenKind::Variable, "v"},
        {TokenKind::Semicolon, ";"},
        {TokenKind::End, ""},
    };
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i << " " << expected[i].text;
        EXPECT_EQ(tokens[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(tokens[0].intValue, -5);
    EXPECT_DOUBLE_EQ(tokens[1].floatValue, -0.5);
    EXPECT_EQ(tokens[3].floatValue, 1e5);
    EXPECT_EQ(tokens[4].floatValue, -2.5e300);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(tokens[5].floatValue));
}

TEST(LexerTest, RestoreLexesTheSameTextInTheOtherMode)
{
    Lexer lexer("|a|b;");
    Token asExpression = lexer.next();
    EXPECT_EQ(asExpression.kind, TokenKind::Invalid);
    // Each token carries the lexer state from before it was read. Going back to it lets the same
    // '|' be read again, this time as the start of a word.
    lexer.restore(asExpression.before);
    Token asArgument = lexer.nextArgument();
    EXPECT_EQ(asArgument.kind, TokenKind::Word);
    EXPECT_EQ(asArgument.text, "|a|b");
    // The word stopped before the ';', and the modes can be mixed on one lexer without a restore.
    EXPECT_EQ(lexer.next().kind, TokenKind::Semicolon);
}

} // namespace
} // namespace vnhost::script
