// Host object base and MObject.
#include "base/object.h"

#include <maya/MObject.h>

namespace vnhost {

// Implements the type queries of host objects and of the MObject handles that refer to them. A
// handle forwards each query to its object, and one without an object answers for itself. Type
// names come from a single table that takes any type value, so apiTypeStr gives a name for an
// empty handle too.
Object::~Object() = default;

bool Object::hasFn(MFn::Type type) const
{
    // Exact match only: no base type other than kBase is implied, so a derived class must override
    // this to be accepted as one.
    return type == MFn::kBase || type == apiType();
}

const char* apiTypeName(MFn::Type type)
{
    switch (type) {
// The macro turns the enumerator itself into the string, so the name and the case cannot drift
// apart. A type left out of the list reads "kUnknown".
#define VNHOST_TYPE_NAME(name)                                                                     \
    case MFn::name: return #name;
        VNHOST_TYPE_NAME(kInvalid)
        VNHOST_TYPE_NAME(kBase)
        VNHOST_TYPE_NAME(kNamedObject)
        VNHOST_TYPE_NAME(kDependencyNode)
        VNHOST_TYPE_NAME(kAnimCurve)
        VNHOST_TYPE_NAME(kDagNode)
        VNHOST_TYPE_NAME(kWorld)
        VNHOST_TYPE_NAME(kTransform)
        VNHOST_TYPE_NAME(kJoint)
        VNHOST_TYPE_NAME(kShape)
        VNHOST_TYPE_NAME(kLocator)
        VNHOST_TYPE_NAME(kCamera)
        VNHOST_TYPE_NAME(kMesh)
        VNHOST_TYPE_NAME(kTime)
        VNHOST_TYPE_NAME(kComponent)
        VNHOST_TYPE_NAME(kMeshVertComponent)
        VNHOST_TYPE_NAME(kAttribute)
        VNHOST_TYPE_NAME(kNumericAttribute)
        VNHOST_TYPE_NAME(kCompoundAttribute)
        VNHOST_TYPE_NAME(kEnumAttribute)
        VNHOST_TYPE_NAME(kTypedAttribute)
        VNHOST_TYPE_NAME(kMatrixAttribute)
        VNHOST_TYPE_NAME(kMessageAttribute)
        VNHOST_TYPE_NAME(kUnitAttribute)
        VNHOST_TYPE_NAME(kSet)
        VNHOST_TYPE_NAME(kPluginDependNode)
        VNHOST_TYPE_NAME(kPluginLocatorNode)
        VNHOST_TYPE_NAME(kPluginDeformerNode)
        VNHOST_TYPE_NAME(kPluginShape)
        VNHOST_TYPE_NAME(kPluginManipContainer)
        VNHOST_TYPE_NAME(kSingleIndexedComponent)
        VNHOST_TYPE_NAME(kData)
        VNHOST_TYPE_NAME(kNumericData)
        VNHOST_TYPE_NAME(kMatrixData)
        VNHOST_TYPE_NAME(kStringData)
        VNHOST_TYPE_NAME(kMeshData)
        VNHOST_TYPE_NAME(kPluginData)
#undef VNHOST_TYPE_NAME
    default: return "kUnknown";
    }
}

} // namespace vnhost

// Default-constructed, so it refers to no object.
MObject MObject::kNullObj;

MFn::Type MObject::apiType() const
{
    // An empty handle reports kInvalid, which the name table knows, rather than dereferencing
    // null.
    return m_object ? m_object->apiType() : MFn::kInvalid;
}

bool MObject::hasFn(MFn::Type fs) const
{
    return m_object && m_object->hasFn(fs);
}

const char* MObject::apiTypeStr() const
{
    return vnhost::apiTypeName(apiType());
}
