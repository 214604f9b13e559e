// MCommandResult: the value a script text or command produced.
#include "command/argValue.h"
#include "command/commandResult.h"

#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

namespace {

using vnhost::script::Value;

// Does nothing when the caller passed no status pointer, so the methods below can hand on
// ReturnStatus unchecked.
void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

} // namespace

// Allocates the data block at once, because the other methods dereference m_data without a null
// check.
MCommandResult::MCommandResult(MStatus* ReturnStatus)
    : m_data(std::make_unique<vnhost::CommandResultData>())
{
    setStatus(ReturnStatus, MStatus::kSuccess);
}

// Makes a deep copy into a block of its own, so later changes to one result do not show in the
// other.
MCommandResult::MCommandResult(const MCommandResult& other)
    : m_data(std::make_unique<vnhost::CommandResultData>(*other.m_data))
{
}

MCommandResult& MCommandResult::operator=(const MCommandResult& other)
{
    // Copies into the block this object already owns instead of replacing it; assigning an object
    // to itself is skipped.
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}

// Defaulted here, after commandResult.h is included, so the destruction of m_data is compiled
// where CommandResultData is a complete type.
MCommandResult::~MCommandResult() = default;

MCommandResult::Type MCommandResult::resultType(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    using T = Value::Type;
    switch (m_data->value.type()) {
    case T::Int: return kInt;
    case T::Float: return kDouble;
    case T::String: return kString;
    case T::Vector: return kVector;
    case T::IntArray: return kIntArray;
    case T::FloatArray: return kDoubleArray;
    case T::StringArray: return kStringArray;
    case T::VectorArray: return kVectorArray;
    // An empty value ends here. The status is still kSuccess, so a caller has to test the returned
    // type, not the status.
    default: return kInvalid;
    }
}

// Accepts whatever isNumber() accepts, not just a stored Int. When the value is refused, the
// caller's variable keeps its old content.
MStatus MCommandResult::getResult(int& result) const
{
    if (!m_data->value.isNumber())
        return MStatus::kInvalidParameter;
    result = m_data->value.asInt();
    return MStatus::kSuccess;
}

MStatus MCommandResult::getResult(double& result) const
{
    if (!m_data->value.isNumber())
        return MStatus::kInvalidParameter;
    result = m_data->value.asFloat();
    return MStatus::kSuccess;
}

// Stricter than the MString overload of MGlobal::executeCommand: a number is refused here, while
// stringResult() turns it into text.
MStatus MCommandResult::getResult(MString& result) const
{
    if (m_data->value.type() != Value::Type::String)
        return MStatus::kInvalidParameter;
    result = MString(m_data->value.asString());
    return MStatus::kSuccess;
}

MStatus MCommandResult::getResult(MIntArray& result) const
{
    const Value& value = m_data->value;
    // Both numeric array kinds pass and asIntArray() supplies the ints. A single number is
    // refused, although MGlobal::executeCommand accepts one for an MIntArray.
    if (value.type() != Value::Type::IntArray && value.type() != Value::Type::FloatArray)
        return MStatus::kInvalidParameter;
    // Cleared only after the type check, so a refused call leaves the caller's array as it was,
    // and a successful one does not append to old items.
    result.clear();
    for (int item : value.asIntArray())
        result.append(item);
    return MStatus::kSuccess;
}

MStatus MCommandResult::getResult(MDoubleArray& result) const
{
    const Value& value = m_data->value;
    // Unlike the int overload, this one also takes a Vector; a VectorArray is refused.
    if (value.type() != Value::Type::IntArray && value.type() != Value::Type::FloatArray
        && value.type() != Value::Type::Vector)
        return MStatus::kInvalidParameter;
    result.clear();
    for (double item : value.asFloatArray())
        result.append(item);
    return MStatus::kSuccess;
}

MStatus MCommandResult::getResult(MStringArray& result) const
{
    // A single String does not count as an array of one here and is refused.
    if (m_data->value.type() != Value::Type::StringArray)
        return MStatus::kInvalidParameter;
    result.clear();
    for (const std::string& item : m_data->value.asStringArray())
        result.append(MString(item));
    return MStatus::kSuccess;
}

MStatus MCommandResult::getResult(MVector& result) const
{
    if (m_data->value.type() != Value::Type::Vector)
        return MStatus::kInvalidParameter;
    const vnhost::script::Vector3 v = m_data->value.asVector();
    result = MVector(v.x, v.y, v.z);
    return MStatus::kSuccess;
}

// Gives text for any kind of value and reports kSuccess for all of them. Arrays are joined with
// single spaces and an empty array gives an empty string.
MString MCommandResult::stringResult(MStatus* ReturnResult) const
{
    const Value& value = m_data->value;
    setStatus(ReturnResult, MStatus::kSuccess);
    if (!value.isArray())
        return MString(value.asString());
    std::string text;
    const std::vector<std::string> items = value.asStringArray();
    // The space goes before each item except the first, so "a", "b", "c" become "a b c" with none
    // at the end.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? " " : "") + items[i];
    return MString(text);
}
