// Fuzz target: the script lexer, parser and variable resolver on arbitrary text (nothing runs).
#include "script/interpreter.h"
#include "script/parser.h"
#include "script/resolver.h"
#include "script/scriptError.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vnhost::script;
    std::string text(reinterpret_cast<const char*>(data), size);
    Interpreter::inputIsComplete(text);
    try {
        ast::Program program = Parser(text, "fuzz.mel").parse();
        Resolver::VariableMap globals;
        Resolver::VariableMap topLevel;
        Resolver resolver(globals, topLevel, "fuzz.mel");
        resolver.resolve(program);
        resolver.commit();
    } catch (const SyntaxError&) {
        // Refusing the text is a correct outcome; only crashes and sanitizer reports are faults.
    }
    return 0;
}
