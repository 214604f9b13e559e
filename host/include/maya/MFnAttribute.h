// Function set for attributes.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MFnData.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

namespace vnhost {
class Attribute;
}

/// Flags and names of any attribute. The array flag is fixed once the attribute is in use by a
/// node type or node (storage is laid out by it); the other flags may change at any time.
///
/// Defaults: readable, writable, connectable, storable, cached true; keyable, hidden, array,
/// internal false; indexMatters true; disconnect behaviour kNothing (kReset puts the default
/// back on disconnection, kDelete removes a disconnected array element).
class OPENMAYA_EXPORT MFnAttribute : public MFnBase {
public:
    enum DisconnectBehavior { kDelete = 0, kReset = 1, kNothing = 2 };

    MFnAttribute();
    MFnAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnAttribute() override;

    MFn::Type type() const override;

    /// Whether a typed/generic attribute takes data of that type.
    bool accepts(MFnData::Type type, MStatus* ReturnStatus = nullptr) const;
    bool accepts(const MTypeId& id, MStatus* ReturnStatus = nullptr) const;
    /// Whether a connection between attributes of these kinds would be allowed.
    bool acceptsAttribute(const MFnAttribute& attr, MStatus* ReturnStatus = nullptr) const;

    MString name(MStatus* ReturnStatus = nullptr) const;
    MString shortName(MStatus* ReturnStatus = nullptr) const;
    MObject parent(MStatus* ReturnStatus = nullptr) const;

    bool isReadable(MStatus* ReturnStatus = nullptr) const;
    bool isWritable(MStatus* ReturnStatus = nullptr) const;
    bool isConnectable(MStatus* ReturnStatus = nullptr) const;
    bool isStorable(MStatus* ReturnStatus = nullptr) const;
    bool isCached(MStatus* ReturnStatus = nullptr) const;
    bool isArray(MStatus* ReturnStatus = nullptr) const;
    bool indexMatters(MStatus* ReturnStatus = nullptr) const;
    bool isKeyable(MStatus* ReturnStatus = nullptr) const;
    bool isChannelBoxFlagSet(MStatus* ReturnStatus = nullptr) const;
    bool isHidden(MStatus* ReturnStatus = nullptr) const;
    bool isUsedAsColor(MStatus* ReturnStatus = nullptr) const;
    bool isDynamic(MStatus* ReturnStatus = nullptr) const;
    bool usesArrayDataBuilder(MStatus* ReturnStatus = nullptr) const;
    bool internal(MStatus* ReturnStatus = nullptr) const;
    bool isAffectsAppearance(MStatus* ReturnStatus = nullptr) const;
    bool isAffectsWorldSpace(MStatus* ReturnStatus = nullptr) const;
    bool isWorldSpace(MStatus* ReturnStatus = nullptr) const;
    DisconnectBehavior disconnectBehavior(MStatus* ReturnStatus = nullptr) const;
    MString niceNameOverride(MStatus* ReturnStatus = nullptr) const;

    MStatus setKeyable(bool state);
    MStatus setStorable(bool state);
    MStatus setReadable(bool state);
    MStatus setWritable(bool state);
    MStatus setConnectable(bool state);
    MStatus setHidden(bool state);
    MStatus setArray(bool state);
    MStatus setIndexMatters(bool state);
    MStatus setUsesArrayDataBuilder(bool state);
    MStatus setInternal(bool state);
    MStatus setUsedAsColor(bool state);
    MStatus setCached(bool state);
    MStatus setChannelBox(bool state);
    MStatus setAffectsAppearance(bool state);
    MStatus setAffectsWorldSpace(bool state);
    MStatus setWorldSpace(bool state);
    MStatus setDisconnectBehavior(DisconnectBehavior behavior);
    MStatus setNiceNameOverride(const MString& localizedName);

protected:
    /// The attached attribute, or null (with *status set to kInvalidParameter).
    vnhost::Attribute* attributeObject(MStatus* status) const;
};
