// The recursive-descent parser of the script language.
#include "script/parser.h"

#include "script/interpreter.h"
#include "script/scriptError.h"

#include <cstring>

namespace vnhost::script {

using namespace ast;

namespace {

// Leaves `type` untouched when the name is not one of the four, so a caller must test the result
// or set a value beforehand. The match is exact and case-sensitive.
bool typeFromName(const std::string& name, Value::Type& type)
{
    if (name == "int")
        type = Value::Type::Int;
    else if (name == "float")
        type = Value::Type::Float;
    else if (name == "string")
        type = Value::Type::String;
    else if (name == "vector")
        type = Value::Type::Vector;
    else
        return false;
    return true;
}

// Maps an element type to its array type. Any other type, including one that is already an array,
// comes back unchanged.
Value::Type arrayOf(Value::Type type)
{
    switch (type) {
    case Value::Type::Int: return Value::Type::IntArray;
    case Value::Type::Float: return Value::Type::FloatArray;
    case Value::Type::String: return Value::Type::StringArray;
    case Value::Type::Vector: return Value::Type::VectorArray;
    default: return type;
    }
}

// Words a token for the "found ..." half of an error message. Kinds that carry text show it in
// quotes, with the `$` put back on variables, and punctuation falls through to tokenKindText.
// Invalid tokens are not treated here because `fail` reports them before it calls this.
std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "end of input";
    case TokenKind::Identifier:
    case TokenKind::Int:
    case TokenKind::Float:
    case TokenKind::Word:
    case TokenKind::Flag: return "'" + token.text + "'";
    case TokenKind::Variable: return "'$" + token.text + "'";
    // A string literal can be long or span much of the script, so the message quotes at most its
    // first 40 characters.
    case TokenKind::String: return "the string \"" + token.text.substr(0, 40) + "\"";
    default: return tokenKindText(token.kind);
    }
}

// The only targets for `=`, `+=`, `++` and the like are a variable and one of its elements. A
// component is not among them, so `$v.x = 1` is refused by parseAssignment.
bool isAssignable(const Expr& expr)
{
    return expr.kind == ExprKind::Var || expr.kind == ExprKind::Index;
}

// Words that cannot name a procedure, be called as a function or start a back-quoted command. The
// Boolean words such as `on` and `true` are not listed; parsePrimary deals with those itself. A
// new statement word needs an entry here as well as a branch in parseStatement.
const char* const kKeywords[] = {"if", "else", "while", "do", "for", "in", "switch", "case",
    "default", "break", "continue", "return", "global", "proc", "int", "float", "string", "vector"};

bool isKeyword(const std::string& name)
{
    for (const char* keyword : kKeywords) {
        if (name == keyword)
            return true;
    }
    return false;
}

} // namespace

/// Counts one level of recursion; past kMaxNesting the text is refused.
class Parser::Nest {
public:
    // The count is raised before the test, so exactly kMaxNesting levels are accepted and the next
    // one throws. Methods that recurse hold a Nest as a local, which bounds the call stack on
    // deeply nested input and gives the level back on every way out of the scope.
    explicit Nest(Parser& parser) : m_parser(parser)
    {
        if (++m_parser.m_depth > kMaxNesting) {
            m_parser.failAt(m_parser.m_token,
                "Syntax error: expressions, statements and blocks nest more than "
                    + std::to_string(kMaxNesting) + " levels deep.");
        }
    }
    ~Nest() { --m_parser.m_depth; }
    // A copy would lower m_depth a second time when it is destroyed.
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

private:
    Parser& m_parser;
};

Parser::Parser(std::string_view text, std::string sourceName)
    : m_source(std::move(sourceName)), m_lexer(text)
{
}

// Creates a syntax tree node located at the token `at`. Callers pass the token that later errors
// should point to, which is often a saved copy because m_token has already moved on.
template <typename T> std::unique_ptr<T> Parser::node(const Token& at) const
{
    auto result = std::make_unique<T>();
    result->line = at.line;
    result->column = at.column;
    return result;
}

// Reads the next token in expression mode. Command arguments follow other lexical rules, so
// parseCommandArguments rewinds the lexer and reads the same characters again instead of using
// this result.
void Parser::advance()
{
    m_token = m_lexer.next();
}

// Throws in every case, so callers carry on after it without a return of their own. `fail` and
// `expect` rest on this too.
void Parser::failAt(const Token& token, const std::string& message) const
{
    throw SyntaxError(SourceLocation{m_source, token.line, token.column}, message);
}

void Parser::fail(const Token& token, const std::string& expected) const
{
    // The text of an Invalid token already says what is wrong with it, which helps the user more
    // than what the parser was hoping to find.
    if (token.kind == TokenKind::Invalid)
        failAt(token, "Syntax error: " + token.text + ".");
    failAt(token, "Syntax error: expected " + expected + ", found " + describe(token) + ".");
}

// Checks the current token and steps past it. `what` completes the phrase "expected ..." and so
// carries its own quotes around punctuation.
void Parser::expect(TokenKind kind, const std::string& what)
{
    if (m_token.kind != kind)
        fail(m_token, what);
    advance();
}

bool Parser::atKeyword(const char* keyword) const
{
    return m_token.kind == TokenKind::Identifier && m_token.text == keyword;
}

Program Parser::parse()
{
    Program program;
    // Loads the first token; from here on each parse method starts with m_token on the first token
    // of its construct and leaves it on the first token after it.
    advance();
    // A stray `}` does not end the loop: it reaches parsePrimary through parseExpressionStatement
    // and is reported there as a missing expression.
    while (m_token.kind != TokenKind::End)
        program.statements.push_back(parseStatement(true));
    return program;
}

// Statements.

StmtPtr Parser::parseStatement(bool topLevel)
{
    Nest nest(*this);
    switch (m_token.kind) {
    case TokenKind::LBrace: return parseBlock();
    case TokenKind::Semicolon: {
        auto empty = node<EmptyStmt>(m_token);
        advance();
        return empty;
    }
    case TokenKind::Identifier: break;
    default: return parseExpressionStatement();
    }

    // `word` refers to the text inside m_token, so it changes with the next `advance`. A branch
    // that advances must not read it afterwards.
    const std::string& word = m_token.text;
    Value::Type type;
    if (typeFromName(word, type))
        return parseDeclaration(false);
    if (word == "global") {
        Token globalToken = m_token;
        advance();
        if (atKeyword("proc"))
            return parseProc(true, topLevel);
        if (m_token.kind == TokenKind::Identifier && typeFromName(m_token.text, type))
            return parseDeclaration(true);
        fail(m_token, "'proc' or a type (int, float, string, vector) after 'global'");
    }
    if (word == "proc")
        return parseProc(false, topLevel);
    if (word == "if")
        return parseIf();
    if (word == "while")
        return parseWhile();
    if (word == "do")
        return parseDoWhile();
    if (word == "for")
        return parseFor();
    if (word == "switch")
        return parseSwitch();
    if (word == "break")
        return parseJump(StmtKind::Break);
    if (word == "continue")
        return parseJump(StmtKind::Continue);
    if (word == "return")
        return parseJump(StmtKind::Return);
    // parseIf takes each `else` that belongs to it, so one that arrives here has no `if` to go
    // with.
    if (word == "else")
        failAt(m_token, "Syntax error: 'else' without a matching 'if'.");
    // parseSwitch takes its labels before it asks for a statement. A label that arrives here is
    // therefore outside a switch or buried in a nested statement, such as a block, where it cannot
    // be a label.
    if (word == "case" || word == "default")
        failAt(m_token, "Syntax error: '" + word + "' outside a switch.");
    if (word == "in")
        fail(m_token, "a statement");
    // Every word in kKeywords has been dealt with above, so the command name needs no isKeyword
    // test, unlike in parseBackquote.
    return parseCommandStatement();
}

std::unique_ptr<BlockStmt> Parser::parseBlock()
{
    // Copied because m_token moves on, while the error for a missing `}` has to name the place
    // where the block began.
    Token open = m_token;
    auto block = node<BlockStmt>(open);
    advance();
    while (m_token.kind != TokenKind::RBrace) {
        if (m_token.kind == TokenKind::End) {
            fail(m_token,
                "'}' to close the block opened at line " + std::to_string(open.line) + ", column "
                    + std::to_string(open.column));
        }
        block->statements.push_back(parseStatement(false));
    }
    advance();
    return block;
}

// The end of the input also ends a statement, so the last one in a script may drop its `;`. A `}`
// does not: `{ $a = 1 }` is an error. At the end of input the token is left in place for the
// enclosing block to report its missing brace.
void Parser::expectStatementEnd()
{
    if (m_token.kind == TokenKind::Semicolon) {
        advance();
        return;
    }
    if (m_token.kind == TokenKind::End)
        return;
    fail(m_token, "';' at the end of the statement");
}

// Starts with m_token on the type word, since parseStatement has already stepped past any
// `global`. The declarators share a base type but each decides for itself whether it is an array:
// `int $a, $b[3], $c` gives Int, IntArray with size 3, and Int.
StmtPtr Parser::parseDeclaration(bool global)
{
    auto declaration = node<DeclarationStmt>(m_token);
    declaration->global = global;
    std::string typeWord = m_token.text;
    Value::Type baseType = Value::Type::Int;
    typeFromName(typeWord, baseType);
    advance();
    for (;;) {
        if (m_token.kind != TokenKind::Variable)
            fail(m_token, "a variable name after '" + typeWord + "'");
        Declarator declarator;
        declarator.line = m_token.line;
        declarator.column = m_token.column;
        declarator.name = m_token.text;
        // Set afresh from baseType for each name, so the brackets of one declarator do not carry
        // over to the next.
        declarator.type = baseType;
        advance();
        if (m_token.kind == TokenKind::LBracket) {
            declarator.type = arrayOf(baseType);
            advance();
            // Only an integer literal can be a size, and empty brackets leave `size` at its
            // default. A literal too large for an int arrives as a Float, so it fails at the `]`
            // check below and not at the range check.
            if (m_token.kind == TokenKind::Int) {
                // The size is a count and kMaxArrayIndex an index, hence the `+ 1`: the largest
                // array accepted has kMaxArrayIndex as its last valid index.
                if (m_token.intValue < 0 || m_token.intValue > Interpreter::kMaxArrayIndex + 1) {
                    failAt(m_token,
                        "Syntax error: array size " + m_token.text + " of $" + declarator.name
                            + " is out of range (0 to "
                            + std::to_string(Interpreter::kMaxArrayIndex + 1) + ").");
                }
                declarator.size = m_token.intValue;
                advance();
            }
            expect(TokenKind::RBracket, "']' after '$" + declarator.name + "['");
        }
        if (m_token.kind == TokenKind::Assign) {
            advance();
            // A comma is not an operator in expressions, so the initialiser stops at it and the
            // loop can read the next declarator.
            declarator.init = parseExpression();
        }
        declaration->declarators.push_back(std::move(declarator));
        if (m_token.kind != TokenKind::Comma)
            break;
        advance();
    }
    expectStatementEnd();
    return declaration;
}

// Reads the optional return type, the name, the parameters and the body, in that order. Starts
// with m_token on `proc`; `global` only records whether that word came first.
StmtPtr Parser::parseProc(bool global, bool topLevel)
{
    if (!topLevel || m_proc != nullptr)
        failAt(m_token,
            "Syntax error: procedures can only be defined at the outermost level of a script.");
    auto proc = node<ProcStmt>(m_token);
    proc->global = global;
    advance();
    Value::Type type;
    // The type names are keywords, so a type word here can only be the return type and cannot be
    // mistaken for the procedure's name. Without one, returnType keeps its default, which
    // parseJump compares with Empty to judge `return`.
    if (m_token.kind == TokenKind::Identifier && typeFromName(m_token.text, type)) {
        proc->returnType = type;
        advance();
        if (m_token.kind == TokenKind::LBracket) {
            advance();
            expect(TokenKind::RBracket, "']' after '['");
            proc->returnType = arrayOf(type);
        }
    }
    if (m_token.kind != TokenKind::Identifier || isKeyword(m_token.text))
        fail(m_token, "a procedure name");
    proc->name = m_token.text;
    // Moves the node's location from the word `proc` to the name.
    proc->line = m_token.line;
    proc->column = m_token.column;
    advance();
    expect(TokenKind::LParen, "'(' after the procedure name \"" + proc->name + "\"");
    if (m_token.kind != TokenKind::RParen) {
        for (;;) {
            Value::Type parameterType;
            if (m_token.kind != TokenKind::Identifier || !typeFromName(m_token.text, parameterType))
                fail(m_token, "a parameter type (int, float, string, vector)");
            advance();
            if (m_token.kind != TokenKind::Variable)
                fail(m_token, "a parameter name");
            Parameter parameter{m_token.text, parameterType};
            // Parameters are compared by name alone, so `int $a, string $a` is refused as well.
            for (const Parameter& other : proc->parameters) {
                if (other.name == parameter.name) {
                    failAt(m_token,
                        "Syntax error: parameter $" + parameter.name + " of procedure \""
                            + proc->name + "\" is declared twice.");
                }
            }
            advance();
            if (m_token.kind == TokenKind::LBracket) {
                advance();
                expect(TokenKind::RBracket, "']' after '$" + parameter.name + "['");
                parameter.type = arrayOf(parameterType);
            }
            proc->parameters.push_back(std::move(parameter));
            if (m_token.kind != TokenKind::Comma)
                break;
            advance();
        }
    }
    expect(TokenKind::RParen, "')' after the parameters of \"" + proc->name + "\"");
    // Tested without stepping past it, because parseBlock expects to start on the `{`.
    if (m_token.kind != TokenKind::LBrace)
        fail(m_token, "'{' to start the body of \"" + proc->name + "\"");
    // Must be set before the body is read: parseJump uses it to allow `return` and to check it
    // against the return type. It is a borrowed pointer; `proc` keeps ownership.
    m_proc = proc.get();
    int loops = m_loops, breakables = m_breakables;
    // The body starts with no loop or switch around it, so `break` and `continue` inside can only
    // refer to ones the body itself opens.
    m_loops = m_breakables = 0;
    proc->body = parseBlock();
    m_loops = loops;
    m_breakables = breakables;
    // Null is the right value to go back to, since the test at the top refuses a procedure within
    // a procedure.
    m_proc = nullptr;
    return proc;
}

// `keyword` serves only the messages. The parentheses are required, and their contents are a full
// expression, so an assignment is accepted as a condition.
ExprPtr Parser::parseCondition(const char* keyword)
{
    expect(TokenKind::LParen, std::string("'(' after '") + keyword + "'");
    ExprPtr condition = parseExpression();
    expect(TokenKind::RParen, std::string("')' to close the condition of '") + keyword + "'");
    return condition;
}

// Flattens an `else if` chain into parallel lists in which bodies[i] belongs to conditions[i]; one
// extra body at the end is the plain `else`. `if (a) .. else if (b) .. else ..` gives two
// conditions and three bodies. Because the chain is a loop and not recursion, its length does not
// count towards kMaxNesting.
StmtPtr Parser::parseIf()
{
    auto statement = node<IfStmt>(m_token);
    advance();
    statement->conditions.push_back(parseCondition("if"));
    // A nested `if` consumes a following `else` before control returns here, so an `else` binds to
    // the nearest `if`. Braces are needed to attach it to an outer one.
    statement->bodies.push_back(parseStatement(false));
    while (atKeyword("else")) {
        advance();
        if (atKeyword("if")) {
            advance();
            statement->conditions.push_back(parseCondition("if"));
            statement->bodies.push_back(parseStatement(false));
            continue;
        }
        statement->bodies.push_back(parseStatement(false));
        break;
    }
    return statement;
}

StmtPtr Parser::parseWhile()
{
    auto statement = node<WhileStmt>(m_token);
    advance();
    statement->condition = parseCondition("while");
    // Two counters are kept because the jumps differ: `continue` needs a loop, while `break` also
    // works in a switch. A loop raises both for the time its body is read.
    ++m_loops;
    ++m_breakables;
    statement->body = parseStatement(false);
    --m_loops;
    --m_breakables;
    return statement;
}

StmtPtr Parser::parseDoWhile()
{
    // Built directly because `node` passes no constructor arguments, and the kind is what tells
    // this statement from a plain `while`.
    auto statement = std::make_unique<WhileStmt>(StmtKind::DoWhile);
    statement->line = m_token.line;
    statement->column = m_token.column;
    advance();
    ++m_loops;
    ++m_breakables;
    statement->body = parseStatement(false);
    --m_loops;
    --m_breakables;
    if (!atKeyword("while"))
        fail(m_token, "'while' after the body of 'do'");
    advance();
    statement->condition = parseCondition("while");
    // Unlike `while`, whose body ends the statement, this form ends with its condition and so
    // needs a `;` of its own.
    expectStatementEnd();
    return statement;
}

// Handles both forms. `for ($x in $list)` becomes a ForInStmt; anything else becomes a ForStmt, in
// which all three parts may be left out: `for (;;)` gives empty lists and a null condition.
StmtPtr Parser::parseFor()
{
    Token forToken = m_token;
    advance();
    expect(TokenKind::LParen, "'(' after 'for'");

    // `for ($x in $array)`: look two tokens ahead, then come back.
    if (m_token.kind == TokenKind::Variable) {
        Token variableToken = m_token;
        // The lexer's position just behind the variable. Together with the saved token it is all
        // that is needed to undo the look ahead.
        LexState after = m_lexer.state();
        advance();
        if (atKeyword("in")) {
            auto statement = node<ForInStmt>(forToken);
            statement->variable = node<VarExpr>(variableToken);
            statement->variable->name = variableToken.text;
            advance();
            statement->array = parseExpression();
            expect(TokenKind::RParen, "')' after the array of 'for ... in'");
            ++m_loops;
            ++m_breakables;
            statement->body = parseStatement(false);
            --m_loops;
            --m_breakables;
            return statement;
        }
        // Both must be put back. With only the lexer restored, m_token would still be the token
        // after the variable and the variable would be lost from the first expression.
        m_lexer.restore(after);
        m_token = variableToken;
    }

    auto statement = node<ForStmt>(forToken);
    // Reads comma-separated expressions up to, but not including, `end`. The list may be empty,
    // but a comma must be followed by another expression.
    auto parseList = [this](std::vector<ExprPtr>& list, TokenKind end) {
        if (m_token.kind == end)
            return;
        for (;;) {
            list.push_back(parseExpression());
            if (m_token.kind != TokenKind::Comma)
                return;
            advance();
        }
    };
    parseList(statement->init, TokenKind::Semicolon);
    expect(TokenKind::Semicolon, "';' after the start of 'for'");
    if (m_token.kind != TokenKind::Semicolon)
        statement->condition = parseExpression();
    expect(TokenKind::Semicolon, "';' after the condition of 'for'");
    parseList(statement->step, TokenKind::RParen);
    expect(TokenKind::RParen, "')' after the step of 'for'");
    ++m_loops;
    ++m_breakables;
    statement->body = parseStatement(false);
    --m_loops;
    --m_breakables;
    return statement;
}

// Keeps all statements in one flat list, and each label stores the index of the first statement
// after it. For `case 1: case 2: a; break; default: b;` the labels get 0, 0 and 2. Labels can thus
// share statements, and one section can run on into the next.
StmtPtr Parser::parseSwitch()
{
    auto statement = node<SwitchStmt>(m_token);
    advance();
    statement->value = parseCondition("switch");
    if (m_token.kind != TokenKind::LBrace)
        fail(m_token, "'{' after the value of 'switch'");
    Token open = m_token;
    advance();
    // Only m_breakables rises, so `continue` inside a switch is valid only when a loop encloses
    // the switch.
    ++m_breakables;
    bool hasDefault = false;
    while (m_token.kind != TokenKind::RBrace) {
        if (m_token.kind == TokenKind::End) {
            fail(m_token,
                "'}' to close the switch opened at line " + std::to_string(open.line) + ", column "
                    + std::to_string(open.column));
        }
        if (atKeyword("case")) {
            advance();
            SwitchStmt::Case entry;
            entry.value = parseExpression();
            // For a last label with nothing after it, this index equals the final size of the
            // list, so code that uses it has to check the bound.
            entry.first = statement->statements.size();
            expect(TokenKind::Colon, "':' after the case value");
            statement->cases.push_back(std::move(entry));
        } else if (atKeyword("default")) {
            if (hasDefault)
                failAt(m_token, "Syntax error: a switch can only have one 'default'.");
            hasDefault = true;
            advance();
            expect(TokenKind::Colon, "':' after 'default'");
            // A null value marks the default. It stays at its written position among the cases,
            // which need not be the last.
            statement->cases.push_back({nullptr, statement->statements.size()});
        } else {
            // No label would lead to a statement placed before the first one.
            if (statement->cases.empty())
                fail(m_token, "'case' or 'default' at the start of the switch");
            statement->statements.push_back(parseStatement(false));
        }
    }
    --m_breakables;
    advance();
    return statement;
}

// The context checks run while parsing, so a misplaced jump is reported even on a path that would
// not be executed. Their errors point at the keyword, which is why it is copied before `advance`.
StmtPtr Parser::parseJump(StmtKind kind)
{
    Token keyword = m_token;
    auto statement = std::make_unique<JumpStmt>(kind);
    statement->line = keyword.line;
    statement->column = keyword.column;
    advance();
    if (kind == StmtKind::Break && m_breakables == 0)
        failAt(keyword, "Syntax error: 'break' outside a loop or switch.");
    if (kind == StmtKind::Continue && m_loops == 0)
        failAt(keyword, "Syntax error: 'continue' outside a loop.");
    if (kind == StmtKind::Return) {
        if (m_proc == nullptr)
            failAt(keyword, "Syntax error: 'return' outside a procedure.");
        // The `}` is included so that `return }` in a procedure without a return type is reported
        // as a missing `;` and not as a missing expression.
        bool hasValue = m_token.kind != TokenKind::Semicolon && m_token.kind != TokenKind::End
            && m_token.kind != TokenKind::RBrace;
        if (hasValue && m_proc->returnType == Value::Type::Empty) {
            failAt(keyword,
                "Syntax error: procedure \"" + m_proc->name
                    + "\" has no return type, so its 'return' cannot have a value.");
        }
        if (!hasValue && m_proc->returnType != Value::Type::Empty) {
            failAt(keyword,
                "Syntax error: procedure \"" + m_proc->name + "\" must return "
                    + typeNameWithArticle(m_proc->returnType) + " value.");
        }
        if (hasValue)
            statement->value = parseExpression();
    }
    expectStatementEnd();
    return statement;
}

StmtPtr Parser::parseExpressionStatement()
{
    auto statement = node<ExprStmt>(m_token);
    statement->expr = parseExpression();
    expectStatementEnd();
    return statement;
}

// Decides between the two call forms by the character after the name. `name(` without a space is a
// function call and may be part of a larger expression, as in `f(1) + 2;`. With a space, the
// parenthesis opens the first argument of a command.
StmtPtr Parser::parseCommandStatement()
{
    Token name = m_token;
    advance();
    if (m_token.kind == TokenKind::LParen && !m_token.spaceBefore) {
        // Function form: read the statement again as an expression.
        m_lexer.restore(name.before);
        advance();
        return parseExpressionStatement();
    }
    auto statement = node<ExprStmt>(name);
    auto call = node<CallExpr>(name);
    call->name = name.text;
    call->commandSyntax = true;
    parseCommandArguments(*call, false);
    statement->expr = std::move(call);
    expectStatementEnd();
    return statement;
}

// Appends arguments to `call` until a terminator, which is left in m_token for the caller to
// accept or reject. At the top of each round m_token is the expression-mode token just after the
// previous argument, or after the name, and only its `before` state is used. That token may even
// be Invalid as an expression without harm.
void Parser::parseCommandArguments(CallExpr& call, bool inBackquote)
{
    for (;;) {
        // m_token was read as an expression token; read the same text as an argument.
        m_lexer.restore(m_token.before);
        Token argument = m_lexer.nextArgument();
        switch (argument.kind) {
        case TokenKind::Backquote:
            // Inside a back-quoted command this character closes the command, so it cannot open
            // another one there directly. A nested back-quoted command has to stand in
            // parentheses, where parsePrimary reads it.
            if (!inBackquote)
                break; // a back-quoted command as an argument
            m_token = argument;
            return;
        case TokenKind::Semicolon:
        case TokenKind::End:
        case TokenKind::RBrace:
        case TokenKind::RParen: m_token = argument; return;
        case TokenKind::Invalid: fail(argument, "a command argument");
        default: break;
        }
        // Applies to the first argument as well. Without this rule `$name".tx"` would silently
        // become two arguments where the user most likely meant one joined string.
        if (!argument.spaceBefore) {
            failAt(argument,
                "Syntax error: expected white space between the arguments of \"" + call.name
                    + "\", found " + describe(argument)
                    + " (to join text to a value, use a parenthesised expression such as ($name + "
                      "\".tx\")).");
        }
        switch (argument.kind) {
        case TokenKind::Int:
        case TokenKind::Float:
        case TokenKind::String:
        case TokenKind::Word:
        case TokenKind::Flag: {
            // Words, strings and flags all become plain text literals, so a flag `-q` and a quoted
            // "-q" are the same in the tree. Flags stay in `args` in the order written, among the
            // other arguments.
            auto literal = node<LiteralExpr>(argument);
            if (argument.kind == TokenKind::Int)
                literal->value = argument.intValue;
            else if (argument.kind == TokenKind::Float)
                literal->value = argument.floatValue;
            else
                literal->value = argument.text;
            call.args.push_back(std::move(literal));
            advance();
            break;
        }
        case TokenKind::Variable: {
            auto variable = node<VarExpr>(argument);
            variable->name = argument.text;
            advance();
            // The bracket must touch the name to be an index; after a space it is left for the
            // next round as a separate argument. Only a single index is taken here, so other
            // operators, as in `$v.x` or `$i + 1`, need parentheses around the argument.
            if (m_token.kind == TokenKind::LBracket && !m_token.spaceBefore) {
                auto index = node<IndexExpr>(argument);
                index->base = std::move(variable);
                advance();
                index->index = parseExpression();
                expect(TokenKind::RBracket, "']' after the index of $" + argument.text);
                call.args.push_back(std::move(index));
            } else {
                call.args.push_back(std::move(variable));
            }
            break;
        }
        case TokenKind::LParen: {
            Nest nest(*this);
            // The lexer stands just behind the `(`, so this reads the first token inside it in
            // expression mode.
            advance();
            ExprPtr value = parseExpression();
            // Only the first argument can turn the call into function form. `name (a)` stays a
            // command with one argument, and `name (a) (b)` is a command with two. After `name (a,
            // b)` the argument list is closed, so a flag that follows is an error for the caller
            // to report.
            if (call.args.empty() && m_token.kind == TokenKind::Comma) {
                // `name (a, b)`: function form after all.
                call.commandSyntax = false;
                call.args.push_back(std::move(value));
                while (m_token.kind == TokenKind::Comma) {
                    advance();
                    call.args.push_back(parseExpression());
                }
                expect(TokenKind::RParen, "')' after the arguments of \"" + call.name + "\"");
                return;
            }
            expect(TokenKind::RParen, "')' to close the argument of \"" + call.name + "\"");
            call.args.push_back(std::move(value));
            break;
        }
        case TokenKind::Backquote:
        case TokenKind::LBrace:
        case TokenKind::VectorOpen:
            // parsePrimary works from m_token, so the token read in argument mode is put there
            // first. It returns with m_token on the next expression token, as the top of the loop
            // needs.
            m_token = argument;
            call.args.push_back(parsePrimary());
            break;
        case TokenKind::Assign:
            failAt(argument,
                "Syntax error: unexpected '=' after \"" + call.name
                    + "\" (variable names start with '$').");
        default: fail(argument, "an argument of \"" + call.name + "\"");
        }
    }
}

// Expressions.

ExprPtr Parser::parseExpression()
{
    Nest nest(*this);
    return parseAssignment();
}

// Right-associative through its own recursion: `$a = $b = 3` assigns the result of `$b = 3` to
// `$a`. The left side is read as an ordinary expression first and checked only when an operator
// follows, so `$a + 1 = 2` is caught by isAssignable.
ExprPtr Parser::parseAssignment()
{
    ExprPtr target = parseTernary();
    switch (m_token.kind) {
    case TokenKind::Assign:
    case TokenKind::PlusAssign:
    case TokenKind::MinusAssign:
    case TokenKind::StarAssign:
    case TokenKind::SlashAssign: break;
    default: return target;
    }
    Token op = m_token;
    if (!isAssignable(*target))
        failAt(op,
            "Syntax error: the left side of " + std::string(tokenKindText(op.kind))
                + " must be a variable or an array element.");
    auto assign = node<AssignExpr>(op);
    assign->op = op.kind;
    assign->target = std::move(target);
    advance();
    // The recursion below goes round parseExpression and its Nest, so a long run of `=` has to be
    // counted here.
    Nest nest(*this);
    assign->value = parseAssignment();
    return assign;
}

ExprPtr Parser::parseTernary()
{
    ExprPtr condition = parseBinary(0);
    if (m_token.kind != TokenKind::Question)
        return condition;
    Nest nest(*this);
    auto ternary = node<TernaryExpr>(m_token);
    advance();
    ternary->condition = std::move(condition);
    // Both branches accept assignments, so in `$c ? $a : $b = 1` the assignment belongs to the
    // false branch. The same recursion groups `a ? b : c ? d : e` as `a ? b : (c ? d : e)`.
    ternary->whenTrue = parseAssignment();
    expect(TokenKind::Colon, "':' in the conditional expression");
    ternary->whenFalse = parseAssignment();
    return ternary;
}

// Precedence climbing by table row: level 0 binds loosest, level 5 tightest, and the step past the
// last row goes to parseUnary. Operators of one level form a single ChainExpr with one more
// operand than operators. `1 - 2 - 3` is one chain of three operands, while `1 + 2 * 3` is a chain
// whose second operand is another chain.
ExprPtr Parser::parseBinary(int level)
{
    static constexpr int kLevels = 6;
    // Rows with fewer than four operators repeat one as padding. `atOp` only asks whether the
    // token occurs in the row, so duplicates change nothing. parsePrimary refers to a row by
    // number, so inserting one means adjusting that call too.
    static const TokenKind kOps[kLevels][4] = {
        {TokenKind::Or, TokenKind::Or, TokenKind::Or, TokenKind::Or},
        {TokenKind::And, TokenKind::And, TokenKind::And, TokenKind::And},
        {TokenKind::Equal, TokenKind::NotEqual, TokenKind::NotEqual, TokenKind::NotEqual},
        {TokenKind::Less, TokenKind::LessEqual, TokenKind::Greater, TokenKind::GreaterEqual},
        {TokenKind::Plus, TokenKind::Minus, TokenKind::Minus, TokenKind::Minus},
        {TokenKind::Star, TokenKind::Slash, TokenKind::Percent, TokenKind::Caret},
    };
    if (level == kLevels)
        return parseUnary();
    auto atOp = [&] {
        for (TokenKind op : kOps[level]) {
            if (m_token.kind == op)
                return true;
        }
        return false;
    };
    ExprPtr first = parseBinary(level + 1);
    // A lone operand is returned as it is. isAssignable relies on this: a plain `$a` must still be
    // a Var after passing through all levels.
    if (!atOp())
        return first;
    auto chain = std::make_unique<ChainExpr>();
    // Copied before `first` is moved into the operand list, after which the pointer is null.
    chain->line = first->line;
    chain->column = first->column;
    chain->operands.push_back(std::move(first));
    while (atOp()) {
        chain->ops.push_back(m_token.kind);
        chain->opLocations.push_back(Node{m_token.line, m_token.column});
        advance();
        chain->operands.push_back(parseBinary(level + 1));
    }
    return chain;
}

ExprPtr Parser::parseUnary()
{
    // Prefix operators recurse straight into this method, so a run such as `! ! ! $a` has to be
    // counted here.
    Nest nest(*this);
    Token op = m_token;
    if (op.kind == TokenKind::Minus || op.kind == TokenKind::Not) {
        advance();
        auto unary = node<UnaryExpr>(op);
        unary->op = op.kind;
        unary->operand = parseUnary();
        return unary;
    }
    // A unary plus leaves no node behind.
    if (op.kind == TokenKind::Plus) {
        advance();
        return parseUnary();
    }
    if (op.kind == TokenKind::Increment || op.kind == TokenKind::Decrement) {
        advance();
        auto incDec = node<IncDecExpr>(op);
        incDec->increment = op.kind == TokenKind::Increment;
        incDec->prefix = true;
        // The operand includes any postfix part, so `++$a[0]` steps the element. In `++$a++` the
        // operand is itself an IncDecExpr, which is refused.
        incDec->target = parseUnary();
        if (!isAssignable(*incDec->target))
            failAt(op,
                "Syntax error: " + std::string(tokenKindText(op.kind))
                    + " needs a variable or an array element.");
        return incDec;
    }
    return parsePostfix();
}

ExprPtr Parser::parsePostfix()
{
    ExprPtr expr = parsePrimary();
    for (;;) {
        Token op = m_token;
        if (op.kind == TokenKind::LBracket) {
            // This limits arrays to one dimension: in `$a[0][1]` the second bracket finds an Index
            // and not a Var. It also makes the cast below valid.
            if (expr->kind != ExprKind::Var)
                failAt(op, "Syntax error: only an array variable can be indexed with '['.");
            auto index = node<IndexExpr>(op);
            // The node takes the variable's location in place of the bracket's.
            index->line = expr->line;
            index->column = expr->column;
            // Hands ownership from the general pointer to the typed one; `expr` stays null until
            // the finished index is stored in it.
            index->base.reset(static_cast<VarExpr*>(expr.release()));
            advance();
            index->index = parseExpression();
            expect(TokenKind::RBracket, "']' after the index of $" + index->base->name);
            expr = std::move(index);
        } else if (op.kind == TokenKind::Dot) {
            advance();
            int component = -1;
            if (m_token.kind == TokenKind::Identifier && m_token.text.size() == 1) {
                char letter = m_token.text[0];
                component = letter == 'x' ? 0 : letter == 'y' ? 1 : letter == 'z' ? 2 : -1;
            }
            if (component < 0)
                fail(m_token, "a vector component x, y or z after '.'");
            auto access = node<ComponentExpr>(op);
            access->base = std::move(expr);
            access->component = component;
            advance();
            expr = std::move(access);
        } else if (op.kind == TokenKind::Increment || op.kind == TokenKind::Decrement) {
            if (!isAssignable(*expr))
                failAt(op,
                    "Syntax error: " + std::string(tokenKindText(op.kind))
                        + " needs a variable or an array element.");
            auto incDec = node<IncDecExpr>(op);
            incDec->increment = op.kind == TokenKind::Increment;
            incDec->prefix = false;
            incDec->target = std::move(expr);
            advance();
            // Ends the loop because the result is not a variable any more; whatever follows is
            // left to the caller.
            return incDec;
        } else {
            return expr;
        }
    }
}

ExprPtr Parser::parsePrimary()
{
    // A copy, since `advance` replaces m_token while its text and location are still needed.
    Token token = m_token;
    switch (token.kind) {
    case TokenKind::Int:
    case TokenKind::Float:
    case TokenKind::String: {
        auto literal = node<LiteralExpr>(token);
        if (token.kind == TokenKind::Int)
            literal->value = token.intValue;
        else if (token.kind == TokenKind::Float)
            literal->value = token.floatValue;
        else
            literal->value = token.text;
        advance();
        return literal;
    }
    case TokenKind::Variable: {
        auto variable = node<VarExpr>(token);
        variable->name = token.text;
        advance();
        return variable;
    }
    case TokenKind::LParen: {
        advance();
        ExprPtr inner = parseExpression();
        expect(TokenKind::RParen,
            "')' to close the '(' at line " + std::to_string(token.line) + ", column "
                + std::to_string(token.column));
        // No node records the parentheses, so `($a)[0]` is treated just like `$a[0]`.
        return inner;
    }
    case TokenKind::VectorOpen: {
        Nest nest(*this);
        auto vector = node<VectorLiteralExpr>(token);
        advance();
        for (int i = 0; i < 3; ++i) {
            // Components stop before comparisons so that '>>' closes the literal.
            vector->components[i] = parseBinary(4);
            if (i < 2)
                expect(TokenKind::Comma, "',' between the three components of a vector");
        }
        expect(TokenKind::VectorClose, "'>>' after the third component of a vector");
        return vector;
    }
    case TokenKind::LBrace: {
        Nest nest(*this);
        auto array = node<ArrayLiteralExpr>(token);
        advance();
        // An empty `{}` is allowed, but a trailing comma is not. A `{` at the start of a statement
        // does not get here, because parseStatement takes it as a block.
        if (m_token.kind != TokenKind::RBrace) {
            for (;;) {
                array->elements.push_back(parseExpression());
                if (m_token.kind != TokenKind::Comma)
                    break;
                advance();
            }
        }
        expect(TokenKind::RBrace, "'}' or ',' in the array");
        return array;
    }
    case TokenKind::Backquote: return parseBackquote();
    case TokenKind::Identifier: {
        // These words are tested before the call form, so a procedure with such a name cannot be
        // called as `on(...)` in an expression. They become the integers 1 and 0, whereas a bare
        // word among command arguments stays text.
        static const char* const kTrue[] = {"true", "on", "yes"};
        static const char* const kFalse[] = {"false", "off", "no"};
        for (const char* word : kTrue) {
            if (token.text == word) {
                auto literal = node<LiteralExpr>(token);
                literal->value = 1;
                advance();
                return literal;
            }
        }
        for (const char* word : kFalse) {
            if (token.text == word) {
                auto literal = node<LiteralExpr>(token);
                literal->value = 0;
                advance();
                return literal;
            }
        }
        advance();
        // White space before the `(` does not matter here, as an expression has no command form to
        // confuse it with.
        if (m_token.kind == TokenKind::LParen && !isKeyword(token.text))
            return parseCallArguments(token);
        failAt(token,
            "Syntax error: expected an expression, found '" + token.text
                + "' (to use the result of \"" + token.text + "\" write `" + token.text
                + " ...` or " + token.text + "(...)).");
    }
    default: fail(token, "an expression");
    }
}

// Starts with m_token on the `(`. `name` is a reference, so it must be a caller's copy and not
// m_token itself, which the first `advance` would overwrite.
ExprPtr Parser::parseCallArguments(const Token& name)
{
    Nest nest(*this);
    auto call = node<CallExpr>(name);
    call->name = name.text;
    call->commandSyntax = false;
    advance(); // '('
    if (m_token.kind != TokenKind::RParen) {
        for (;;) {
            call->args.push_back(parseExpression());
            if (m_token.kind != TokenKind::Comma)
                break;
            advance();
        }
    }
    expect(TokenKind::RParen, "')' or ',' in the arguments of \"" + name.text + "\"");
    return call;
}

// Reads a command whose result is used as a value, in either call form, by the same adjacency rule
// as parseCommandStatement. The closing back quote has to follow the call at once, so `f(1) + 2`
// between back quotes is an error.
ExprPtr Parser::parseBackquote()
{
    Nest nest(*this);
    Token open = m_token;
    advance();
    if (m_token.kind != TokenKind::Identifier || isKeyword(m_token.text))
        fail(m_token, "a command name after '`'");
    Token name = m_token;
    advance();
    ExprPtr result;
    if (m_token.kind == TokenKind::LParen && !m_token.spaceBefore) {
        result = parseCallArguments(name);
    } else {
        auto call = node<CallExpr>(name);
        call->name = name.text;
        call->commandSyntax = true;
        parseCommandArguments(*call, true);
        result = std::move(call);
    }
    // In command form the closing quote was read in argument mode and left in m_token. Stepping
    // past it here returns the lexer to expression mode for whatever surrounds the command.
    expect(TokenKind::Backquote,
        "'`' to close the '`' at line " + std::to_string(open.line) + ", column "
            + std::to_string(open.column));
    return result;
}

} // namespace vnhost::script
