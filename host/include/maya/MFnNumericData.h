// Function set for numeric data objects (pairs and triples of numbers).
#pragma once

#include <maya/MFnData.h>

/// A data object holding one to four numbers of one numeric type, as a compound numeric value
/// travels through data handles and plugs (MPlug::getValue(MObject&) of `translate`).
/// getData and setData convert between number types as C++ does.
class OPENMAYA_EXPORT MFnNumericData : public MFnData {
public:
    // One value gives both the number type and the component count: k2Short (5) is a pair and
    // k3Short (6) a triple, while kLong (7) starts the next number type.
    enum Type {
        kInvalid = 0,
        kBoolean = 1,
        kByte = 2,
        kChar = 3,
        kShort = 4,
        k2Short = 5,
        k3Short = 6,
        kLong = 7,
        // An alias with the same value, 7, so a switch cannot have a case for both names; k2Int
        // and k3Int repeat k2Long and k3Long likewise.
        kInt = kLong,
        k2Long = 8,
        k2Int = k2Long,
        k3Long = 9,
        k3Int = k3Long,
        kInt64 = 10,
        kFloat = 11,
        k2Float = 12,
        k3Float = 13,
        kDouble = 14,
        k2Double = 15,
        k3Double = 16,
        k4Double = 17,
        kAddr = 18,
        // One past kAddr (18), the end bound for a loop over the values.
        kLast = 19
    };

    MFnNumericData();
    // A constructor returns nothing, so a failure to attach shows only through ReturnStatus.
    MFnNumericData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnNumericData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnNumericData() override;

    MFn::Type type() const override;

    /// A new data object of the type, zero filled, attached to this set.
    MObject create(Type dataType, MStatus* ReturnStatus = nullptr);
    // Answers with this class's Type, where type() answers with an MFn::Type.
    Type numericType(MStatus* ReturnStatus = nullptr);

    // Non-const references do not convert, so the variables passed must all have one overload's
    // exact type. A held 2.7 read into an int gives 2.
    MStatus getData(short& val1, short& val2);
    MStatus getData(int& val1, int& val2);
    MStatus getData(float& val1, float& val2);
    MStatus getData(double& val1, double& val2);
    MStatus getData(short& val1, short& val2, short& val3);
    MStatus getData(int& val1, int& val2, int& val3);
    MStatus getData(float& val1, float& val2, float& val3);
    MStatus getData(double& val1, double& val2, double& val3);
    MStatus getData(double& val1, double& val2, double& val3, double& val4);
    MStatus getData2Short(short& val1, short& val2);
    MStatus getData2Int(int& val1, int& val2);
    MStatus getData2Float(float& val1, float& val2);
    MStatus getData2Double(double& val1, double& val2);
    MStatus getData3Short(short& val1, short& val2, short& val3);
    MStatus getData3Int(int& val1, int& val2, int& val3);
    MStatus getData3Float(float& val1, float& val2, float& val3);
    MStatus getData3Double(double& val1, double& val2, double& val3);
    MStatus getData4Double(double& val1, double& val2, double& val3, double& val4);

    // The argument types pick the overload: setData(1, 2) takes the int pair, and setData(1, 2.5)
    // is ambiguous and does not compile.
    MStatus setData(short val1, short val2);
    MStatus setData(int val1, int val2);
    MStatus setData(float val1, float val2);
    MStatus setData(double val1, double val2);
    MStatus setData(short val1, short val2, short val3);
    MStatus setData(int val1, int val2, int val3);
    MStatus setData(float val1, float val2, float val3);
    MStatus setData(double val1, double val2, double val3);
    MStatus setData(double val1, double val2, double val3, double val4);
    MStatus setData2Short(short val1, short val2);
    MStatus setData2Int(int val1, int val2);
    // The name fixes the type, so mixed arguments convert: setData2Float(1, 2.5) compiles.
    MStatus setData2Float(float val1, float val2);
    MStatus setData2Double(double val1, double val2);
    MStatus setData3Short(short val1, short val2, short val3);
    MStatus setData3Int(int val1, int val2, int val3);
    MStatus setData3Float(float val1, float val2, float val3);
    MStatus setData3Double(double val1, double val2, double val3);
    MStatus setData4Double(double val1, double val2, double val3, double val4);

private:
    // `values` needs room for `count` doubles. A double holds every short, 32-bit int and float
    // exactly.
    MStatus getValues(double* values, unsigned int count);
    MStatus setValues(const double* values, unsigned int count);
};
