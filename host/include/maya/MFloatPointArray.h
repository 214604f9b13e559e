// Array of MFloatPoint.
#pragma once

#include <maya/MFloatPoint.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MFloatPoint values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MFloatPointArray : public vnhost::ArrayBase<MFloatPoint> {
public:
    MFloatPointArray() = default;
    MFloatPointArray(const MFloatPointArray& other) = default;
    // The default fill is MFloatPoint(), that is (0, 0, 0, 1), so the fourth component is 1 and
    // not 0. A lone unsigned count also converts implicitly.
    MFloatPointArray(unsigned int initialSize, const MFloatPoint& initialValue = MFloatPoint())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MFloatPointArray(const MFloatPoint src[], unsigned int count) : ArrayBase(src, count) { }
    MFloatPointArray(const float src[][4], unsigned int count);
    MFloatPointArray(const double src[][4], unsigned int count);
    ~MFloatPointArray() = default;
    MFloatPointArray& operator=(const MFloatPointArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MFloatPointArray& source)
    {
        *this = source;
        // Constant, since the assignment above has no status to pass on.
        return MStatus::kSuccess;
    }
    // Declaring this overload would hide the inherited append, which the body calls; the using
    // declaration keeps both visible. append(1, 2) passes on the point (1, 2, 0, 1).
    MStatus append(float x, float y, float z = 0.0F, float w = 1.0F)
    {
        return append(MFloatPoint(x, y, z, w));
    }
    // The parameter carries no row count, so the caller has to size dest beforehand.
    MStatus get(float dest[][4]) const;
    MStatus get(double dest[][4]) const;
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatPointArray& array);
