// The script language's lexer.
#include "script/lexer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vnhost::script {
namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale, and a byte of 0x80
// or above is not a name character whether char is signed or not.
bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// Characters of a bare command argument: names, attribute paths, component ranges, flags.
bool isWordChar(char c)
{
    // strchr also matches the string's terminating NUL, so '\0' has to be ruled out first;
    // otherwise a NUL would count as a word character and the word loops could run on.
    return isIdentChar(c) || (c != '\0' && std::strchr(".|:[]*#-/?@~", c) != nullptr);
}

/// Length of the unsigned number at the start of `text` (0 when it does not start with one).
size_t numberLength(std::string_view text, bool& isFloat, bool& isHex)
{
    // Both flags are reset first because callers read them after the call. Only a prefix is
    // measured: "12ab" gives 2, and the caller decides whether what follows is acceptable.
    isFloat = false;
    isHex = false;
    size_t i = 0;
    // Reads past the end give '\0', which is no digit, sign or dot, so the look-ahead and the
    // loops below need no bounds checks.
    auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
    // The prefix counts as hex only with a digit behind it. A bare "0x" is measured as the decimal
    // "0", length 1, and lexNumber then rejects it because of the 'x'.
    if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X') && isHexDigit(at(2))) {
        isHex = true;
        i = 2;
        while (isHexDigit(at(i)))
            ++i;
        return i;
    }
    while (isDigit(at(i)))
        ++i;
    size_t intDigits = i;
    // Digits are needed on one side of the dot only: "5." has length 2 and ".5" has length 2, both
    // floats.
    if (at(i) == '.') {
        size_t j = i + 1;
        while (isDigit(at(j)))
            ++j;
        if (intDigits == 0 && j == i + 1)
            return 0; // a lone '.'
        isFloat = true;
        i = j;
    } else if (intDigits == 0) {
        return 0;
    }
    // The exponent is taken only when at least one digit follows the optional sign. For "1e+" the
    // length stays 1, and the caller sees the 'e' as leftover text.
    if (at(i) == 'e' || at(i) == 'E') {
        size_t j = i + 1;
        if (at(j) == '+' || at(j) == '-')
            ++j;
        if (isDigit(at(j))) {
            while (isDigit(at(j)))
                ++j;
            isFloat = true;
            i = j;
        }
    }
    return i;
}

/// True when `text` is a decimal number's mantissa followed by its exponent mark ("1e", "-2.5E"),
/// so that a following "+05" belongs to the same number.
bool endsInExponentMark(std::string_view text)
{
    if (text.size() < 2 || (text.back() != 'e' && text.back() != 'E'))
        return false;
    // With the mark and the sign removed, what remains must be a complete number. "-2.5E" leaves
    // "2.5" and passes; "-e" leaves nothing and fails; "0x1e" leaves the hex number "0x1" and
    // fails, as its 'e' is a digit.
    text.remove_suffix(1);
    if (text.front() == '-')
        text.remove_prefix(1);
    bool isFloat = false;
    bool isHex = false;
    return !text.empty() && numberLength(text, isFloat, isHex) == text.size() && !isHex;
}

/// Converts an unsigned number of `length` characters; integers beyond the int range become floats.
/// False when the number is too large for a double (an overflow is an error, never infinity or
/// zero); a number too small for one reads as the nearest (0 or a denormal).
bool convertNumber(std::string_view text, bool negative, bool isFloat, bool isHex, bool& outIsFloat,
    int& intValue, double& floatValue)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no "0x" prefix, even in base 16.
    if (isHex)
        first += 2; // the "0x"
    if (!isFloat) {
        long long value = 0;
        auto [end, error] = std::from_chars(first, last, value, isHex ? 16 : 10);
        if (error == std::errc()) {
            // The sign is applied before the range test, so -2147483648 stays an int while
            // 2147483648 becomes a float. Negating cannot overflow, since the value parsed from
            // unsigned digits is at most the long long maximum.
            if (negative)
                value = -value;
            if (value >= std::numeric_limits<int>::min()
                && value <= std::numeric_limits<int>::max()) {
                outIsFloat = false;
                intValue = static_cast<int>(value);
                return true;
            }
            outIsFloat = true;
            floatValue = static_cast<double>(value);
            return true;
        }
        // Too long even for 64 bits: read it as a float below.
        if (isHex) {
            double value2 = 0.0;
            for (const char* p = first; p < last; ++p) {
                char c = *p;
                // Setting bit 0x20 turns an upper case letter into lower case, so 'F' and 'f' both
                // give 15. The digits accumulate in a double, which goes to infinity when the
                // number is too large, and the isfinite test below catches that.
                int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
                value2 = value2 * 16.0 + digit;
            }
            outIsFloat = true;
            floatValue = negative ? -value2 : value2;
            return std::isfinite(value2);
        }
    }
    double value = 0.0;
    // from_chars reports too large and too small with the same error and leaves value unchanged.
    // strtod tells them apart: "1e400" gives infinity and fails, "1e-400" gives 0 and is accepted.
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range) {
        value = std::strtod(std::string(first, last).c_str(), nullptr);
        if (!std::isfinite(value))
            return false;
    }
    outIsFloat = true;
    floatValue = negative ? -value : value;
    return true;
}

// Makes a character printable for an error message: '&' is shown in quotes, while control
// characters and bytes from 0x7f up are shown as hex. The casts keep a negative char from being
// sign-extended, so byte 0xC3 prints as 0xc3.
std::string describeChar(char c)
{
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "0x%02x", static_cast<unsigned char>(c));
        return buffer;
    }
    return std::string("'") + c + "'";
}

} // namespace

// Gives the wording for a token kind in messages. The switch has no default, so compilers that
// check enum switches can point out a kind without a text; the final return covers values outside
// the enumerators.
const char* tokenKindText(TokenKind kind)
{
    switch (kind) {
    case TokenKind::End: return "end of input";
    case TokenKind::Invalid: return "an invalid token";
    case TokenKind::Identifier: return "a name";
    case TokenKind::Variable: return "a variable";
    case TokenKind::Int: return "an integer";
    case TokenKind::Float: return "a number";
    case TokenKind::String: return "a string";
    case TokenKind::Word: return "a word";
    case TokenKind::Flag: return "a flag";
    case TokenKind::LParen: return "'('";
    case TokenKind::RParen: return "')'";
    case TokenKind::LBracket: return "'['";
    case TokenKind::RBracket: return "']'";
    case TokenKind::LBrace: return "'{'";
    case TokenKind::RBrace: return "'}'";
    case TokenKind::VectorOpen: return "'<<'";
    case TokenKind::VectorClose: return "'>>'";
    case TokenKind::Comma: return "','";
    case TokenKind::Semicolon: return "';'";
    case TokenKind::Colon: return "':'";
    case TokenKind::Question: return "'?'";
    case TokenKind::Dot: return "'.'";
    case TokenKind::Backquote: return "'`'";
    case TokenKind::Plus: return "'+'";
    case TokenKind::Minus: return "'-'";
    case TokenKind::Star: return "'*'";
    case TokenKind::Slash: return "'/'";
    case TokenKind::Percent: return "'%'";
    case TokenKind::Caret: return "'^'";
    case TokenKind::Not: return "'!'";
    case TokenKind::Assign: return "'='";
    case TokenKind::PlusAssign: return "'+='";
    case TokenKind::MinusAssign: return "'-='";
    case TokenKind::StarAssign: return "'*='";
    case TokenKind::SlashAssign: return "'/='";
    case TokenKind::Increment: return "'++'";
    case TokenKind::Decrement: return "'--'";
    case TokenKind::Equal: return "'=='";
    case TokenKind::NotEqual: return "'!='";
    case TokenKind::Less: return "'<'";
    case TokenKind::LessEqual: return "'<='";
    case TokenKind::Greater: return "'>'";
    case TokenKind::GreaterEqual: return "'>='";
    case TokenKind::And: return "'&&'";
    case TokenKind::Or: return "'||'";
    }
    return "a token";
}

namespace {

/// Whether the text is a number in the language's syntax, whatever its size.
bool hasNumberSyntax(std::string_view text)
{
    // Accepts the same sign and the same full length as parseNumberLiteral but converts nothing. A
    // text that passes here and fails there is therefore a well-formed number that is too large,
    // which is how nextArgument picks its error.
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    bool isFloat = false;
    bool isHex = false;
    const size_t length = numberLength(text, isFloat, isHex);
    return length > 0 && length == text.size();
}

} // namespace

// Converts a text that is one whole number with at most one leading '-'. "", "-", "--5" and "12ab"
// return false. The outputs mean something only on true, and isFloat then tells which of intValue
// and floatValue was set.
bool parseNumberLiteral(std::string_view text, bool& isFloat, int& intValue, double& floatValue)
{
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    bool numberIsFloat = false;
    bool isHex = false;
    size_t length = numberLength(text, numberIsFloat, isHex);
    if (length == 0 || length != text.size())
        return false;
    return convertNumber(text, negative, numberIsFloat, isHex, isFloat, intValue, floatValue);
}

Lexer::Lexer(std::string_view text) : m_text(text) { }

char Lexer::peekChar() const
{
    return at(m_state.offset);
}

// Moves forward character by character so that line and lineStart stay in step with the offset;
// changing the offset directly would spoil the positions in error messages. It stops at the end of
// the text, so a count that is too large does no harm.
void Lexer::advance(size_t count)
{
    for (size_t i = 0; i < count && m_state.offset < m_text.size(); ++i) {
        if (m_text[m_state.offset] == '\n') {
            ++m_state.line;
            m_state.lineStart = m_state.offset + 1;
        }
        ++m_state.offset;
    }
}

// Skips white space and comments before a token. Returns false, with the token made Invalid, when
// a block comment is still open at the end of the text.
bool Lexer::skipSpace(Token& token)
{
    size_t startOffset = m_state.offset;
    for (;;) {
        char c = at(m_state.offset);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && at(m_state.offset + 1) == '/') {
            // Stops in front of the newline, which the next round of the loop skips as white
            // space.
            while (m_state.offset < m_text.size() && at(m_state.offset) != '\n')
                advance();
        } else if (c == '/' && at(m_state.offset + 1) == '*') {
            // The opening position is kept because the search runs to the end of the text, and the
            // error should point at the comment's start.
            int line = m_state.line;
            int column = static_cast<int>(m_state.offset - m_state.lineStart) + 1;
            advance(2);
            for (;;) {
                if (m_state.offset >= m_text.size()) {
                    token.kind = TokenKind::Invalid;
                    token.text = "unterminated comment: '/*' is never closed by '*/'";
                    token.line = line;
                    token.column = column;
                    return false;
                }
                if (at(m_state.offset) == '*' && at(m_state.offset + 1) == '/') {
                    advance(2);
                    break;
                }
                advance();
            }
        } else {
            break;
        }
    }
    token.spaceBefore = m_state.offset != startOffset;
    return true;
}

// Begins a token for next() and nextArgument(). Callers recognize failure by the Invalid kind, so
// a new Token must start out with some other kind.
Token Lexer::start()
{
    Token token;
    // Saved before the white space is skipped, so that rereading from here yields the same token
    // with the same spaceBefore.
    token.before = m_state;
    if (!skipSpace(token))
        return token;
    token.line = m_state.line;
    // Columns start at 1 and count bytes: a tab is one column, and a UTF-8 character of two bytes
    // is two.
    token.column = static_cast<int>(m_state.offset - m_state.lineStart) + 1;
    return token;
}

// Expects the offset at the opening quote. The token's text is the content with the quotes removed
// and the escapes resolved. A string may run over several lines, as a raw newline is kept like
// other characters.
void Lexer::lexString(Token& token)
{
    advance(); // the opening quote
    std::string text;
    for (;;) {
        if (m_state.offset >= m_text.size()) {
            token.kind = TokenKind::Invalid;
            token.text = "unterminated string: the '\"' is never closed";
            return;
        }
        char c = at(m_state.offset);
        if (c == '"') {
            advance();
            break;
        }
        // A backslash that is the last character of the text has nothing to escape; it is added as
        // it stands, and the next round reports the string as unterminated.
        if (c == '\\' && m_state.offset + 1 < m_text.size()) {
            char escaped = at(m_state.offset + 1);
            switch (escaped) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            default: text += escaped; break;
            }
            advance(2);
            continue;
        }
        text += c;
        advance();
    }
    token.kind = TokenKind::String;
    token.text = std::move(text);
}

void Lexer::lexNumber(Token& token)
{
    std::string_view rest = m_text.substr(m_state.offset);
    bool isFloat = false;
    bool isHex = false;
    size_t length = numberLength(rest, isFloat, isHex);
    // A name character directly after the number makes the whole run an error instead of two
    // tokens: "3abc" is reported as '3abc', and "1e+" as '1e'. The offset stays at the number.
    if (isIdentChar(at(m_state.offset + length))) {
        size_t end = m_state.offset + length;
        while (isIdentChar(at(end)))
            ++end;
        token.kind = TokenKind::Invalid;
        token.text = "malformed number '"
            + std::string(m_text.substr(m_state.offset, end - m_state.offset)) + "'";
        return;
    }
    bool outIsFloat = false;
    // Passed as not negative because a '-' in front is a token of its own in this mode.
    if (!convertNumber(rest.substr(0, length), false, isFloat, isHex, outIsFloat, token.intValue,
            token.floatValue)) {
        token.kind = TokenKind::Invalid;
        token.text = "the number '" + std::string(rest.substr(0, length))
            + "' is too large (more than about 1.8e308)";
        return;
    }
    // The kind follows the converted value, not the spelling: 3000000000 has no dot but does not
    // fit an int, so it becomes a Float. The text keeps the spelling.
    token.kind = outIsFloat ? TokenKind::Float : TokenKind::Int;
    token.text = std::string(rest.substr(0, length));
    advance(length);
}

void Lexer::lexOperator(Token& token)
{
    char c = at(m_state.offset);
    char n = at(m_state.offset + 1);
    struct Two {
        char a, b;
        TokenKind kind;
    };
    // Pairs are tried before single characters, so the longer operator wins: "<=" is one token,
    // and "+++" reads as '++' then '+'.
    static const Two twoChar[] = {
        {'<', '<', TokenKind::VectorOpen},
        {'>', '>', TokenKind::VectorClose},
        {'+', '=', TokenKind::PlusAssign},
        {'-', '=', TokenKind::MinusAssign},
        {'*', '=', TokenKind::StarAssign},
        {'/', '=', TokenKind::SlashAssign},
        {'+', '+', TokenKind::Increment},
        {'-', '-', TokenKind::Decrement},
        {'=', '=', TokenKind::Equal},
        {'!', '=', TokenKind::NotEqual},
        {'<', '=', TokenKind::LessEqual},
        {'>', '=', TokenKind::GreaterEqual},
        {'&', '&', TokenKind::And},
        {'|', '|', TokenKind::Or},
    };
    for (const Two& two : twoChar) {
        if (c == two.a && n == two.b) {
            token.kind = two.kind;
            token.text = std::string{c, n};
            advance(2);
            return;
        }
    }
    TokenKind kind = TokenKind::Invalid;
    switch (c) {
    case '(': kind = TokenKind::LParen; break;
    case ')': kind = TokenKind::RParen; break;
    case '[': kind = TokenKind::LBracket; break;
    case ']': kind = TokenKind::RBracket; break;
    case '{': kind = TokenKind::LBrace; break;
    case '}': kind = TokenKind::RBrace; break;
    case ',': kind = TokenKind::Comma; break;
    case ';': kind = TokenKind::Semicolon; break;
    case ':': kind = TokenKind::Colon; break;
    case '?': kind = TokenKind::Question; break;
    case '.': kind = TokenKind::Dot; break;
    case '`': kind = TokenKind::Backquote; break;
    case '+': kind = TokenKind::Plus; break;
    case '-': kind = TokenKind::Minus; break;
    case '*': kind = TokenKind::Star; break;
    case '/': kind = TokenKind::Slash; break;
    case '%': kind = TokenKind::Percent; break;
    case '^': kind = TokenKind::Caret; break;
    case '!': kind = TokenKind::Not; break;
    case '=': kind = TokenKind::Assign; break;
    case '<': kind = TokenKind::Less; break;
    case '>': kind = TokenKind::Greater; break;
    // A lone '&' or '|' ends up here as well, since these exist only as pairs.
    default: break;
    }
    token.kind = kind;
    if (kind == TokenKind::Invalid) {
        token.text = "unexpected character " + describeChar(c);
        return;
    }
    token.text = std::string(1, c);
    advance();
}

// Reads the next token in expression mode, choosing the reader by the first character. Keywords
// get no kind of their own here; they come out as Identifier.
Token Lexer::next()
{
    Token token = start();
    if (token.kind == TokenKind::Invalid)
        return token;
    if (m_state.offset >= m_text.size()) {
        token.kind = TokenKind::End;
        return token;
    }
    char c = at(m_state.offset);
    if (isIdentStart(c)) {
        size_t end = m_state.offset;
        while (isIdentChar(at(end)))
            ++end;
        token.kind = TokenKind::Identifier;
        token.text = std::string(m_text.substr(m_state.offset, end - m_state.offset));
        advance(end - m_state.offset);
    } else if (c == '$') {
        size_t end = m_state.offset + 1;
        if (!isIdentStart(at(end))) {
            token.kind = TokenKind::Invalid;
            token.text = "expected a variable name after '$'";
            return token;
        }
        while (isIdentChar(at(end)))
            ++end;
        token.kind = TokenKind::Variable;
        // The text is the name without its '$': "$count" gives "count".
        token.text = std::string(m_text.substr(m_state.offset + 1, end - m_state.offset - 1));
        advance(end - m_state.offset);
    } else if (isDigit(c) || (c == '.' && isDigit(at(m_state.offset + 1)))) {
        lexNumber(token);
    } else if (c == '"') {
        lexString(token);
    } else {
        lexOperator(token);
    }
    return token;
}

// Reads the next token in command argument mode, where a run of word characters is one token:
// "a.b[0:3]" is a single Word here, while next() would split it into names, numbers and
// punctuation.
Token Lexer::nextArgument()
{
    Token token = start();
    if (token.kind == TokenKind::Invalid)
        return token;
    if (m_state.offset >= m_text.size()) {
        token.kind = TokenKind::End;
        return token;
    }
    char c = at(m_state.offset);
    if (!isWordChar(c)) {
        // Strings, variables and punctuation read the same in both modes.
        restore(token.before);
        return next();
    }
    size_t end = m_state.offset;
    // A slash belongs to the word unless it opens a comment: "a/b" is one word, "a//b" ends after
    // "a". The first character cannot open a comment, since start() has already skipped those, so
    // the word has at least one character.
    while (isWordChar(at(end)) && !(at(end) == '/' && (at(end + 1) == '/' || at(end + 1) == '*')))
        ++end;
    // '+' is no word character, but a number's exponent may carry it ("1e+05", "-2.5E+300"):
    // such a word goes on through the sign and the exponent's digits.
    if (at(end) == '+' && isDigit(at(end + 1))
        && endsInExponentMark(m_text.substr(m_state.offset, end - m_state.offset))) {
        end += 1;
        while (isDigit(at(end)))
            ++end;
    }
    std::string word(m_text.substr(m_state.offset, end - m_state.offset));
    advance(end - m_state.offset);
    bool isFloat = false;
    // Numbers are tried before flags, so "-5" is an Int and "-x" a Flag. The sign is part of the
    // word in this mode, unlike in next().
    if (parseNumberLiteral(word, isFloat, token.intValue, token.floatValue)) {
        token.kind = isFloat ? TokenKind::Float : TokenKind::Int;
    } else if (hasNumberSyntax(word)) {
        token.kind = TokenKind::Invalid;
        token.text = "the number '" + word + "' is too large (more than about 1.8e308)";
        return token;
    } else if (word.size() > 1 && word[0] == '-' && isIdentStart(word[1])) {
        token.kind = TokenKind::Flag;
    } else {
        token.kind = TokenKind::Word;
    }
    token.text = std::move(word);
    return token;
}

} // namespace vnhost::script
