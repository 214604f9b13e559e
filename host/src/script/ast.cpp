// Helpers of the syntax tree.
#include "script/ast.h"

namespace vnhost::script::ast {

// The switch has a case for each Value type and no default; the "?" after it is reached only by a
// value outside the enum.
std::string typeName(Value::Type type)
{
    switch (type) {
    case Value::Type::Empty: return "nothing";
    case Value::Type::Int: return "int";
    case Value::Type::Float: return "float";
    case Value::Type::String: return "string";
    case Value::Type::Vector: return "vector";
    case Value::Type::IntArray: return "int[]";
    case Value::Type::FloatArray: return "float[]";
    case Value::Type::StringArray: return "string[]";
    case Value::Type::VectorArray: return "vector[]";
    }
    return "?";
}

// Reading name[0] is valid because typeName() gives a non-empty string for any input. The article
// follows the first letter: IntArray gives "an int[]", Vector "a vector".
std::string typeNameWithArticle(Value::Type type)
{
    std::string name = typeName(type);
    bool vowel
        = name[0] == 'i' || name[0] == 'a' || name[0] == 'e' || name[0] == 'o' || name[0] == 'u';
    return (vowel ? "an " : "a ") + name;
}

Value defaultValue(Value::Type type, int size)
{
    // A zero or negative size gives an empty array. Cast directly, -1 would become a huge count.
    // The scalar types ignore the size.
    size_t count = size > 0 ? static_cast<size_t>(size) : 0;
    switch (type) {
    case Value::Type::Empty: return {};
    case Value::Type::Int: return 0;
    case Value::Type::Float: return 0.0;
    case Value::Type::String: return std::string();
    case Value::Type::Vector: return Vector3{};
    case Value::Type::IntArray: return std::vector<int>(count, 0);
    case Value::Type::FloatArray: return std::vector<double>(count, 0.0);
    case Value::Type::StringArray: return std::vector<std::string>(count);
    case Value::Type::VectorArray: return std::vector<Vector3>(count);
    }
    return {};
}

} // namespace vnhost::script::ast
