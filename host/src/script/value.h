// Values of the script language.
#pragma once

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vnhost::script {

struct Vector3 {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const Vector3&) const = default;
};

/// A script value: int, float, string, vector, or an array of int, float, string or vector.
/// Empty (no value) is what a command without a result returns.
class Value {
public:
    enum class Type {
        Empty,
        Int,
        Float,
        String,
        Vector,
        IntArray,
        FloatArray,
        StringArray,
        VectorArray
    };

    Value() = default;
    Value(int v) : m_data(v) { }
    Value(double v) : m_data(v) { }
    Value(std::string v) : m_data(std::move(v)) { }
    Value(const char* v) : m_data(std::string(v)) { }
    Value(Vector3 v) : m_data(v) { }
    Value(std::vector<int> v) : m_data(std::move(v)) { }
    Value(std::vector<double> v) : m_data(std::move(v)) { }
    Value(std::vector<std::string> v) : m_data(std::move(v)) { }
    Value(std::vector<Vector3> v) : m_data(std::move(v)) { }

    // Copies go through emplace. The library's own copy constructor of this variant, when
    // copying the string or array runs out of memory, destroys the half-made variant by an index
    // it never set (with these alternatives it takes the variant to be never valueless), which
    // jumps to a random address instead of passing the bad_alloc on.
    Value(const Value& other)
    {
        std::visit(
            [this](const auto& v) { m_data.emplace<std::decay_t<decltype(v)>>(v); }, other.m_data);
    }
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other)
    {
        if (this != &other) {
            Value copy(other);
            m_data = std::move(copy.m_data);
        }
        return *this;
    }
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isArray() const { return type() >= Type::IntArray; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Float; }

    /// Conversions as the language makes them: a string reads its leading number, a vector
    /// converts to its length for numbers, an array to its first element.
    int asInt() const;
    double asFloat() const;
    std::string asString() const;
    Vector3 asVector() const;
    std::vector<int> asIntArray() const;
    std::vector<double> asFloatArray() const;
    std::vector<std::string> asStringArray() const;
    std::vector<Vector3> asVectorArray() const;

    /// Typed access without conversion; the value must hold that type.
    const auto& data() const { return m_data; }
    auto& data() { return m_data; }

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, int, double, std::string, Vector3, std::vector<int>,
        std::vector<double>, std::vector<std::string>, std::vector<Vector3>>
        m_data;
};

/// How numbers print in the language: floats with up to six significant digits trimmed of
/// trailing zeros ("0.5", "1", "1e+06"), ints as integers.
std::string formatFloat(double value);

} // namespace vnhost::script
