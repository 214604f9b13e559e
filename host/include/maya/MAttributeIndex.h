// One bracket of a selection string's attribute part: an index or a range of indices.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// An index "[3]", a range "[0:5]", an open range "[2:]" or everything "[*]". Bounds are
/// integers here; float bounds exist for parameter components.
class OPENMAYA_EXPORT MAttributeIndex {
public:
    enum MIndexType { kInteger = 0, kFloat = 1 };

    MAttributeIndex();
    MAttributeIndex(int index);
    MAttributeIndex(double index);
    MAttributeIndex(const MAttributeIndex& other);
    ~MAttributeIndex();
    MAttributeIndex& operator=(const MAttributeIndex& other);

    MIndexType type() const;
    bool hasRange() const;
    bool hasValidRange() const;
    bool hasLowerBound() const;
    bool hasUpperBound() const;
    MStatus getLower(int& value) const;
    MStatus getLower(double& value) const;
    MStatus getUpper(int& value) const;
    MStatus getUpper(double& value) const;
    bool isBounded() const;
    MStatus getValue(int& value) const;
    MStatus getValue(double& value) const;
    MStatus setType(MIndexType type);
    MStatus setValue(int value);
    MStatus setValue(double value);
    MStatus setLower(int value);
    MStatus setLower(double value);
    MStatus setUpper(int value);
    MStatus setUpper(double value);
    bool operator==(const MAttributeIndex& other) const;

private:
    MIndexType m_type = kInteger;
    bool m_hasLower = false;
    bool m_hasUpper = false;
    double m_lower = 0.0;
    double m_upper = 0.0;
};
