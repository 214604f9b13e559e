// A handle to one attribute of one node: the place values are read, set and connected.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <memory>

class MAngle;
class MDataHandle;
class MDGContext;
class MDistance;
class MIntArray;
class MPlugArray;
class MPxData;
class MTime;

namespace vnhost {
class Attribute;
class Node;
struct PlugAccess;
} // namespace vnhost

/// A plug names an attribute of a node and, for attributes inside arrays, the logical index of
/// each array on the way (`node.input[2].weight`). It is a value: copies name the same place.
///
/// Reading a plug evaluates it: a connected destination pulls its source, a dirty output is
/// computed. Setting a plug stores the value and dirties what depends on it; setting the
/// destination of a connection fails. Reading an element that does not exist gives the
/// attribute's default and does not create it; setting one creates it.
///
/// Names: name() is "node.attr[2].child" with long attribute names; partialName() gives short
/// names without the node ("at[2].ch") unless asked otherwise.
///
/// Cost: a clean read of a scalar is a few loads (no allocation, no name work).
class OPENMAYA_EXPORT MPlug {
public:
    MPlug();
    MPlug(const MPlug& in);
    MPlug(const MObject& node, const MObject& attribute);
    virtual ~MPlug();
    MPlug& operator=(const MPlug& other);

    bool operator==(const MPlug& other) const;
    bool operator==(const MObject& other) const;
    bool operator!=(const MPlug& other) const;
    bool operator!=(const MObject& other) const;
    /// The element at a physical position of an array plug (unchecked beyond a null result).
    MPlug operator[](unsigned int physicalIndex) const;
    /// The child plug of a compound plug.
    MPlug operator[](MObject& attr) const;
    /// The plug's attribute.
    operator MObject() const;
    bool operator!() const;

    MStatus setAttribute(MObject& attribute);
    MObject attribute(MStatus* ReturnStatus = nullptr) const;
    MObject node(MStatus* ReturnStatus = nullptr) const;
    MString name(MStatus* ReturnStatus = nullptr) const;
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
        bool includeInstancedIndices = false, bool useAlias = false,
        bool useFullAttributePath = false, bool useLongNames = false,
        MStatus* ReturnStatus = nullptr) const;
    MString info(MStatus* ReturnStatus = nullptr) const;

    bool isNull(MStatus* ReturnStatus = nullptr) const;
    /// An array plug (not one of its elements).
    bool isArray(MStatus* ReturnStatus = nullptr) const;
    bool isElement(MStatus* ReturnStatus = nullptr) const;
    bool isCompound(MStatus* ReturnStatus = nullptr) const;
    bool isChild(MStatus* ReturnStatus = nullptr) const;
    bool isDynamic(MStatus* ReturnStatus = nullptr) const;
    /// The plug's own keyable (channel-box) state when setKeyable (setChannelBox) or
    /// `setAttr -keyable` (`-channelBox`) gave it one, else its attribute's.
    bool isKeyable(MStatus* ReturnStatus = nullptr) const;
    MStatus setKeyable(bool keyable);
    bool isChannelBox(MStatus* ReturnStatus = nullptr) const;
    MStatus setChannelBox(bool channelBox);
    bool isLocked(MStatus* ReturnStatus = nullptr) const;
    MStatus setLocked(bool locked);
    bool isNetworked(MStatus* ReturnStatus = nullptr) const;
    bool isSource(MStatus* ReturnStatus = nullptr) const;
    bool isDestination(MStatus* ReturnStatus = nullptr) const;
    bool isFromReferencedFile(MStatus* ReturnStatus = nullptr) const;
    bool isDefaultValue(bool forceEval = true, MStatus* ReturnStatus = nullptr) const;

    unsigned int logicalIndex(MStatus* ReturnStatus = nullptr) const;
    /// Fixes the logical index of an array above this plug (the nearest one when `attribute`
    /// is null).
    MStatus selectAncestorLogicalIndex(
        unsigned int index, const MObject& attribute = MObject::kNullObj);
    unsigned int numElements(MStatus* ReturnStatus = nullptr) const;
    unsigned int evaluateNumElements(MStatus* ReturnStatus = nullptr);
    MStatus setNumElements(unsigned int);
    /// Logical indices of the existing elements, ascending.
    unsigned int getExistingArrayAttributeIndices(
        MIntArray& indices, MStatus* ReturnStatus = nullptr);
    unsigned int numChildren(MStatus* ReturnStatus = nullptr) const;
    unsigned int numConnectedChildren(MStatus* ReturnStatus = nullptr) const;
    unsigned int numConnectedElements(MStatus* ReturnStatus = nullptr) const;
    MPlug child(MObject& attr, MStatus* ReturnStatus = nullptr) const;
    MPlug child(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MPlug parent(MStatus* ReturnStatus = nullptr) const;
    MPlug array(MStatus* ReturnStatus = nullptr) const;
    MPlug elementByLogicalIndex(unsigned int logicalIndex, MStatus* ReturnStatus = nullptr) const;
    MPlug elementByPhysicalIndex(unsigned int physicalIndex, MStatus* ReturnStatus = nullptr) const;
    MPlug connectionByPhysicalIndex(
        unsigned int physicalIndex, MStatus* ReturnStatus = nullptr) const;

    /// Plugs connected to this one: as destination (its source) and/or as source (its
    /// destinations). Returns whether there were any.
    bool connectedTo(
        MPlugArray& array, bool asDst, bool asSrc, MStatus* ReturnStatus = nullptr) const;
    bool isConnected(MStatus* ReturnStatus = nullptr) const;
    /// The source of the connection into this plug, or a null plug.
    MPlug source(MStatus* ReturnStatus = nullptr) const;
    MPlug sourceWithConversion(MStatus* ReturnStatus = nullptr) const;
    bool destinations(MPlugArray& theDestinations, MStatus* ReturnStatus = nullptr) const;
    bool destinationsWithConversions(
        MPlugArray& theDestinations, MStatus* ReturnStatus = nullptr) const;

    MObject asMObject(MStatus* ReturnStatus = nullptr) const;
    double asDouble(MStatus* ReturnStatus = nullptr) const;
    float asFloat(MStatus* ReturnStatus = nullptr) const;
    MInt64 asInt64(MStatus* ReturnStatus = nullptr) const;
    int asInt(MStatus* ReturnStatus = nullptr) const;
    short asShort(MStatus* ReturnStatus = nullptr) const;
    bool asBool(MStatus* ReturnStatus = nullptr) const;
    char asChar(MStatus* ReturnStatus = nullptr) const;
    MAngle asMAngle(MStatus* ReturnStatus = nullptr) const;
    MDistance asMDistance(MStatus* ReturnStatus = nullptr) const;
    MTime asMTime(MStatus* ReturnStatus = nullptr) const;
    MString asString(MStatus* ReturnStatus = nullptr) const;

    MStatus setMObject(const MObject& val);
    MStatus setMPxData(MPxData* data);
    MStatus setDouble(double val);
    MStatus setFloat(float val);
    MStatus setInt64(MInt64 val);
    MStatus setInt(int val);
    MStatus setShort(short val);
    MStatus setBool(bool val);
    MStatus setChar(char val);
    MStatus setMAngle(const MAngle& val);
    MStatus setMDistance(const MDistance& val);
    MStatus setMTime(const MTime& val);
    MStatus setString(const MString& val);

    MStatus getValue(MObject& val) const;
    MStatus getValue(MDataHandle& val) const;
    MStatus getValue(double& val) const;
    MStatus getValue(float& val) const;
    MStatus getValue(MInt64& val) const;
    MStatus getValue(int& val) const;
    MStatus getValue(short& val) const;
    MStatus getValue(bool& val) const;
    MStatus getValue(MDistance& val) const;
    MStatus getValue(MAngle& val) const;
    MStatus getValue(MTime& val) const;
    MStatus getValue(char& val) const;
    MStatus getValue(MString& val) const;

    MStatus setValue(const MObject& val);
    MStatus setValue(const MPxData* data);
    MStatus setValue(const MDataHandle& handle);
    MStatus setValue(double val);
    MStatus setValue(float val);
    MStatus setValue(MInt64 val);
    MStatus setValue(int val);
    MStatus setValue(short val);
    MStatus setValue(bool val);
    MStatus setValue(const MDistance& val);
    MStatus setValue(const MAngle& val);
    MStatus setValue(const MTime& val);
    MStatus setValue(char val);
    MStatus setValue(const MString& val);
    MStatus setValue(const char* val);

    /// Values at another time: computed upstream for that context in separate storage; the
    /// normal-context values and dirty state stay as they were.
    MStatus getValue(MObject& val, MDGContext& ctx) const;
    MStatus getValue(MDataHandle& val, MDGContext& ctx) const;
    MStatus getValue(double& val, MDGContext& ctx) const;
    MStatus getValue(float& val, MDGContext& ctx) const;
    MStatus getValue(MInt64& val, MDGContext& ctx) const;
    MStatus getValue(int& val, MDGContext& ctx) const;
    MStatus getValue(short& val, MDGContext& ctx) const;
    MStatus getValue(bool& val, MDGContext& ctx) const;
    MStatus getValue(MDistance& val, MDGContext& ctx) const;
    MStatus getValue(MAngle& val, MDGContext& ctx) const;
    MStatus getValue(MTime& val, MDGContext& ctx) const;
    MStatus getValue(char& val, MDGContext& ctx) const;
    MStatus getValue(MString& val, MDGContext& ctx) const;
    MObject asMObject(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    double asDouble(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    float asFloat(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    MInt64 asInt64(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    int asInt(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    short asShort(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    bool asBool(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    char asChar(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    MAngle asMAngle(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    MDistance asMDistance(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    MTime asMTime(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;
    MString asString(const MDGContext& ctx, MStatus* ReturnStatus = nullptr) const;

    /// Host side: the addressed place.
    static constexpr unsigned int kMaxArrayDepth = 4;
    static constexpr unsigned int kNoIndex = 0xFFFFFFFFu;
    vnhost::Node* nodeObject() const { return m_node.get(); }
    std::shared_ptr<vnhost::Node> sharedNode() const;
    vnhost::Attribute* attributeObject() const { return m_attribute.get(); }
    /// Logical indices of the array attributes from the top of the attribute's hierarchy down
    /// (the attribute itself included when the plug is one of its elements); kNoIndex where an
    /// index was not given.
    const unsigned int* indices() const { return m_indices; }
    unsigned int indexCount() const { return m_indexCount; }

private:
    friend struct vnhost::PlugAccess;
    std::shared_ptr<vnhost::Node> m_node;
    std::shared_ptr<vnhost::Attribute> m_attribute;
    unsigned int m_indices[kMaxArrayDepth] = {kNoIndex, kNoIndex, kNoIndex, kNoIndex};
    unsigned char m_indexCount = 0;
};

inline MPlug::MPlug() = default;
