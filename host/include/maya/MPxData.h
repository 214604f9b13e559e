// Base of user-defined data types.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

/// A plug-in's own data kind, held by typed attributes. The host keeps each instance in a data
/// object and deletes it when no value refers to it any more.
class OPENMAYA_EXPORT MPxData {
public:
    enum Type { kData = 0, kGeometryData = 1, kLast = 2 };

    MPxData();
    virtual ~MPxData();

    /// Copies the contents of `src` (of the same type) into this object.
    virtual void copy(const MPxData& src) = 0;
    virtual MTypeId typeId() const = 0;
    virtual MString name() const = 0;
};
