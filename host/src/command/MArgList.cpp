// MArgList: a command's arguments as a flat list of numbers and strings.
#include "command/argData.h"
#include "command/argValue.h"

#include <maya/MAngle.h>
#include <maya/MArgList.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include <cctype>
#include <cmath>

namespace vnhost {

// Holds a command's arguments as one flat list of script values and reads them back by index in
// the type the caller wants. Appending a vector or an array spreads it into single items, so a
// vector takes three places, and an empty value adds nothing. Single readers go through itemAt or
// numberAt; the vector, point, matrix and array readers also move the caller's index past what
// they used. Distances, angles and times are kept as bare numbers in the UI unit, both when added
// and when read.
void ArgListData::append(const script::Value& value)
{
    using Type = script::Value::Type;
    switch (value.type()) {
    case Type::Empty: break;
    case Type::Int:
    case Type::Float:
    case Type::String: items.push_back(value); break;
    case Type::Vector: {
        const script::Vector3 v = value.asVector();
        items.emplace_back(v.x);
        items.emplace_back(v.y);
        items.emplace_back(v.z);
        break;
    }
    case Type::IntArray:
        for (int v : value.asIntArray())
            items.emplace_back(v);
        break;
    case Type::FloatArray:
        for (double v : value.asFloatArray())
            items.emplace_back(v);
        break;
    case Type::StringArray:
        for (const std::string& v : value.asStringArray())
            items.emplace_back(v);
        break;
    // Two vectors become six items in the order x, y, z, x, y, z; the grouping is lost, and the
    // reader has to know it.
    case Type::VectorArray:
        for (const script::Vector3& v : value.asVectorArray()) {
            items.emplace_back(v.x);
            items.emplace_back(v.y);
            items.emplace_back(v.z);
        }
        break;
    }
}

bool isFlagText(const script::Value& value)
{
    // Only strings can be flags, so a negative number stored as a number is never mistaken for
    // one.
    if (value.type() != script::Value::Type::String)
        return false;
    const std::string& text = std::get<std::string>(value.data());
    // The letter after the dash is what makes a flag: "-r" is one, while "-5" and a lone "-" are
    // plain text. The cast is needed because std::isalpha is undefined for negative char values.
    return text.size() >= 2 && text[0] == '-' && std::isalpha(static_cast<unsigned char>(text[1]));
}

} // namespace vnhost

namespace {

using vnhost::script::Value;

void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

// The item at `index`, or null (with kInvalidParameter) past the end.
const Value* itemAt(const vnhost::ArgListData& data, unsigned int index, MStatus* status)
{
    if (index >= data.items.size()) {
        setStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    setStatus(status, MStatus::kSuccess);
    // Points into the list itself, so it holds only until the items change.
    return &data.items[index];
}

// Gives 0.0 both past the end and for an item that is no number, so only the status tells these
// from a real zero.
double numberAt(const vnhost::ArgListData& data, unsigned int index, MStatus* status)
{
    const Value* item = itemAt(data, index, status);
    if (!item)
        return 0.0;
    double number = 0.0;
    if (!vnhost::argNumber(*item, number)) {
        // itemAt has already set success, which must be overwritten here.
        setStatus(status, MStatus::kInvalidParameter);
        return 0.0;
    }
    return number;
}

} // namespace

MArgList::MArgList() : m_data(std::make_unique<vnhost::ArgListData>()) { }

// Copies the items into storage of its own, so changing one list does not affect the other.
MArgList::MArgList(const MArgList& other)
    : m_data(std::make_unique<vnhost::ArgListData>(*other.m_data))
{
}

MArgList::~MArgList() = default;

MArgList& MArgList::operator=(const MArgList& other)
{
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}

unsigned int MArgList::length(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return static_cast<unsigned int>(m_data->items.size());
}

bool MArgList::asBool(unsigned int index, MStatus* ret) const
{
    const Value* item = itemAt(*m_data, index, ret);
    bool result = false;
    // The item exists but cannot be read as a boolean, so the success set by itemAt is replaced.
    if (item && !vnhost::argBool(*item, result))
        setStatus(ret, MStatus::kInvalidParameter);
    return result;
}

int MArgList::asInt(unsigned int index, MStatus* ret) const
{
    const double number = numberAt(*m_data, index, ret);
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::trunc(number));
}

double MArgList::asDouble(unsigned int index, MStatus* ret) const
{
    return numberAt(*m_data, index, ret);
}

// Any item can be read as text, numbers included; the only failure is an index past the end, which
// gives an empty string.
MString MArgList::asString(unsigned int index, MStatus* ret) const
{
    const Value* item = itemAt(*m_data, index, ret);
    return item ? MString(vnhost::argText(*item)) : MString();
}

MDistance MArgList::asDistance(unsigned int index, MStatus* ret) const
{
    // The stored number carries no unit and is taken to be in the current UI unit, as addArg wrote
    // it.
    return MDistance(numberAt(*m_data, index, ret), MDistance::uiUnit());
}

MAngle MArgList::asAngle(unsigned int index, MStatus* ret) const
{
    return MAngle(numberAt(*m_data, index, ret), MAngle::uiUnit());
}

MTime MArgList::asTime(unsigned int index, MStatus* ret) const
{
    return MTime(numberAt(*m_data, index, ret), MTime::uiUnit());
}

// Reads numElements items starting at `index`. With index 4 and three elements it uses items 4, 5
// and 6 and leaves index at 7. Components that were not asked for keep the default of MVector.
MVector MArgList::asVector(
    unsigned int& index, unsigned int numElements, MStatus* ReturnStatus) const
{
    MVector result;
    if (numElements < 1 || numElements > 3) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return result;
    }
    for (unsigned int i = 0; i < numElements; ++i) {
        MStatus status;
        result[i] = numberAt(*m_data, index + i, &status);
        if (!status) {
            setStatus(ReturnStatus, MStatus::kInvalidParameter);
            // A fresh vector is returned so that components already read do not leak out, and
            // `index` has not moved, so the caller can try another reading.
            return MVector();
        }
    }
    index += numElements;
    setStatus(ReturnStatus, MStatus::kSuccess);
    return result;
}

// Works like asVector but takes up to four elements; with three or fewer, w keeps the default of
// MPoint.
MPoint MArgList::asPoint(unsigned int& index, unsigned int numElements, MStatus* ReturnStatus) const
{
    MPoint result;
    if (numElements < 1 || numElements > 4) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return result;
    }
    for (unsigned int i = 0; i < numElements; ++i) {
        MStatus status;
        result[i] = numberAt(*m_data, index + i, &status);
        if (!status) {
            setStatus(ReturnStatus, MStatus::kInvalidParameter);
            return MPoint();
        }
    }
    index += numElements;
    setStatus(ReturnStatus, MStatus::kSuccess);
    return result;
}

MMatrix MArgList::asMatrix(unsigned int& index, MStatus* ret) const
{
    MMatrix result;
    for (unsigned int i = 0; i < 16; ++i) {
        MStatus status;
        // Sixteen items fill the matrix row by row: item 6 after `index` lands in row 1, column 2.
        result[i / 4][i % 4] = numberAt(*m_data, index + i, &status);
        if (!status) {
            setStatus(ret, MStatus::kInvalidParameter);
            return MMatrix();
        }
    }
    index += 16;
    setStatus(ret, MStatus::kSuccess);
    return result;
}

// Takes items for as long as they read as numbers. From index 0, the items 1, 2 and "-r" give two
// entries and leave index at 2, on the flag.
MIntArray MArgList::asIntArray(unsigned int& index, MStatus* ReturnStatus) const
{
    MIntArray result;
    if (index >= m_data->items.size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return result;
    }
    double number = 0.0;
    while (index < m_data->items.size() && vnhost::argNumber(m_data->items[index], number)) {
        result.append(static_cast<int>(std::trunc(number)));
        ++index;
    }
    // Starting on an item that is no number is still a success: the array is empty and `index` has
    // not moved. Only starting past the end fails.
    setStatus(ReturnStatus, MStatus::kSuccess);
    return result;
}

MDoubleArray MArgList::asDoubleArray(unsigned int& index, MStatus* ReturnStatus) const
{
    MDoubleArray result;
    if (index >= m_data->items.size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return result;
    }
    double number = 0.0;
    while (index < m_data->items.size() && vnhost::argNumber(m_data->items[index], number)) {
        result.append(number);
        ++index;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return result;
}

// Stops at the first flag rather than at the first item of another type, so numbers in between are
// taken as text.
const MStringArray MArgList::asStringArray(unsigned int& index, MStatus* ReturnStatus) const
{
    MStringArray result;
    if (index >= m_data->items.size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return result;
    }
    while (index < m_data->items.size() && !vnhost::isFlagText(m_data->items[index])) {
        result.append(MString(vnhost::argText(m_data->items[index])));
        ++index;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return result;
}

unsigned int MArgList::flagIndex(const char* shortFlag, const char* longFlag) const
{
    // Names may be given with or without the leading dash. A null name becomes empty, and the
    // comparison below skips empty names.
    auto bare = [](const char* name) -> std::string {
        if (!name)
            return {};
        return name[0] == '-' ? std::string(name + 1) : std::string(name);
    };
    const std::string shortName = bare(shortFlag);
    const std::string longName = bare(longFlag);
    for (size_t i = 0; i < m_data->items.size(); ++i) {
        // This test also guards the std::get below, which throws if the value is not a string.
        if (!vnhost::isFlagText(m_data->items[i]))
            continue;
        // Cuts off the dash, so "-r" is compared as "r".
        const std::string name = std::get<std::string>(m_data->items[i].data()).substr(1);
        if ((!shortName.empty() && name == shortName) || (!longName.empty() && name == longName))
            return static_cast<unsigned int>(i);
    }
    return kInvalidArgIndex;
}

MStatus MArgList::addArg(bool arg)
{
    // There is no boolean item type; true is stored as the integer 1 and false as 0.
    m_data->items.emplace_back(arg ? 1 : 0);
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(int arg)
{
    m_data->items.emplace_back(arg);
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(double arg)
{
    m_data->items.emplace_back(arg);
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(const MString& arg)
{
    m_data->items.emplace_back(arg.str());
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(const MDistance& arg)
{
    // Converted to the UI unit because asDistance reads the bare number back in that unit.
    m_data->items.emplace_back(arg.as(MDistance::uiUnit()));
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(const MAngle& arg)
{
    m_data->items.emplace_back(arg.as(MAngle::uiUnit()));
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(const MTime& arg)
{
    m_data->items.emplace_back(arg.as(MTime::uiUnit()));
    return MStatus::kSuccess;
}

MStatus MArgList::addArg(const MVector& arg)
{
    for (unsigned int i = 0; i < 3; ++i)
        m_data->items.emplace_back(arg[i]);
    return MStatus::kSuccess;
}

// Stores x, y and z but not w, so the point takes three places and has to be read back with three
// elements.
MStatus MArgList::addArg(const MPoint& arg)
{
    for (unsigned int i = 0; i < 3; ++i)
        m_data->items.emplace_back(arg[i]);
    return MStatus::kSuccess;
}

// The get overloads wrap the matching reader. `ret` is assigned even on failure, so the caller
// must check the status and not rely on the old value surviving.
MStatus MArgList::get(unsigned int index, bool& ret) const
{
    MStatus status;
    ret = asBool(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, int& ret) const
{
    MStatus status;
    ret = asInt(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, double& ret) const
{
    MStatus status;
    ret = asDouble(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, MString& ret) const
{
    MStatus status;
    ret = asString(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, MDistance& ret) const
{
    MStatus status;
    ret = asDistance(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, MAngle& ret) const
{
    MStatus status;
    ret = asAngle(index, &status);
    return status;
}

MStatus MArgList::get(unsigned int index, MTime& ret) const
{
    MStatus status;
    ret = asTime(index, &status);
    return status;
}
