// Data values (strings, matrices, arrays, meshes, ...) written and read as the arguments of a
// scene file's `setAttr PLUG -type "NAME" ARGS...`.
#pragma once

#include "script/value.h"

#include <maya/MFnData.h>
#include <maya/MObject.h>
#include <maya/MTypes.h>

#include <functional>
#include <string>
#include <vector>

namespace vnhost {

/// Collects the arguments that follow `-type "NAME"` for one value, as script tokens. Numbers are
/// written with the fewest digits that read back to the same double; strings are always quoted
/// and escaped, so no value can end the statement or change what the file does.
class DataWriter {
public:
    void number(double value);
    void integer(MInt64 value);
    void string(const std::string& text);

    const std::vector<std::string>& tokens() const { return m_tokens; }

private:
    std::vector<std::string> m_tokens;
};

/// Reads the arguments that follow `-type "NAME"`, front to back. A read that does not find what
/// it asks for returns false and records why (error()); later reads then fail too, so a serializer
/// may read a whole record and check once.
class DataReader {
public:
    explicit DataReader(const std::vector<script::Value>& args) : m_args(args) { }

    /// Arguments not read yet.
    size_t remaining() const { return m_failed ? 0 : m_args.size() - m_next; }
    bool atEnd() const { return remaining() == 0; }

    bool number(double& out);
    /// A whole number within the range of int.
    bool integer(int& out);
    /// A count of records of `argsPerItem` arguments each that must follow: refused when it is
    /// negative, not whole, or larger than the arguments left could hold, so a damaged count
    /// never makes a serializer reserve a huge array.
    bool count(unsigned int& out, unsigned int argsPerItem = 1);
    /// Any argument as text (a string, or a number as it was written).
    bool string(std::string& out);

    /// Records a failure (the first one is kept).
    bool fail(const std::string& message);
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

private:
    const std::vector<script::Value>& m_args;
    size_t m_next = 0;
    bool m_failed = false;
    std::string m_error;
};

/// How one data kind is written to and read from a scene file.
struct DataSerializer {
    /// The name after -type ("doubleArray", "mesh"); unique among serializers.
    std::string typeName;
    /// Writes the value of `data` (a data object of this kind). Returns false when the value cannot
    /// be written; the file writer then reports the plug and leaves it out.
    std::function<bool(const MObject& data, DataWriter& out)> write;
    /// Makes a new data object from the arguments; on failure returns a null MObject after
    /// in.fail(...) (or a read that failed), and the reader reports the message with the line.
    /// The serializer need not check that every argument was used: the reader refuses leftovers.
    std::function<MObject(DataReader& in)> read;
};

/// Adds (or replaces) the serializer of a data kind. Areas call it from their start-up hook; the
/// host's own kinds (string, matrix, stringArray, doubleArray, Int32Array, pointArray,
/// vectorArray, and mesh as points and faces) are present from the first use of the registry,
/// whatever the order of start-up. Not thread-safe: register at start-up only.
void registerDataSerializer(MFnData::Type type, DataSerializer serializer);

/// The serializer of a data kind, or null.
const DataSerializer* findDataSerializer(MFnData::Type type);
/// The serializer with that -type name, or null; `type` (when given) receives its data kind.
const DataSerializer* findDataSerializer(
    const std::string& typeName, MFnData::Type* type = nullptr);

/// A string as a quoted script literal: backslash, quote and control characters escaped, so it
/// reads back as the same text and can never break the statement it is in.
std::string quoteScriptString(const std::string& text);

/// A double as the shortest script number that reads back to the same value. Infinities and NaN
/// have no script form: they are written as the largest finite value of that sign and 0.
/// The exponent keeps its sign ("1e+05", "1e-07"), which the script reader takes as part of
/// the number; negative zero is written "-0.0" so that its sign survives.
std::string formatSceneNumber(double value);

/// `number` as written, but "-0" as "-0.0": the script reader reads "-0" as the integer 0.
std::string keepNegativeZero(std::string number);

} // namespace vnhost
