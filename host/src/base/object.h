// The base of every host object an MObject can refer to.
#pragma once

#include <maya/MFn.h>

#include <memory>

namespace vnhost {

/// Base of nodes, attributes, data and components as the host keeps them. Held by shared_ptr;
/// MObject is a handle to one.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();

    virtual MFn::Type apiType() const = 0;
    /// Whether a function set for `type` works on this object. The default accepts kBase and
    /// the object's own type; derived objects add their base types.
    virtual bool hasFn(MFn::Type type) const;
    /// False for a node that was deleted; function sets treat such a handle as invalid.
    virtual bool isAlive() const { return true; }

    /// Whether this is an attribute (dg/attribute.h): a data block call tells one by this flag,
    /// without a virtual call or a type comparison.
    bool isAttribute() const { return m_isAttribute; }

protected:
    bool m_isAttribute = false; ///< set by the attribute's constructor only
};

/// Readable name of a type ("kTransform").
const char* apiTypeName(MFn::Type type);

} // namespace vnhost
