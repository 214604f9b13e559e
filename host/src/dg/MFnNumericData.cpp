// MFnNumericData: data objects of one to four numbers.
#include "dg/attribute.h"
#include "dg/convertedValues.h"
#include "dg/data.h"

#include <maya/MFnNumericData.h>

using vnhost::readConverted;

// Wraps the vnhost::NumericData held in m_object and gives typed access to its components. The
// typed setters widen their arguments to double and end in setValues, while the typed getters give
// readConverted a callback to getValues, so the checks on the object and its component count sit
// in those two methods. An object has to be attached first, through a constructor, setObject or
// create. Values travel as doubles, and setValues narrows them to the object's own number type
// before storing them.
MFnNumericData::MFnNumericData() = default;

// A constructor returns nothing, so ReturnStatus is the caller's way to learn that setObject
// refused the object. It may be null when the caller does not care.
MFnNumericData::MFnNumericData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnNumericData::MFnNumericData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnNumericData::~MFnNumericData() = default;

MFn::Type MFnNumericData::type() const
{
    return MFn::kNumericData;
}

// Builds a new data object of the given number type and attaches this function set to it, so
// setData can be called straight after create.
MObject MFnNumericData::create(Type dataType, MStatus* ReturnStatus)
{
    // A type that maps to no value type has no component count, and getValues and setValues could
    // not check their callers against it.
    if (vnhost::valueTypeOf(dataType) == vnhost::ValueType::None) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        // Drops whatever was attached before, so that calls after a failed create do not act on
        // the earlier object.
        m_object = MObject();
        return MObject();
    }
    m_object = MObject(std::make_shared<vnhost::NumericData>(dataType));
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// Returns kInvalid when the attached object is not numeric data, with kInvalidParameter in the
// status.
MFnNumericData::Type MFnNumericData::numericType(MStatus* ReturnStatus)
{
    // dynamic_cast of a null pointer gives null, so a missing data object and one of another kind
    // take the same path below.
    auto* data = dynamic_cast<vnhost::NumericData*>(vnhost::Data::from(m_object));
    if (ReturnStatus)
        *ReturnStatus = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data ? data->numericType : kInvalid;
}

// Copies the components out as doubles. On failure the caller's array is left untouched, because
// the checks come before the first write.
MStatus MFnNumericData::getValues(double* values, unsigned int count)
{
    auto* data = dynamic_cast<vnhost::NumericData*>(vnhost::Data::from(m_object));
    // The count must match exactly: asking for two components of a three-component object fails
    // rather than returning the first two. The element type is not compared, so a float object can
    // be read through the double or int getters.
    if (!data || vnhost::componentCount(vnhost::valueTypeOf(data->numericType)) != count)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < count; ++i)
        values[i] = data->values[i];
    return MStatus::kSuccess;
}

// Writes all components at once, under the same exact-count rule as getValues. The caller's number
// type need not match the object's: setData2Double on a two-int object is accepted, and the values
// are cut to int on the way in.
MStatus MFnNumericData::setValues(const double* values, unsigned int count)
{
    auto* data = dynamic_cast<vnhost::NumericData*>(vnhost::Data::from(m_object));
    if (!data || vnhost::componentCount(vnhost::valueTypeOf(data->numericType)) != count)
        return MStatus::kInvalidParameter;
    // The type of a single element, taken from the object and not from the setter that was called,
    // decides the narrowing below.
    const vnhost::ValueType component
        = vnhost::componentType(vnhost::valueTypeOf(data->numericType));
    for (unsigned int i = 0; i < count; ++i) {
        // Narrowing now means a later read returns what the type can really hold. For example 2.7
        // becomes 2 in a short or int object, -1.9 becomes -1 because the cast drops the fraction,
        // and 0.1 in a float object becomes the nearest float, about 0.100000001.
        double v = values[i];
        // Stored as the data's own number type would hold it.
        switch (component) {
        case vnhost::ValueType::Short: v = static_cast<short>(v); break;
        case vnhost::ValueType::Int: v = static_cast<int>(v); break;
        case vnhost::ValueType::Float: v = static_cast<float>(v); break;
        // Doubles need no narrowing and are stored as they came.
        default: break;
        }
        data->values[i] = v;
    }
    return MStatus::kSuccess;
}

// Works on any attached object with two components, whatever its element type, since setValues
// checks only the count.
MStatus MFnNumericData::setData2Short(short val1, short val2)
{
    // The explicit casts are required: integer to double inside braces is a narrowing conversion,
    // which C++ rejects for non-constant values.
    const double v[] = {double(val1), double(val2)};
    return setValues(v, 2);
}

// The setData overloads are chosen by argument type, so setData(1, 2) with plain literals reaches
// the int form and not this one.
MStatus MFnNumericData::setData(short val1, short val2)
{
    return setData2Short(val1, val2);
}

MStatus MFnNumericData::getData2Short(short& val1, short& val2)
{
    // The callback fills a double buffer through getValues, which makes the count check apply here
    // too; readConverted takes it from there to the typed references.
    return readConverted([this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2);
}

MStatus MFnNumericData::getData(short& val1, short& val2)
{
    return getData2Short(val1, val2);
}

MStatus MFnNumericData::setData2Int(int val1, int val2)
{
    // A double represents every 32-bit int exactly, so passing through double loses nothing.
    const double v[] = {double(val1), double(val2)};
    return setValues(v, 2);
}

MStatus MFnNumericData::setData(int val1, int val2)
{
    return setData2Int(val1, val2);
}

MStatus MFnNumericData::getData2Int(int& val1, int& val2)
{
    return readConverted([this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2);
}

MStatus MFnNumericData::getData(int& val1, int& val2)
{
    return getData2Int(val1, val2);
}

MStatus MFnNumericData::setData2Float(float val1, float val2)
{
    // Float to double is exact, and the cast back to float in setValues restores the same value
    // for a float object.
    const double v[] = {double(val1), double(val2)};
    return setValues(v, 2);
}

MStatus MFnNumericData::setData(float val1, float val2)
{
    return setData2Float(val1, val2);
}

MStatus MFnNumericData::getData2Float(float& val1, float& val2)
{
    return readConverted([this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2);
}

MStatus MFnNumericData::getData(float& val1, float& val2)
{
    return getData2Float(val1, val2);
}

MStatus MFnNumericData::setData2Double(double val1, double val2)
{
    const double v[] = {double(val1), double(val2)};
    return setValues(v, 2);
}

MStatus MFnNumericData::setData(double val1, double val2)
{
    return setData2Double(val1, val2);
}

MStatus MFnNumericData::getData2Double(double& val1, double& val2)
{
    return readConverted([this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2);
}

MStatus MFnNumericData::getData(double& val1, double& val2)
{
    return getData2Double(val1, val2);
}

MStatus MFnNumericData::setData3Short(short val1, short val2, short val3)
{
    // Three elements here and the count of 3 below must stay in step, as setValues reads exactly
    // count entries from the array.
    const double v[] = {double(val1), double(val2), double(val3)};
    return setValues(v, 3);
}

MStatus MFnNumericData::setData(short val1, short val2, short val3)
{
    return setData3Short(val1, val2, val3);
}

MStatus MFnNumericData::getData3Short(short& val1, short& val2, short& val3)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2, val3);
}

MStatus MFnNumericData::getData(short& val1, short& val2, short& val3)
{
    return getData3Short(val1, val2, val3);
}

MStatus MFnNumericData::setData3Int(int val1, int val2, int val3)
{
    const double v[] = {double(val1), double(val2), double(val3)};
    return setValues(v, 3);
}

MStatus MFnNumericData::setData(int val1, int val2, int val3)
{
    return setData3Int(val1, val2, val3);
}

MStatus MFnNumericData::getData3Int(int& val1, int& val2, int& val3)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2, val3);
}

MStatus MFnNumericData::getData(int& val1, int& val2, int& val3)
{
    return getData3Int(val1, val2, val3);
}

MStatus MFnNumericData::setData3Float(float val1, float val2, float val3)
{
    const double v[] = {double(val1), double(val2), double(val3)};
    return setValues(v, 3);
}

MStatus MFnNumericData::setData(float val1, float val2, float val3)
{
    return setData3Float(val1, val2, val3);
}

MStatus MFnNumericData::getData3Float(float& val1, float& val2, float& val3)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2, val3);
}

MStatus MFnNumericData::getData(float& val1, float& val2, float& val3)
{
    return getData3Float(val1, val2, val3);
}

MStatus MFnNumericData::setData3Double(double val1, double val2, double val3)
{
    const double v[] = {double(val1), double(val2), double(val3)};
    return setValues(v, 3);
}

MStatus MFnNumericData::setData(double val1, double val2, double val3)
{
    return setData3Double(val1, val2, val3);
}

MStatus MFnNumericData::getData3Double(double& val1, double& val2, double& val3)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2, val3);
}

MStatus MFnNumericData::getData(double& val1, double& val2, double& val3)
{
    return getData3Double(val1, val2, val3);
}

// Four components are offered for double only. Values need no cast in the array because they
// already have its element type.
MStatus MFnNumericData::setData4Double(double val1, double val2, double val3, double val4)
{
    const double v[] = {val1, val2, val3, val4};
    return setValues(v, 4);
}

MStatus MFnNumericData::setData(double val1, double val2, double val3, double val4)
{
    return setData4Double(val1, val2, val3, val4);
}

MStatus MFnNumericData::getData4Double(double& val1, double& val2, double& val3, double& val4)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getValues(v, n); }, val1, val2, val3, val4);
}

MStatus MFnNumericData::getData(double& val1, double& val2, double& val3, double& val4)
{
    return getData4Double(val1, val2, val3, val4);
}
