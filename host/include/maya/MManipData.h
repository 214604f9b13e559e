// A value passed between a manipulator container's conversions and its manipulators.
#pragma once

#include <maya/MObject.h>
#include <maya/MTypes.h>

/// One number (bool, short, int, unsigned, float or double: a "simple" value) or a data object
/// such as three-double numeric data (isSimple() false).
class OPENMAYA_EXPORT MManipData {
public:
    MManipData();
    ~MManipData();
    MManipData(const MManipData& other);
    MManipData(bool data);
    MManipData(short data);
    MManipData(int data);
    MManipData(unsigned int data);
    MManipData(float data);
    MManipData(double data);
    MManipData(const MObject& data);
    MManipData& operator=(const MManipData& other);
    MManipData& operator=(bool data);
    MManipData& operator=(short data);
    MManipData& operator=(int data);
    MManipData& operator=(unsigned int data);
    MManipData& operator=(float data);
    MManipData& operator=(double data);
    MManipData& operator=(const MObject& data);

    bool isSimple() const;
    bool asBool() const;
    short asShort() const;
    int asLong() const;
    unsigned int asUnsigned() const;
    float asFloat() const;
    double asDouble() const;
    MObject asMObject() const;

private:
    bool m_simple = true;
    double m_value = 0.0;
    MObject m_object;
};
