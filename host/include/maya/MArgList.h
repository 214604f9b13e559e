// The raw arguments of a command.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <memory>

class MAngle;
class MDistance;
class MDoubleArray;
class MIntArray;
class MMatrix;
class MPoint;
class MStringArray;
class MTime;
class MVector;

namespace vnhost {
struct ArgListData;
}

/// The arguments of a command as a flat list of ints, doubles and strings, in the order given
/// (flags included, as their text "-name"). Array values passed to a command are flattened into
/// their elements, and a vector into its three numbers.
///
/// Readers convert where the language would: a number reads as a string in its printed form, a
/// string that is entirely a number reads as that number, and booleans also accept on/off,
/// true/false and yes/no. Anything else fails with kInvalidParameter, as does an index past the
/// end. Distances, angles and times are read in the user-interface unit.
class OPENMAYA_EXPORT MArgList {
public:
    /// flagIndex's answer when the flag is not in the list.
    static constexpr unsigned int kInvalidArgIndex = 0xFFFFFFFFu;

    MArgList();
    MArgList(const MArgList& other);
    ~MArgList();
    MArgList& operator=(const MArgList& other);

    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    bool asBool(unsigned int index, MStatus* ret = nullptr) const;
    int asInt(unsigned int index, MStatus* ret = nullptr) const;
    double asDouble(unsigned int index, MStatus* ret = nullptr) const;
    MString asString(unsigned int index, MStatus* ret = nullptr) const;
    MDistance asDistance(unsigned int index, MStatus* ret = nullptr) const;
    MAngle asAngle(unsigned int index, MStatus* ret = nullptr) const;
    MTime asTime(unsigned int index, MStatus* ret = nullptr) const;
    /// Reads `numElements` numbers from `index` on and moves `index` past them.
    MVector asVector(
        unsigned int& index, unsigned int numElements = 3, MStatus* ReturnStatus = nullptr) const;
    MPoint asPoint(
        unsigned int& index, unsigned int numElements = 3, MStatus* ReturnStatus = nullptr) const;
    /// Reads 16 numbers, row by row, and moves `index` past them.
    MMatrix asMatrix(unsigned int& index, MStatus* ret = nullptr) const;
    /// Read the numbers (or strings that are not flags) from `index` up to the end or the first
    /// item that is not one, and move `index` past them.
    MIntArray asIntArray(unsigned int& index, MStatus* ReturnStatus = nullptr) const;
    MDoubleArray asDoubleArray(unsigned int& index, MStatus* ReturnStatus = nullptr) const;
    const MStringArray asStringArray(unsigned int& index, MStatus* ReturnStatus = nullptr) const;

    /// Index of the first item equal to "-shortFlag" or "-longFlag" (names given with or
    /// without their dash), or kInvalidArgIndex.
    unsigned int flagIndex(const char* shortFlag, const char* longFlag = nullptr) const;

    MStatus addArg(bool arg);
    MStatus addArg(int arg);
    MStatus addArg(double arg);
    MStatus addArg(const MString& arg);
    /// Unit values are added as numbers in the user-interface unit; vectors and points as
    /// three numbers.
    MStatus addArg(const MDistance& arg);
    MStatus addArg(const MAngle& arg);
    MStatus addArg(const MTime& arg);
    MStatus addArg(const MVector& arg);
    MStatus addArg(const MPoint& arg);

    MStatus get(unsigned int index, bool& ret) const;
    MStatus get(unsigned int index, int& ret) const;
    MStatus get(unsigned int index, double& ret) const;
    MStatus get(unsigned int index, MString& ret) const;
    MStatus get(unsigned int index, MDistance& ret) const;
    MStatus get(unsigned int index, MAngle& ret) const;
    MStatus get(unsigned int index, MTime& ret) const;

    /// Host side: the items.
    vnhost::ArgListData& data() { return *m_data; }
    const vnhost::ArgListData& data() const { return *m_data; }

private:
    std::unique_ptr<vnhost::ArgListData> m_data;
};
