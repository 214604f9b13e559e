// Errors raised while parsing and running scripts.
#include "script/scriptError.h"

namespace vnhost::script {

// Builds the text of script errors: locationText() describes the position, and SyntaxError puts it
// before the message while keeping the location itself for its catcher.
std::string locationText(const SourceLocation& where)
{
    std::string text
        = "line " + std::to_string(where.line) + ", column " + std::to_string(where.column);
    if (where.source.empty())
        return text;
    return where.source + " " + text;
}

SyntaxError::SyntaxError(const SourceLocation& where, const std::string& message)
    : std::runtime_error(locationText(where) + ": " + message), m_where(where)
{
}

} // namespace vnhost::script
