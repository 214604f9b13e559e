// The result of the command that is running.
#pragma once

#include "script/value.h"

namespace vnhost {

/// What an MCommandResult holds.
struct CommandResultData {
    script::Value value;
};

/// What MPxCommand::setResult and appendToResult change. The command runner saves it around
/// each command, so a command run from inside another does not disturb the outer one's result.
script::Value& currentResult();

/// Appends to a result, making it an array: a scalar becomes the first element, ints widen to
/// floats when a float is appended, and numbers turn into text when a string is appended.
void appendResult(script::Value& result, const script::Value& item);

} // namespace vnhost
