// Binds the variable names of a parsed text to frame slots and long-lived variables.
#pragma once

#include "script/ast.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vnhost::script {

/// Walks a Program once before it runs and binds every variable use: locals of a procedure or of
/// an inner block get a slot in the running frame; globals and variables of the text's outermost
/// level get a long-lived ast::Variable. Using an undeclared variable, or declaring one again
/// with another type, throws SyntaxError. The first `=` to an undeclared variable declares it in
/// the current block (its type is then that of the first value assigned). Only braces open a
/// block: the body of an `if` or a loop without braces belongs to the enclosing one.
///
/// New long-lived variables are kept aside until commit(), so a text refused by a later error
/// leaves the interpreter's variables as they were.
class Resolver {
public:
    using VariableMap = std::unordered_map<std::string, std::unique_ptr<ast::Variable>>;

    Resolver(VariableMap& globals, VariableMap& topLevel, std::string sourceName);

    void resolve(ast::Program& program);
    void commit();

private:
    struct Entry {
        ast::Binding binding;
        Value::Type type = Value::Type::Empty; ///< Empty: declared by assignment
    };
    using Scope = std::unordered_map<std::string, Entry>;

    void resolveProc(ast::ProcStmt& proc);
    void resolveStatement(ast::Stmt& statement);
    void resolveBlockBody(std::vector<ast::StmtPtr>& statements);
    void resolveExpr(ast::Expr& expr);
    void resolveVariable(ast::VarExpr& variable);
    void declare(ast::Node& where, const std::string& name, Value::Type type, bool global,
        ast::Binding& binding);
    /// The entry a name has in the current scopes, or null.
    const Entry* lookup(const std::string& name);
    ast::Variable* findLongLived(
        VariableMap& pending, VariableMap& existing, const std::string& name);
    [[noreturn]] void fail(const ast::Node& where, const std::string& message) const;

    VariableMap& m_globals;
    VariableMap& m_topLevel;
    VariableMap m_newGlobals;
    VariableMap m_newTopLevel;
    std::string m_source;
    std::vector<Scope> m_scopes;
    bool m_inProc = false;
    int m_nextSlot = 0;
};

} // namespace vnhost::script
