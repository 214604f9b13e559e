// The value a command or script text produced.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <memory>

class MDoubleArray;
class MIntArray;
class MStringArray;
class MVector;

namespace vnhost {
struct CommandResultData;
}

/// Holds one result of MGlobal::executeCommand. getResult fails with kInvalidParameter when the
/// held value is not of the asked kind (ints and doubles convert to each other; a vector result
/// reads as an array of three doubles).
class OPENMAYA_EXPORT MCommandResult {
public:
    enum Type {
        kInvalid = 0,
        kInt = 1,
        kInt64 = 2,
        kIntArray = 3,
        kInt64Array = 4,
        kDouble = 5,
        kDoubleArray = 6,
        kString = 7,
        kStringArray = 8,
        kVector = 9,
        kVectorArray = 10,
        kMatrix = 11,
        kMatrixArray = 12
    };

    MCommandResult(MStatus* ReturnStatus = nullptr);
    MCommandResult(const MCommandResult& other);
    MCommandResult& operator=(const MCommandResult& other);
    virtual ~MCommandResult();

    Type resultType(MStatus* ReturnStatus = nullptr) const;
    MStatus getResult(int& result) const;
    MStatus getResult(double& result) const;
    MStatus getResult(MString& result) const;
    MStatus getResult(MIntArray& result) const;
    MStatus getResult(MDoubleArray& result) const;
    MStatus getResult(MStringArray& result) const;
    MStatus getResult(MVector& result) const;
    /// The result as text, arrays joined with spaces.
    MString stringResult(MStatus* ReturnResult = nullptr) const;

    /// Host side: the held value.
    vnhost::CommandResultData& data() { return *m_data; }
    const vnhost::CommandResultData& data() const { return *m_data; }

private:
    std::unique_ptr<vnhost::CommandResultData> m_data;
};
