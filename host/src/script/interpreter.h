// The host's script interpreter: runs script text and files against a CommandHost.
#pragma once

#include "script/commandHost.h"
#include "script/value.h"

#include <memory>
#include <string>

namespace vnhost::script {

struct ExecResult {
    bool ok = true;
    Value value;
};

/// Parses, checks and runs the host's command language.
///
/// A text is parsed and checked as a whole before any of it runs: a syntax error or a use of an
/// undeclared variable reports "FILE line L, column C: ..." and runs nothing. Procedures of a
/// text are defined before its first statement runs. Runtime errors are reported where they
/// happen (with their location) and unwind to the nearest `catch` or stop the run.
///
/// Scopes: variables declared at the outermost level of a text persist between runs (as they do
/// at the host's prompt); variables declared in a block live in that block; a procedure sees its
/// parameters, its own variables and the globals it declares `global` inside. A global's
/// initializer runs the first time a declaration of it runs. `proc` definitions from a file are
/// visible only to that file; from typed text (no source name) they are visible everywhere, as
/// `global proc` ones are.
///
/// Arguments: scalars (int, float, string, vector) are passed by value. Arrays are passed by
/// reference, without a copy: when the argument is a variable holding an array of the
/// parameter's own type, the parameter IS that variable for the call, so writing an element,
/// appending (`$a[size($a)] = x`), clear() and assigning a whole array (`$a = {1, 2}`, converted
/// to the variable's type) all change the caller's array, and passing the parameter on to
/// another procedure passes the same variable. Any other argument (a literal, an expression's
/// result, an array of another element type converted to the parameter's) is a temporary that
/// the call owns and drops when it returns.
///
/// Limits that keep the native stack small: procedure calls (and `eval`/`source`) nest at most
/// kMaxCallDepth deep, sourced files at most kMaxSourceDepth; expressions and blocks nest at most
/// 256 levels in one text; and should a mix of them still come near the end of the thread's
/// stack, the run stops with an error instead of overflowing. Array indices are limited to
/// kMaxArrayIndex.
///
/// Not thread-safe: one interpreter runs on one thread at a time.
class Interpreter {
public:
    static constexpr int kMaxCallDepth = 1000;
    static constexpr int kMaxSourceDepth = 64;
    static constexpr int kMaxArrayIndex = (1 << 24) - 1;

    explicit Interpreter(CommandHost& host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    /// Runs text at global scope. value = the result of the last statement run (a command's
    /// result or an expression's value). ok = false after an uncaught error, which stops the run
    /// (it has been reported).
    ExecResult execute(const std::string& text, const std::string& sourceName = "");
    /// Runs a file; its folder is where `source` looks first for relative paths. A missing or
    /// unreadable file is an error naming it.
    ExecResult executeFile(const std::string& path);
    /// Whether a procedure of that name is defined and visible everywhere (a `global proc`, or a
    /// `proc` from typed text).
    bool procExists(const std::string& name) const;
    /// The file a global procedure was defined in ("" when it was entered or evaluated).
    std::string procSource(const std::string& name) const;
    /// Whether typed text is a complete statement list (balanced braces, brackets, parentheses
    /// and quotes): the interactive prompt asks for more lines until it is.
    static bool inputIsComplete(const std::string& text);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace vnhost::script
