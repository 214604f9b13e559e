// The value arrays' conversions from plain C arrays, their bulk gets and their printing.
#include <maya/MCallbackIdArray.h>
#include <maya/MColorArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MIntArray.h>
#include <maya/MMatrixArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPointArray.h>
#include <maya/MTimeArray.h>
#include <maya/MUintArray.h>
#include <maya/MVectorArray.h>

#include <ostream>

namespace {

// Turns plain C arrays into value arrays, copies arrays back out into buffers of the caller, and
// prints arrays to a stream. The constructors that take rows of three or four numbers go through
// appendRows, which is handed a small callable that builds one item from one row; the two scalar
// constructors size the array first and then assign. The get methods go the other way and write
// one row per item. The print operators share printItems, apart from the one for MObjectArray,
// which prints type names instead of values.
template <typename Array> std::ostream& printItems(std::ostream& out, const Array& array)
{
    // The separator goes before an item and is left out at index 0, so 1, 2 and 3 print as "[1, 2,
    // 3]" and an empty array as "[]".
    out << '[';
    for (unsigned int i = 0; i < array.length(); ++i)
        out << (i ? ", " : "") << array[i];
    return out << ']';
}

/// Appends count items built from rows of a C array.
template <typename Array, typename Row, typename Make>
void appendRows(Array& array, const Row* src, unsigned int count, Make make)
{
    // Reserving up front means the loop fills storage that is already there instead of regrowing
    // it. With a count of 0 the source is never read.
    array.items().reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        array.items().push_back(make(src[i]));
}

} // namespace

// A null source gives an empty array whatever count says, because the base is sized to 0.
MDoubleArray::MDoubleArray(const float src[], unsigned int count) : ArrayBase(src ? count : 0, 0.0)
{
    // The bound is length() and not count, so that a null source, which left the array empty, is
    // never read.
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i] = src[i];
}

// Null is handled as in the MDoubleArray constructor above. Each value is narrowed, so digits
// beyond float precision are lost.
MFloatArray::MFloatArray(const double src[], unsigned int count) : ArrayBase(src ? count : 0, 0.0F)
{
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i] = static_cast<float>(src[i]);
}

MPointArray::MPointArray(const double src[][4], unsigned int count)
{
    // src[i] is a row of four doubles; it decays to the pointer that the callable takes, which is
    // how one helper serves rows of either width.
    appendRows(*this, src, count, [](const double* d) { return MPoint(d); });
}

MPointArray::MPointArray(const float src[][4], unsigned int count)
{
    appendRows(*this, src, count, [](const float* d) { return MPoint(d); });
}

// Writes length() rows of four numbers. The size of dest is not passed in, so the caller must size
// it from length() beforehand.
MStatus MPointArray::get(double dest[][4]) const
{
    // Null is refused before the length is looked at, so even an empty array reports
    // kInvalidParameter for it.
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

MStatus MPointArray::get(float dest[][4]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

MFloatPointArray::MFloatPointArray(const float src[][4], unsigned int count)
{
    appendRows(*this, src, count, [](const float* d) { return MFloatPoint(d); });
}

MFloatPointArray::MFloatPointArray(const double src[][4], unsigned int count)
{
    appendRows(*this, src, count, [](const double* d) { return MFloatPoint(d); });
}

MStatus MFloatPointArray::get(float dest[][4]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

MStatus MFloatPointArray::get(double dest[][4]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

// Rows here have three numbers, not four; a buffer laid out for points does not fit.
MVectorArray::MVectorArray(const double src[][3], unsigned int count)
{
    appendRows(*this, src, count, [](const double* d) { return MVector(d); });
}

MVectorArray::MVectorArray(const float src[][3], unsigned int count)
{
    appendRows(*this, src, count, [](const float* d) { return MVector(d); });
}

MStatus MVectorArray::get(double dest[][3]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

// Unlike the double overload, which leaves the copying to the item's own get, this one narrows x,
// y and z itself.
MStatus MVectorArray::get(float dest[][3]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i) {
        const MVector& v = (*this)[i];
        dest[i][0] = static_cast<float>(v.x);
        dest[i][1] = static_cast<float>(v.y);
        dest[i][2] = static_cast<float>(v.z);
    }
    return MStatus::kSuccess;
}

MFloatVectorArray::MFloatVectorArray(const float src[][3], unsigned int count)
{
    appendRows(*this, src, count, [](const float* d) { return MFloatVector(d); });
}

MFloatVectorArray::MFloatVectorArray(const double src[][3], unsigned int count)
{
    appendRows(*this, src, count, [](const double* d) { return MFloatVector(d); });
}

MStatus MFloatVectorArray::get(float dest[][3]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i)
        (*this)[i].get(dest[i]);
    return MStatus::kSuccess;
}

MColorArray::MColorArray(const float src[][4], unsigned int count)
{
    appendRows(*this, src, count, [](const float* d) { return MColor(d[0], d[1], d[2], d[3]); });
}

// The casts are spelled out because the channels of MColor are floats; the double rows lose
// precision beyond that.
MColorArray::MColorArray(const double src[][4], unsigned int count)
{
    appendRows(*this, src, count, [](const double* d) {
        return MColor(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]),
            static_cast<float>(d[3]));
    });
}

// Channels are written in the order r, g, b, a, the same order in which the constructors read
// them.
MStatus MColorArray::get(float dest[][4]) const
{
    if (!dest)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < length(); ++i) {
        const MColor& c = (*this)[i];
        dest[i][0] = c.r;
        dest[i][1] = c.g;
        dest[i][2] = c.b;
        dest[i][3] = c.a;
    }
    return MStatus::kSuccess;
}

std::ostream& operator<<(std::ostream& out, const MIntArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MUintArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MDoubleArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MFloatArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MPointArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MFloatPointArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MVectorArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MFloatVectorArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MTimeArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MColorArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MMatrixArray& array)
{
    return printItems(out, array);
}

std::ostream& operator<<(std::ostream& out, const MCallbackIdArray& array)
{
    return printItems(out, array);
}

// Objects have no value to print, so each shows its API type name. The null test comes first, so a
// null object prints as "null" and its type is not asked for. Brackets and separators match those
// of printItems.
std::ostream& operator<<(std::ostream& out, const MObjectArray& array)
{
    out << '[';
    for (unsigned int i = 0; i < array.length(); ++i)
        out << (i ? ", " : "") << (array[i].isNull() ? "null" : array[i].apiTypeStr());
    return out << ']';
}
