// The recursive-descent parser of the script language.
#pragma once

#include "script/ast.h"
#include "script/lexer.h"

#include <string>
#include <string_view>

namespace vnhost::script {

/// Parses a whole text into an ast::Program, or throws SyntaxError at the first error with its
/// location and what was expected there. Parsing runs nothing and needs no interpreter, so it is
/// safe on any input: nesting of expressions, statements and blocks is limited to kMaxNesting
/// levels so that recursion stays shallow.
///
/// A statement that starts with a name that is not a keyword is a call: `name(a, b)` (no space
/// before the parenthesis) is an expression in function form; anything else is command form,
/// whose arguments are white-space separated words, flags, numbers, strings, variables
/// (`$a`, `$a[i]`), parenthesised expressions, back-quoted commands, and `{...}`/`<<...>>`
/// literals. `name (a, b)` with a comma is function form too.
class Parser {
public:
    static constexpr int kMaxNesting = 256;

    Parser(std::string_view text, std::string sourceName);

    ast::Program parse();

private:
    class Nest;

    // Statements.
    ast::StmtPtr parseStatement(bool topLevel);
    std::unique_ptr<ast::BlockStmt> parseBlock();
    ast::StmtPtr parseDeclaration(bool global);
    ast::StmtPtr parseProc(bool global, bool topLevel);
    ast::StmtPtr parseIf();
    ast::StmtPtr parseWhile();
    ast::StmtPtr parseDoWhile();
    ast::StmtPtr parseFor();
    ast::StmtPtr parseSwitch();
    ast::StmtPtr parseJump(ast::StmtKind kind);
    ast::StmtPtr parseCommandStatement();
    ast::StmtPtr parseExpressionStatement();
    void expectStatementEnd();

    // Expressions.
    ast::ExprPtr parseExpression();
    ast::ExprPtr parseAssignment();
    ast::ExprPtr parseTernary();
    ast::ExprPtr parseBinary(int level);
    ast::ExprPtr parseUnary();
    ast::ExprPtr parsePostfix();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseCallArguments(const Token& name);
    ast::ExprPtr parseBackquote();
    /// Command-form arguments after the name, up to (not including) the statement's end.
    void parseCommandArguments(ast::CallExpr& call, bool inBackquote);
    ast::ExprPtr parseCondition(const char* keyword);

    void advance();
    void expect(TokenKind kind, const std::string& what);
    [[noreturn]] void fail(const Token& token, const std::string& expected) const;
    [[noreturn]] void failAt(const Token& token, const std::string& message) const;
    bool atKeyword(const char* keyword) const;
    template <typename T> std::unique_ptr<T> node(const Token& at) const;

    std::string m_source;
    Lexer m_lexer;
    Token m_token;
    int m_depth = 0;
    int m_loops = 0; ///< loops around the current statement (for `continue`)
    int m_breakables = 0; ///< loops and switches around it (for `break`)
    const ast::ProcStmt* m_proc = nullptr; ///< the procedure being parsed
};

} // namespace vnhost::script
