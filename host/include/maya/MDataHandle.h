// A handle to one value in a node's data block.
#pragma once

#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <memory>

class MAngle;
class MDataBlock;
class MDistance;
class MFloatMatrix;
class MFloatVector;
class MMatrix;
class MPlug;
class MPxData;
class MTime;
class MVector;

namespace vnhost {
class Attribute;
class Node;
class Storage;
struct Element;
struct Slot;
struct HandleAccess;
} // namespace vnhost

/// A handle into the value of one attribute (or one array element) of a node, as compute sees
/// it. The asX() accessors return references into the stored value: writing through them
/// writes the block. Asking for a different type than the attribute holds gives a converted
/// copy (writes to it are not kept). Handles stay valid during the compute that produced them.
///
/// A default handle, or one from a failed lookup, refers to nothing: its accessors return a
/// reference to a zero value held by the handle.
class OPENMAYA_EXPORT MDataHandle {
public:
    MDataHandle();
    MDataHandle(const MDataHandle& other);
    MDataHandle& operator=(const MDataHandle& other);
    ~MDataHandle();

    bool isNumeric() const;
    MFnNumericData::Type numericType() const;
    MFnData::Type type() const;
    MTypeId typeId() const;
    /// The value as a data object (a copy for matrix, string and numeric values).
    MObject data();
    MObject attribute();
    /// Copies the value of `src` (same kind of attribute).
    MStatus copy(const MDataHandle& src);
    void setClean();

    bool& asBool() const;
    char& asChar() const;
    unsigned char& asUChar() const;
    short& asShort() const;
    int& asInt() const;
    int& asLong() const;
    MInt64& asInt64() const;
    float& asFloat() const;
    double& asDouble() const;
    MDistance asDistance() const;
    MAngle asAngle() const;
    MTime asTime() const;
    float2& asFloat2() const;
    double2& asDouble2() const;
    int2& asInt2() const;
    short2& asShort2() const;
    float3& asFloat3() const;
    double3& asDouble3() const;
    int3& asInt3() const;
    short3& asShort3() const;
    double4& asDouble4() const;
    MVector& asVector() const;
    MFloatVector& asFloatVector() const;
    MMatrix& asMatrix() const;
    MFloatMatrix& asFloatMatrix() const;
    MString& asString() const;
    void*& asAddr() const;
    MObject asMesh() const;
    MObject asNurbsCurve() const;
    MObject asNurbsSurface() const;
    MObject asMeshTransformed() const;
    const MMatrix& geometryTransformMatrix() const;
    MPxData* asPluginData() const;

    void set(bool);
    void set(char);
    void set(short);
    void set(int);
    void set(MInt64);
    void set(float);
    void set(double);
    void set(const MMatrix&);
    void set(const MFloatMatrix&);
    void set(const MVector&);
    void set(const MFloatVector&);
    void set(const MDistance&);
    void set(const MAngle&);
    void set(const MTime&);
    void set(short, short);
    void set(int, int);
    void set(float, float);
    void set(double, double);
    void set(short, short, short);
    void set(int, int, int);
    void set(float, float, float);
    void set(double, double, double);
    void set(const MString&);
    /// Sets a typed value from a data object of the attribute's data type (copied).
    MStatus set(const MObject& data);
    /// Takes ownership of `data` (a plug-in data object of the attribute's type id).
    MStatus set(MPxData* data);
    void setBool(bool);
    void setChar(char);
    void setShort(short);
    void setInt(int);
    void setInt64(MInt64);
    void setFloat(float);
    void setDouble(double);
    void setMMatrix(const MMatrix&);
    void setMFloatMatrix(const MFloatMatrix&);
    void setMVector(const MVector&);
    void setMFloatVector(const MFloatVector&);
    void setMDistance(const MDistance&);
    void setMAngle(const MAngle&);
    void setMTime(const MTime&);
    void set2Short(short, short);
    void set2Int(int, int);
    void set2Float(float, float);
    void set2Double(double, double);
    void set3Short(short, short, short);
    void set3Int(int, int, int);
    void set3Float(float, float, float);
    void set3Double(double, double, double);
    void setString(const MString&);
    MStatus setMObject(const MObject& data);
    MStatus setMPxData(MPxData* data);

    /// The handle of a child of this compound value.
    MDataHandle child(const MPlug& plug);
    MDataHandle child(const MObject& attribute);
    MDataBlock datablock(MStatus* ReturnStatus = nullptr) const;

private:
    friend struct vnhost::HandleAccess;
    vnhost::Slot* m_slot = nullptr; ///< the stored value, or null
    vnhost::Attribute* m_attribute = nullptr; ///< its attribute
    vnhost::Node* m_node = nullptr; ///< the node whose block holds it
    vnhost::Element* m_element = nullptr; ///< the array element it lies in, or null
    vnhost::Storage* m_storage = nullptr; ///< normal or per-context storage
    signed char m_component = -1; ///< component of a packed numeric compound
    std::shared_ptr<vnhost::Slot> m_owned; ///< a value the handle holds itself
    mutable std::shared_ptr<vnhost::Slot> m_scratch; ///< converted copy for mismatched access
};

// A compute makes and drops a handle per value it reads: these need no call.
inline MDataHandle::MDataHandle() = default;
inline MDataHandle::~MDataHandle() = default;
