// Values of the script language: conversions between the value types and number formatting.
#include "script/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace vnhost::script {
namespace {

/// The number a string starts with (after leading white space), or 0.
double leadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()
        && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Set when no number is found or it does not fit a double: "abc" and "1e999" both give 0.
    // Trailing text is no error, so "12abc" gives 12.
    if (error != std::errc())
        return 0.0;
    return value;
}

/// Float to int as the language truncates, saturating where the value does not fit.
int truncateToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, whose result is then undefined.
    if (std::isnan(value))
        return 0;
    // Casting a double outside the range of int is undefined, so the limits are handled first.
    // Within them the fraction is dropped: -3.7 becomes -3.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The value a vector has as a single number: (3, 4, 0) counts as 5.
double length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Reads up to three numbers separated by white space or commas. Missing ones stay 0, so "1, 2"
// gives (1, 2, 0).
Vector3 parseVector(const std::string& text)
{
    double parts[3] = {0.0, 0.0, 0.0};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (double& part : parts) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == ',' || *p == '+'))
            ++p;
        auto [next, error] = std::from_chars(p, end, part);
        // A failed read leaves its part at 0 and ends the parse: "1 x 3" gives (1, 0, 0), not (1,
        // 0, 3).
        if (error != std::errc())
            break;
        p = next;
    }
    return {parts[0], parts[1], parts[2]};
}

// The result can be read back by parseVector(), though only with the six digits formatFloat()
// keeps.
std::string formatVector(const Vector3& v)
{
    return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

/// Element-wise conversion of any array, or a scalar as a one-element array.
template <typename T, typename Convert> std::vector<T> toArray(const Value& value, Convert convert)
{
    std::vector<T> out;
    std::visit(
        [&](const auto& data) {
            using D = std::decay_t<decltype(data)>;
            // An Empty value adds nothing, so it becomes an empty array and not an array with one
            // zero.
            if constexpr (std::is_same_v<D, std::monostate>) {
            } else if constexpr (
                std::is_same_v<D,
                    std::vector<
                        int>> || std::is_same_v<D, std::vector<double>> || std::is_same_v<D, std::vector<std::string>> || std::is_same_v<D, std::vector<Vector3>>) {
                out.reserve(data.size());
                // Each element is wrapped in a Value so that it follows the scalar rules: {"3x",
                // "y"} becomes {3, 0} as integers.
                for (const auto& element : data)
                    out.push_back(convert(Value(element)));
            } else {
                out.push_back(convert(value));
            }
        },
        value.data());
    return out;
}

/// The first element of an array as a Value (Empty for an empty array); other values as they are.
template <typename Fn> auto withFirstElement(const Value& value, Fn fn)
{
    // The element passed on is never an array itself, so the conversions that call back through
    // `fn` recurse only one level. An empty array ends up as their result for Empty, such as 0 or
    // an empty string.
    switch (value.type()) {
    case Value::Type::IntArray: {
        const auto& a = std::get<std::vector<int>>(value.data());
        return fn(a.empty() ? Value() : Value(a.front()));
    }
    case Value::Type::FloatArray: {
        const auto& a = std::get<std::vector<double>>(value.data());
        return fn(a.empty() ? Value() : Value(a.front()));
    }
    case Value::Type::StringArray: {
        const auto& a = std::get<std::vector<std::string>>(value.data());
        return fn(a.empty() ? Value() : Value(a.front()));
    }
    case Value::Type::VectorArray: {
        const auto& a = std::get<std::vector<Vector3>>(value.data());
        return fn(a.empty() ? Value() : Value(a.front()));
    }
    default: return fn(value);
    }
}

} // namespace

// Strings and vectors pass through double before truncation: "3.9" gives 3, and (1, 1, 1), whose
// length is about 1.73, gives 1.
int Value::asInt() const
{
    switch (type()) {
    case Type::Empty: return 0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Float: return truncateToInt(std::get<double>(m_data));
    case Type::String: return truncateToInt(leadingNumber(std::get<std::string>(m_data)));
    case Type::Vector: return truncateToInt(length(std::get<Vector3>(m_data)));
    default: return withFirstElement(*this, [](const Value& v) { return v.asInt(); });
    }
}

double Value::asFloat() const
{
    switch (type()) {
    case Type::Empty: return 0.0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Float: return std::get<double>(m_data);
    case Type::String: return leadingNumber(std::get<std::string>(m_data));
    case Type::Vector: return length(std::get<Vector3>(m_data));
    default: return withFirstElement(*this, [](const Value& v) { return v.asFloat(); });
    }
}

// An array yields the text of its first element only; the others are not joined to it.
std::string Value::asString() const
{
    switch (type()) {
    case Type::Empty: return {};
    case Type::Int: return std::to_string(std::get<int>(m_data));
    case Type::Float: return formatFloat(std::get<double>(m_data));
    case Type::String: return std::get<std::string>(m_data);
    case Type::Vector: return formatVector(std::get<Vector3>(m_data));
    default: return withFirstElement(*this, [](const Value& v) { return v.asString(); });
    }
}

// A number fills all three components. This does not reverse asFloat(): 2 becomes (2, 2, 2), whose
// length is about 3.46.
Vector3 Value::asVector() const
{
    switch (type()) {
    case Type::Empty: return {};
    case Type::Int:
    case Type::Float: {
        double v = asFloat();
        return {v, v, v};
    }
    case Type::String: return parseVector(std::get<std::string>(m_data));
    case Type::Vector: return std::get<Vector3>(m_data);
    default: return withFirstElement(*this, [](const Value& v) { return v.asVector(); });
    }
}

std::vector<int> Value::asIntArray() const
{
    // An array of the wanted type is copied whole, without converting its elements one by one.
    if (type() == Type::IntArray)
        return std::get<std::vector<int>>(m_data);
    return toArray<int>(*this, [](const Value& v) { return v.asInt(); });
}

std::vector<double> Value::asFloatArray() const
{
    if (type() == Type::FloatArray)
        return std::get<std::vector<double>>(m_data);
    // Only here is a vector spread into its components: (3, 4, 0) gives {3, 4, 0}, while
    // asIntArray() gives {5}.
    if (type() == Type::Vector) {
        const auto& v = std::get<Vector3>(m_data);
        return {v.x, v.y, v.z};
    }
    return toArray<double>(*this, [](const Value& v) { return v.asFloat(); });
}

std::vector<std::string> Value::asStringArray() const
{
    if (type() == Type::StringArray)
        return std::get<std::vector<std::string>>(m_data);
    // A vector becomes one string holding all three numbers.
    return toArray<std::string>(*this, [](const Value& v) { return v.asString(); });
}

std::vector<Vector3> Value::asVectorArray() const
{
    if (type() == Type::VectorArray)
        return std::get<std::vector<Vector3>>(m_data);
    // Numbers are not grouped in threes: {1, 2} becomes (1, 1, 1) and (2, 2, 2).
    return toArray<Vector3>(*this, [](const Value& v) { return v.asVector(); });
}

// Keeps six significant digits, drops trailing zeros and switches to an exponent for large or tiny
// values: 0.5 gives "0.5" and 1234567 gives "1.23457e+06". std::to_chars ignores the locale, so
// the decimal sign is a point.
std::string formatFloat(double value)
{
    char buffer[64];
    auto [end, error]
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    if (error != std::errc())
        return "0";
    // std::to_chars writes no terminating null, so the end pointer has to bound the text.
    return std::string(buffer, end);
}

} // namespace vnhost::script
