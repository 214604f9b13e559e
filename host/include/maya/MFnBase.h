// Base of every function set.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

/// A function set works on one object it is attached to. Attaching checks that the object answers
/// hasFn for the set's type(); a function set on the wrong or a null object answers every call with
/// a failed status (kInvalidParameter) and a neutral result.
class OPENMAYA_EXPORT MFnBase {
public:
    MFnBase();
    virtual ~MFnBase();

    /// The function-set type (kBase here; each derived set answers its own).
    virtual MFn::Type type() const;
    bool hasObj(MFn::Type) const;
    bool hasObj(const MObject&) const;
    MObject object(MStatus* ReturnStatus = nullptr) const;
    /// Attaches to `object`; refuses (kInvalidParameter, the set stays detached) an object that
    /// does not answer hasFn(type()).
    virtual MStatus setObject(MObject& object);
    virtual MStatus setObject(const MObject& object);
    /// Readable name of an object type ("kTransform").
    static const char* typeString(MFn::Type);

protected:
    MObject m_object;
};
