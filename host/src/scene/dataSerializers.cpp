// The data serializer registry and the host's own data kinds.
#include "scene/dataSerializers.h"

#include "dg/data.h"

#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace vnhost {

// --- writing and reading arguments -------------------------------------------------------------

std::string formatSceneNumber(double value)
{
    // Scene text has to hold a finite number, so NaN is written as 0 and an infinity as the
    // largest double of the same sign.
    if (std::isnan(value))
        value = 0.0;
    else if (std::isinf(value))
        value
            = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    char buffer[64];
    // Without a precision argument, to_chars writes the shortest text that reads back as the same
    // double: 0.1 gives "0.1". It does not follow the locale, so the decimal point is always a
    // dot.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    (void)error; // 64 characters always hold the shortest form of a double
    return keepNegativeZero(std::string(buffer, end));
}

std::string keepNegativeZero(std::string number)
{
    // "-0" reads back as the integer 0, which has no sign; "-0.0" is the float.
    if (number == "-0")
        number += ".0";
    return number;
}

std::string quoteScriptString(const std::string& text)
{
    std::string quoted;
    // Room for the text and its two quotes; escapes may make the string grow beyond that.
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        // The backslash must be escaped as well as the quote, or a text ending in one would
        // swallow the closing quote. For example, a"b is written as "a\"b". Characters not listed
        // here pass through unchanged.
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    return quoted;
}

void DataWriter::number(double value)
{
    m_tokens.push_back(formatSceneNumber(value));
}

void DataWriter::integer(MInt64 value)
{
    m_tokens.push_back(std::to_string(value));
}

void DataWriter::string(const std::string& text)
{
    m_tokens.push_back(quoteScriptString(text));
}

bool DataReader::fail(const std::string& message)
{
    // The first failure wins. Later ones, often just a result of it, do not replace the message,
    // and returning false lets callers write "return fail(...)".
    if (!m_failed) {
        m_failed = true;
        m_error = message;
    }
    return false;
}

bool DataReader::number(double& out)
{
    // After an earlier failure its own message is handed on, not one about the end of the value.
    if (atEnd())
        return fail(m_failed ? m_error : "the value ends early");
    const script::Value& value = m_args[m_next];
    if (value.isNumber()) {
        out = value.asFloat();
    } else {
        // A word that reads as a number (a quoted "1.5") is accepted as the command layer does.
        const std::string text = value.asString();
        const char* first = text.data();
        const char* last = first + text.size();
        // from_chars does not accept a leading plus sign, so "+2" is read from its second
        // character.
        if (first != last && *first == '+')
            ++first;
        auto [end, error] = std::from_chars(first, last, out);
        // The whole word has to be used up: "1.5x" stops before the x and is refused. In that case
        // out may already hold 1.5, so callers must not use it after a false result.
        if (error != std::errc() || end != last || text.empty())
            return fail("'" + text + "' is not a number");
    }
    // Moves on only after success; a word that is not a number stays the next argument.
    ++m_next;
    return true;
}

bool DataReader::integer(int& out)
{
    double number = 0.0;
    if (!this->number(number))
        return false;
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. 3.0 passes and 2.5 does not. NaN fails because it is unequal to itself, and an
    // infinity fails the range test.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fail(formatSceneNumber(number) + " is not a whole number");
    out = static_cast<int>(number);
    return true;
}

bool DataReader::count(unsigned int& out, unsigned int argsPerItem)
{
    int number = 0;
    if (!integer(number))
        return false;
    if (number < 0)
        return fail("the count " + std::to_string(number) + " is negative");
    // Counted in size_t, and an item width of 0 is treated as 1 so that the count is still bounded
    // by the arguments that follow.
    const size_t needed = static_cast<size_t>(number) * (argsPerItem == 0 ? 1 : argsPerItem);
    // Callers size their arrays from this count, so it is held against what is really there first.
    // A count of 3 with 4 arguments per item needs 12 values; with 10 left it fails before
    // anything is allocated.
    if (needed > remaining())
        return fail("the count " + std::to_string(number) + " needs " + std::to_string(needed)
            + " values; " + std::to_string(remaining()) + " follow");
    out = static_cast<unsigned int>(number);
    return true;
}

bool DataReader::string(std::string& out)
{
    if (atEnd())
        return fail(m_failed ? m_error : "the value ends early");
    const script::Value& value = m_args[m_next];
    // A float takes the same text form as in writing, so 0.1 comes back as "0.1" and not in
    // another spelling.
    out = value.type() == script::Value::Type::Float ? formatSceneNumber(value.asFloat())
                                                     : value.asString();
    ++m_next;
    return true;
}

// --- the host's own kinds ----------------------------------------------------------------------

namespace {

template <typename T> const T* dataOf(const MObject& object)
{
    // Null if the object holds data of another kind. The write functions then return false before
    // they have added a token.
    return dynamic_cast<const T*>(Data::from(object));
}

template <typename T> MObject objectOf(std::shared_ptr<T> data)
{
    // Converts to the base pointer that MObject holds; the reference is moved, not counted twice.
    return MObject(std::shared_ptr<Object>(std::move(data)));
}

DataSerializer stringSerializer()
{
    // A serializer is its type name, a write function and a read function. The write function
    // reports a wrong kind with false; the read function returns a null MObject, and the reason is
    // kept in the reader.
    return {"string",
        [](const MObject& object, DataWriter& out) {
            const auto* data = dataOf<StringData>(object);
            if (!data)
                return false;
            out.string(data->string.asChar());
            return true;
        },
        [](DataReader& in) {
            std::string text;
            if (!in.string(text))
                return MObject();
            auto data = std::make_shared<StringData>();
            data->string = MString(text.c_str());
            return objectOf(std::move(data));
        }};
}

DataSerializer matrixSerializer()
{
    return {"matrix",
        [](const MObject& object, DataWriter& out) {
            const auto* data = dataOf<MatrixData>(object);
            if (!data)
                return false;
            // Row by row, 16 numbers without a count in front. The read function below relies on
            // that order.
            for (unsigned int row = 0; row < 4; ++row)
                for (unsigned int column = 0; column < 4; ++column)
                    out.number(data->matrix[row][column]);
            return true;
        },
        [](DataReader& in) {
            auto data = std::make_shared<MatrixData>();
            // The flat index is split back into row and column: i = 6 is row 1, column 2.
            for (unsigned int i = 0; i < 16; ++i)
                if (!in.number(data->matrix[i / 4][i % 4]))
                    return MObject();
            return objectOf(std::move(data));
        }};
}

/// An array kind written as its length, then `width` arguments per item.
template <typename ArrayKind, typename Write, typename Read>
DataSerializer arraySerializer(const char* name, unsigned int width, Write writeItem, Read readItem)
{
    // Both functions outlive this call, so they capture the item functions and the width by value.
    // The width must equal the number of arguments readItem takes, or the check of the length
    // would be wrong.
    return {name,
        [writeItem](const MObject& object, DataWriter& out) {
            const auto* data = dataOf<ArrayKind>(object);
            if (!data)
                return false;
            // The length comes first so that the reader knows where the array ends. Two points of
            // width 4 make nine tokens: "2" and eight numbers. An empty array is just "0".
            out.integer(data->array.length());
            for (unsigned int i = 0; i < data->array.length(); ++i)
                writeItem(out, data->array[i]);
            return true;
        },
        [width, readItem](DataReader& in) {
            unsigned int length = 0;
            if (!in.count(length, width))
                return MObject();
            auto data = std::make_shared<ArrayKind>();
            // Sized once, after count() has accepted the length; the items are then read in place.
            // If one fails, the half-filled array is dropped with its pointer.
            data->array.setLength(length);
            for (unsigned int i = 0; i < length; ++i)
                if (!readItem(in, data->array[i]))
                    return MObject();
            return objectOf(std::move(data));
        }};
}

/// Meshes as their points and faces: the point count and x y z of each, the face count and
/// each face's vertex count, then the count of face-vertices and their point indices. The
/// geometry area may register a fuller form in its place.
DataSerializer meshSerializer()
{
    return {"mesh",
        [](const MObject& object, DataWriter& out) {
            MStatus status;
            MFnMesh mesh(object, &status);
            MPointArray points;
            MIntArray counts, connects;
            // All parts are fetched before the first token is written, so a failure leaves no
            // partial mesh in the output. The status is tested first, so the mesh is not queried
            // if the function set did not accept the object.
            if (!status || !mesh.getPoints(points) || !mesh.getVertices(counts, connects))
                return false;
            out.integer(points.length());
            for (unsigned int i = 0; i < points.length(); ++i) {
                out.number(points[i].x);
                out.number(points[i].y);
                out.number(points[i].z);
            }
            out.integer(counts.length());
            for (unsigned int i = 0; i < counts.length(); ++i)
                out.integer(counts[i]);
            // This count equals the sum of the face counts in a sound mesh, but it is written out
            // so that the reader can size the list without adding them up. A single square gives 4
            // and twelve coordinates, then 1 and 4, then 4 and its indices, such as 0 1 2 3.
            out.integer(connects.length());
            for (unsigned int i = 0; i < connects.length(); ++i)
                out.integer(connects[i]);
            return true;
        },
        [](DataReader& in) {
            unsigned int pointCount = 0, faceCount = 0, connectCount = 0;
            MPointArray points;
            MIntArray counts, connects;
            // Three arguments per point: a count of 4 needs at least 12 values after it.
            if (!in.count(pointCount, 3))
                return MObject();
            points.setLength(pointCount);
            for (unsigned int i = 0; i < pointCount; ++i)
                if (!in.number(points[i].x) || !in.number(points[i].y) || !in.number(points[i].z))
                    return MObject();
            if (!in.count(faceCount))
                return MObject();
            counts.setLength(faceCount);
            for (unsigned int i = 0; i < faceCount; ++i)
                if (!in.integer(counts[i]))
                    return MObject();
            if (!in.count(connectCount))
                return MObject();
            connects.setLength(connectCount);
            for (unsigned int i = 0; i < connectCount; ++i)
                if (!in.integer(connects[i]))
                    return MObject();
            MFnMeshData dataFn;
            // The mesh is built inside this data object, which is passed as the parent below and
            // is what the caller receives.
            MObject data = dataFn.create();
            MStatus status;
            MFnMesh meshFn;
            meshFn.create(static_cast<int>(pointCount), static_cast<int>(faceCount), points, counts,
                connects, data, &status);
            if (!status) {
                // The numbers themselves were read without error, so the reader holds no message
                // yet. This one tells the caller why the result is null.
                in.fail("the faces do not fit the points");
                return MObject();
            }
            return data;
        }};
}

// Holds one serializer per data type, keyed by the type. The constructor enters the host's own
// kinds, so they are there before a lookup or a replacement can happen.
struct Registry {
    std::map<MFnData::Type, DataSerializer> byType;

    Registry()
    {
        byType[MFnData::kString] = stringSerializer();
        byType[MFnData::kMatrix] = matrixSerializer();
        byType[MFnData::kStringArray] = arraySerializer<StringArrayData>(
            "stringArray", 1,
            [](DataWriter& out, const MString& item) { out.string(item.asChar()); },
            [](DataReader& in, MString& item) {
                std::string text;
                if (!in.string(text))
                    return false;
                item = MString(text.c_str());
                return true;
            });
        // Components are kept as text, one string argument per item, just like a string array;
        // only the data class and type name differ.
        byType[MFnData::kComponentList] = arraySerializer<ComponentListData>(
            "componentList", 1,
            [](DataWriter& out, const MString& item) { out.string(item.asChar()); },
            [](DataReader& in, MString& item) {
                std::string text;
                if (!in.string(text))
                    return false;
                item = MString(text.c_str());
                return true;
            });
        byType[MFnData::kDoubleArray] = arraySerializer<DoubleArrayData>(
            "doubleArray", 1, [](DataWriter& out, double item) { out.number(item); },
            [](DataReader& in, double& item) { return in.number(item); });
        byType[MFnData::kIntArray] = arraySerializer<IntArrayData>(
            "Int32Array", 1, [](DataWriter& out, int item) { out.integer(item); },
            [](DataReader& in, int& item) { return in.integer(item); });
        // All four coordinates are stored, so w survives the round trip; the width of 4 matches
        // the four reads below.
        byType[MFnData::kPointArray] = arraySerializer<PointArrayData>(
            "pointArray", 4,
            [](DataWriter& out, const MPoint& item) {
                out.number(item.x);
                out.number(item.y);
                out.number(item.z);
                out.number(item.w);
            },
            [](DataReader& in, MPoint& item) {
                // && stops at the first failure, so x, y, z and w are read strictly in the order
                // they were written.
                return in.number(item.x) && in.number(item.y) && in.number(item.z)
                    && in.number(item.w);
            });
        byType[MFnData::kMesh] = meshSerializer();
        byType[MFnData::kVectorArray] = arraySerializer<VectorArrayData>(
            "vectorArray", 3,
            [](DataWriter& out, const MVector& item) {
                out.number(item.x);
                out.number(item.y);
                out.number(item.z);
            },
            [](DataReader& in, MVector& item) {
                return in.number(item.x) && in.number(item.y) && in.number(item.z);
            });
    }
};

Registry& registry()
{
    // Built on first use, so a registration made during another file's static initialisation still
    // finds the host's kinds in place.
    static Registry instance;
    return instance;
}

} // namespace

void registerDataSerializer(MFnData::Type type, DataSerializer serializer)
{
    // Replaces an earlier serializer for the same type, including a built-in one. The map entry
    // stays at its address, so a pointer from an earlier lookup then sees the new functions.
    registry().byType[type] = std::move(serializer);
}

const DataSerializer* findDataSerializer(MFnData::Type type)
{
    auto& byType = registry().byType;
    auto found = byType.find(type);
    // The pointer refers to the registry's own entry, so the caller must not delete it. Null means
    // that the type has no serializer.
    return found == byType.end() ? nullptr : &found->second;
}

const DataSerializer* findDataSerializer(const std::string& typeName, MFnData::Type* type)
{
    // The map is keyed by type, so a name needs a scan. The match is exact, capitals included. If
    // two types shared a name, the one with the lower enum value would be found.
    for (auto& [kind, serializer] : registry().byType)
        if (serializer.typeName == typeName) {
            // The type is optional and is written only on a match; after a null result the
            // caller's variable is unchanged.
            if (type)
                *type = kind;
            return &serializer;
        }
    return nullptr;
}

} // namespace vnhost
