// Reading one argument value as the kind a command asks for.
#include "command/argValue.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vnhost {

// Turns one script value into a number, a boolean or text. argBool tries its words first and then
// leaves the rest to argNumber, so both accept the same numeric strings. The two readers report
// failure by returning false and leave the output untouched, while argText gives text for any
// value.
bool argNumber(const script::Value& value, double& number)
{
    using Type = script::Value::Type;
    switch (value.type()) {
    case Type::Int: number = std::get<int>(value.data()); return true;
    case Type::Float: number = std::get<double>(value.data()); return true;
    case Type::String: {
        const std::string& text = std::get<std::string>(value.data());
        // Plain decimal numbers only: no leading space, hex, inf or nan.
        if (text.empty()
            || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'
                || text[0] == '+' || text[0] == '.'))
            return false;
        // strtod would take "0x10", "nan" and "inf"; a signed form such as "-inf" gets past the
        // first-character test, and the n catches it here.
        if (text.find_first_of("xXnN") != std::string::npos)
            return false;
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        // The whole text must be used, so "2cm" and a lone "-" fail. "1e999" overflows to infinity
        // and is refused as well.
        if (end != text.c_str() + text.size() || !std::isfinite(parsed))
            return false;
        number = parsed;
        return true;
    }
    default: return false;
    }
}

bool argBool(const script::Value& value, bool& result)
{
    if (value.type() == script::Value::Type::String) {
        const std::string& text = std::get<std::string>(value.data());
        if (text == "on" || text == "true" || text == "yes") {
            result = true;
            return true;
        }
        if (text == "off" || text == "false" || text == "no") {
            result = false;
            return true;
        }
    }
    // A string that is none of the words may still be a number: "0" is false and "2" is true,
    // while "maybe" fails.
    double number = 0.0;
    if (!argNumber(value, number))
        return false;
    result = number != 0.0;
    return true;
}

std::string argText(const script::Value& value)
{
    using Type = script::Value::Type;
    switch (value.type()) {
    case Type::String: return std::get<std::string>(value.data());
    case Type::Int: return std::to_string(std::get<int>(value.data()));
    case Type::Float: return script::formatFloat(std::get<double>(value.data()));
    default: return value.asString();
    }
}

} // namespace vnhost
