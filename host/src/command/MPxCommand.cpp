// MPxCommand: the base of every command, and the result of the running command.
#include "base/output.h"
#include "command/commandHost.h"
#include "command/commandResult.h"

#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>

#include <climits>

namespace {

using vnhost::script::Value;

// Gives commands their default behaviour and their access to the result and to the message output.
// doIt(), undoIt() and redoIt() succeed without doing anything, so a subclass supplies the work.
// The result is not a member: setResult() replaces the one value behind vnhost::currentResult(),
// appendToResult() adds to it, and getCurrentResult() reads it back when its type fits. The
// current...Result() methods wrap those getters for callers who want a return value. Warnings and
// errors can carry the script line of the running command, which withLine() puts in front.
std::string withLine(const MString& text, bool showLineNumber)
{
    const vnhost::script::SourceLocation where = vnhost::runningCommandLocation();
    if (!showLineNumber || where.line <= 0)
        return text.str();
    return "line " + std::to_string(where.line) + ": " + text.str();
}

// Copies through an iterator range, so the elements convert to T if the array stores another type.
// T must be named by the caller, as it cannot be deduced from the argument.
template <typename T, typename Array> std::vector<T> itemsOf(const Array& array)
{
    return std::vector<T>(array.items().begin(), array.items().end());
}

// Goes element by element rather than through itemsOf(), because each MString has to be turned
// into a std::string with str().
std::vector<std::string> textsOf(const MStringArray& array)
{
    std::vector<std::string> texts;
    texts.reserve(array.length());
    for (unsigned int i = 0; i < array.length(); ++i)
        texts.push_back(array[i].str());
    return texts;
}

void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

} // namespace

MPxCommand::MPxCommand() = default;
MPxCommand::~MPxCommand() = default;

MStatus MPxCommand::doIt(const MArgList&)
{
    return MStatus::kSuccess;
}

MStatus MPxCommand::undoIt()
{
    return MStatus::kSuccess;
}

MStatus MPxCommand::redoIt()
{
    return MStatus::kSuccess;
}

// MPxToolCommand::finalize() asks this to choose between recording the command for undo and
// retiring it.
bool MPxCommand::isUndoable() const
{
    return m_undoable;
}

bool MPxCommand::hasSyntax() const
{
    return true;
}

MSyntax MPxCommand::syntax() const
{
    return m_syntax;
}

bool MPxCommand::isHistoryOn() const
{
    return m_historyOn;
}

MString MPxCommand::commandString() const
{
    return m_commandString;
}

MStatus MPxCommand::setHistoryOn(bool state)
{
    m_historyOn = state;
    return MStatus::kSuccess;
}

// MPxToolCommand::finalize() stores the rebuilt command text here, before it hands the command to
// the undo queue.
MStatus MPxCommand::setCommandString(const MString& str)
{
    m_commandString = str;
    return MStatus::kSuccess;
}

MStatus MPxCommand::setUndoable(bool state)
{
    m_undoable = state;
    return MStatus::kSuccess;
}

void MPxCommand::displayInfo(const MString& theInfo)
{
    vnhost::output::info(theInfo.str());
}

void MPxCommand::displayWarning(const MString& theWarning, bool showLineNumber)
{
    vnhost::output::warning(withLine(theWarning, showLineNumber));
}

void MPxCommand::displayError(const MString& theError, bool showLineNumber)
{
    vnhost::output::error(withLine(theError, showLineNumber));
}

void MPxCommand::clearResult()
{
    vnhost::currentResult() = Value();
}

void MPxCommand::setResult(unsigned int val)
{
    // A script integer is an int, so larger values are kept as a double, which holds each 32-bit
    // unsigned value exactly. 2147483647 stays an integer; 3000000000 becomes 3000000000.0 where a
    // plain cast would turn it negative.
    if (val > static_cast<unsigned int>(INT_MAX))
        vnhost::currentResult() = Value(static_cast<double>(val));
    else
        vnhost::currentResult() = Value(static_cast<int>(val));
}

void MPxCommand::setResult(int val)
{
    vnhost::currentResult() = Value(val);
}

void MPxCommand::setResult(double val)
{
    vnhost::currentResult() = Value(val);
}

void MPxCommand::setResult(bool val)
{
    // Stored as the integer 1 or 0, so a truth value is read back with the int getter.
    vnhost::currentResult() = Value(val ? 1 : 0);
}

// This overload is needed beside the MString one: without it a string literal would convert to
// bool, which C++ prefers to a class conversion, and the result would be 1.
void MPxCommand::setResult(const char* val)
{
    // Null becomes an empty string, since building a std::string from a null pointer is undefined.
    vnhost::currentResult() = Value(std::string(val ? val : ""));
}

void MPxCommand::setResult(const MString& val)
{
    vnhost::currentResult() = Value(val.str());
}

void MPxCommand::setResult(const MIntArray& val)
{
    vnhost::currentResult() = Value(itemsOf<int>(val));
}

void MPxCommand::setResult(const MDoubleArray& val)
{
    vnhost::currentResult() = Value(itemsOf<double>(val));
}

void MPxCommand::setResult(const MStringArray& val)
{
    vnhost::currentResult() = Value(textsOf(val));
}

void MPxCommand::appendToResult(int val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(val));
}

void MPxCommand::appendToResult(double val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(val));
}

void MPxCommand::appendToResult(bool val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(val ? 1 : 0));
}

void MPxCommand::appendToResult(const char* val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(std::string(val ? val : "")));
}

void MPxCommand::appendToResult(const MString& val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(val.str()));
}

void MPxCommand::appendToResult(const MStringArray& val)
{
    vnhost::appendResult(vnhost::currentResult(), Value(textsOf(val)));
}

bool MPxCommand::isCurrentResultArray()
{
    return vnhost::currentResult().isArray();
}

// An array reports the same type as its single element, so an int and an int array both give
// kLong; isCurrentResultArray() tells them apart. Vectors count as doubles, and a type outside the
// list gives kNoArg.
MPxCommand::MResultType MPxCommand::currentResultType()
{
    using Type = Value::Type;
    switch (vnhost::currentResult().type()) {
    case Type::Int:
    case Type::IntArray: return kLong;
    case Type::Float:
    case Type::FloatArray:
    case Type::Vector:
    case Type::VectorArray: return kDouble;
    case Type::String:
    case Type::StringArray: return kString;
    default: return kNoArg;
    }
}

MStatus MPxCommand::getCurrentResult(int& val)
{
    const Value& result = vnhost::currentResult();
    // The type is checked before val is written, so a failed call leaves the caller's value alone.
    // currentIntResult() depends on this to return its initial 0.
    if (!result.isNumber())
        return MStatus::kInvalidParameter;
    val = result.asInt();
    return MStatus::kSuccess;
}

MStatus MPxCommand::getCurrentResult(double& val)
{
    const Value& result = vnhost::currentResult();
    if (!result.isNumber())
        return MStatus::kInvalidParameter;
    val = result.asFloat();
    return MStatus::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MString& val)
{
    const Value& result = vnhost::currentResult();
    // Only a string will do: a numeric result is not turned into text.
    if (result.type() != Value::Type::String)
        return MStatus::kInvalidParameter;
    val = MString(result.asString());
    return MStatus::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MIntArray& val)
{
    const Value& result = vnhost::currentResult();
    if (result.type() != Value::Type::IntArray)
        return MStatus::kInvalidParameter;
    // Cleared only after the type check, so the caller keeps the old contents on failure.
    val.clear();
    for (int item : result.asIntArray())
        val.append(item);
    return MStatus::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MDoubleArray& val)
{
    const Value& result = vnhost::currentResult();
    // Integers are accepted as well, because they widen to double; the MIntArray getter does not
    // take a float array in return.
    if (result.type() != Value::Type::FloatArray && result.type() != Value::Type::IntArray)
        return MStatus::kInvalidParameter;
    val.clear();
    for (double item : result.asFloatArray())
        val.append(item);
    return MStatus::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MStringArray& val)
{
    const Value& result = vnhost::currentResult();
    if (result.type() != Value::Type::StringArray)
        return MStatus::kInvalidParameter;
    val.clear();
    for (const std::string& item : result.asStringArray())
        val.append(MString(item));
    return MStatus::kSuccess;
}

int MPxCommand::currentIntResult(MStatus* ReturnStatus)
{
    // This is what the caller gets when the result is not a number, so the status is needed to
    // tell a real 0 from a failure.
    int val = 0;
    const MStatus status = getCurrentResult(val);
    setStatus(ReturnStatus, status.statusCode());
    return val;
}

double MPxCommand::currentDoubleResult(MStatus* ReturnStatus)
{
    double val = 0.0;
    const MStatus status = getCurrentResult(val);
    setStatus(ReturnStatus, status.statusCode());
    return val;
}

MString MPxCommand::currentStringResult(MStatus* ReturnStatus)
{
    MString val;
    const MStatus status = getCurrentResult(val);
    setStatus(ReturnStatus, status.statusCode());
    return val;
}
