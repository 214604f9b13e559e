// The script language's tokens and the hand-written lexer that produces them.
#pragma once

#include <string>
#include <string_view>

namespace vnhost::script {

enum class TokenKind {
    End,
    Invalid, ///< a malformed token; `text` says what is wrong
    Identifier,
    Variable, ///< `$name`; text is the name without `$`
    Int,
    Float,
    String, ///< text is the decoded contents
    Word, ///< a bare command argument (`ball.tx`, `|grp|ball`, `vtx[0:3]`)
    Flag, ///< a command flag (`-q`); text includes the `-`
    // Punctuation and operators.
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    VectorOpen, ///< <<
    VectorClose, ///< >>
    Comma,
    Semicolon,
    Colon,
    Question,
    Dot,
    Backquote,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    Not,
    Assign,
    PlusAssign,
    MinusAssign,
    StarAssign,
    SlashAssign,
    Increment,
    Decrement,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
};

/// Readable form of a token kind for error messages ("';'", "a string").
const char* tokenKindText(TokenKind kind);

/// Where the lexer is in its text; a token keeps the state before it so the parser can lex the
/// same characters again in the other mode.
struct LexState {
    size_t offset = 0;
    int line = 1;
    size_t lineStart = 0;
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int intValue = 0;
    double floatValue = 0.0;
    int line = 1;
    int column = 1;
    bool spaceBefore = false; ///< white space or a comment separates it from the previous token
    LexState before; ///< the lexer state before the white space that precedes the token
};

/// Splits script text into tokens, one at a time, in one of two modes: expressions (operators,
/// numbers, identifiers) or command arguments (white-space separated words, flags and numbers,
/// where `-5`, `-.5` and `1e3` are numbers and `-q` a flag). Comments and white space are
/// skipped in both. The lexer never throws: a malformed token comes back as TokenKind::Invalid.
/// Integer literals that do not fit an int are read as floats.
class Lexer {
public:
    explicit Lexer(std::string_view text);

    Token next();
    Token nextArgument();

    LexState state() const { return m_state; }
    void restore(const LexState& state) { m_state = state; }

    /// The character right after the last token, or '\0' at the end.
    char peekChar() const;

private:
    /// Skips white space and comments; returns false with `error` set for an unterminated
    /// block comment.
    bool skipSpace(Token& token);
    Token start();
    void lexString(Token& token);
    void lexNumber(Token& token);
    void lexOperator(Token& token);
    char at(size_t offset) const { return offset < m_text.size() ? m_text[offset] : '\0'; }
    void advance(size_t count = 1);

    std::string_view m_text;
    LexState m_state;
};

/// Whether `text` as a whole is a number in the language's syntax (optionally negative); sets
/// `isFloat` and the value.
bool parseNumberLiteral(std::string_view text, bool& isFloat, int& intValue, double& floatValue);

} // namespace vnhost::script
