// A node's values as its compute sees them.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

class MArrayDataHandle;
class MDataHandle;
class MDGContext;
class MPlug;

namespace vnhost {
class Node;
class Storage;
struct HandleAccess;
} // namespace vnhost

/// The data block of one node for one evaluation context. inputValue evaluates (pulls a
/// connection, computes a dirty value) before returning the handle; outputValue returns the
/// stored value without evaluating. Both give handles whose writes go to the node's storage for
/// the block's context.
class OPENMAYA_EXPORT MDataBlock {
public:
    MDataBlock(const MDataBlock& in);
    virtual ~MDataBlock();

    MDataHandle inputValue(const MPlug& plug, MStatus* ReturnStatus = nullptr);
    MDataHandle inputValue(const MObject& attribute, MStatus* ReturnStatus = nullptr);
    MDataHandle outputValue(const MPlug& plug, MStatus* ReturnStatus = nullptr);
    MDataHandle outputValue(const MObject& attribute, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle inputArrayValue(const MPlug& plug, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle inputArrayValue(const MObject& attribute, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle outputArrayValue(const MPlug& plug, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle outputArrayValue(const MObject& attribute, MStatus* ReturnStatus = nullptr);
    MStatus setClean(const MPlug& plug);
    MStatus setClean(const MObject& attribute);
    bool isClean(const MPlug& plug);
    bool isClean(const MObject& attribute, MStatus* ReturnStatus = nullptr);
    MDGContext context(MStatus* ReturnStatus = nullptr);
    MStatus setContext(const MDGContext& ctx);

    /// Host side: the block of `node` over `storage`.
    MDataBlock(vnhost::Node* node, vnhost::Storage* storage) : m_node(node), m_storage(storage) { }

private:
    friend struct vnhost::HandleAccess;
    vnhost::Node* m_node = nullptr;
    vnhost::Storage* m_storage = nullptr;
};
