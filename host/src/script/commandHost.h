// What the script interpreter needs from the host to run commands.
#pragma once

#include "script/value.h"

#include <string>
#include <vector>

namespace vnhost::script {

/// Where a statement came from, for error messages ("file.mel line 12").
struct SourceLocation {
    std::string source; ///< file path, or "" for typed or -c text
    int line = 0;
    int column = 0;
};

/// Runs the host's commands for the interpreter. The command layer implements it.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    /// Whether `name` is a registered command (built-in or plug-in).
    virtual bool hasCommand(const std::string& name) const = 0;

    /// Runs command `name` with its arguments as the script evaluated them. In command syntax
    /// each word is passed as a String Value and each numeric literal as an Int or Float
    /// (so `-5` is a number and `-q` a flag string); in function syntax the evaluated
    /// expressions are passed as they are. Returns false when the command failed; the command
    /// has then reported why (or the host reports a generic failure naming it).
    virtual bool runCommand(const std::string& name, const std::vector<Value>& args, Value& result,
        const SourceLocation& where)
        = 0;
};

} // namespace vnhost::script
