// Errors raised while parsing and running scripts; they never leave the interpreter.
#pragma once

#include "script/commandHost.h"

#include <stdexcept>
#include <string>

namespace vnhost::script {

/// "file.mel line 3, column 7", or "line 3, column 7" for text without a source name.
std::string locationText(const SourceLocation& where);

/// A syntax or declaration error found before a text runs. what() is "LOCATION: MESSAGE"; it has
/// not been shown yet.
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(const SourceLocation& where, const std::string& message);
    const SourceLocation& where() const { return m_where; }

private:
    SourceLocation m_where;
};

/// A runtime error that has already been reported; it unwinds the run to the nearest catch.
class ScriptAbort {
public:
    explicit ScriptAbort(std::string message) : m_message(std::move(message)) { }
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

} // namespace vnhost::script
