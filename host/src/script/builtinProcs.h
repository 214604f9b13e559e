// The built-in procedures of the script language (print, size, tokenize, the math functions...).
#pragma once

#include "script/value.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vnhost::script {

/// A caller's mistake inside a built-in procedure; the interpreter reports it with the call's
/// location and the procedure's name.
class BuiltinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Built-in procedures the interpreter runs itself because they need its state.
enum class BuiltinSpecial { None, Catch, CatchQuiet, Eval, Exists, Source, Size };

struct BuiltinArgs {
    std::vector<Value>& values;
    /// The variable the procedure writes (tokenize's array, clear's array), or null.
    Value* target = nullptr;
};

struct BuiltinProc {
    const char* name;
    int minArgs;
    int maxArgs;
    Value (*run)(BuiltinArgs& args); ///< null for the interpreter's own
    BuiltinSpecial special = BuiltinSpecial::None;
    /// Index of the argument that must be a variable the procedure writes (-1: none; -2: the
    /// last argument).
    int targetArg = -1;
};

/// The built-in procedure of that name, or null.
const BuiltinProc* findBuiltinProc(const std::string& name);

/// Glob match of the whole text: `*` any run, `?` one character, `[abc]`, `[a-z]` and the
/// negated `[!...]`/`[^...]` sets, `\` quotes the next character. Runs in O(pattern x text).
bool globMatch(std::string_view pattern, std::string_view text);

/// The text `print` writes for a value: arrays one element per line, floats through formatFloat.
std::string printText(const Value& value);

} // namespace vnhost::script
