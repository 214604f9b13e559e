// Reading one argument value as the kind a command asks for.
#pragma once

#include "script/value.h"

#include <string>

namespace vnhost {

/// A number: an Int or Float, or a String that is entirely a number ("2", "-1.5e3").
bool argNumber(const script::Value& value, double& number);
/// A boolean: a number (non-zero is true) or on/off, true/false, yes/no.
bool argBool(const script::Value& value, bool& result);
/// Any value as text: strings as they are, numbers as the language prints them.
std::string argText(const script::Value& value);

} // namespace vnhost
