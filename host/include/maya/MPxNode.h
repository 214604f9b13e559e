// Base of user-defined dependency node types.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

class MPlug;
class MPlugArray;
class MDataBlock;
class MDataHandle;
class MDGContext;

namespace vnhost {
class Node;
class NodeTypeRegistry;
} // namespace vnhost

/// The object behind a node of a user-defined (or host built-in) type. The host creates it with
/// the type's creator function, attaches it to the node and then calls postConstructor(); it is
/// deleted when the node is deleted and no undo record holds the node any more.
///
/// thisMObject(), name() and typeId() work from postConstructor() on (not in the constructor).
/// All calls arrive on the main thread.
class OPENMAYA_EXPORT MPxNode {
public:
    enum Type {
        kDependNode = 0,
        kLocatorNode = 1,
        kDeformerNode = 2,
        kManipContainer = 3,
        kSurfaceShape = 4,
        kFieldNode = 5,
        kEmitterNode = 6,
        kSpringNode = 7,
        kIkSolverNode = 8,
        kHardwareShader = 9,
        kHwShaderNode = 10,
        kTransformNode = 11,
        kObjectSet = 12,
        kFluidEmitterNode = 13,
        kImagePlaneNode = 14,
        kParticleAttributeMapperNode = 15,
        kCameraSetNode = 16,
        kConstraintNode = 17,
        kManipulatorNode = 18,
        kMotionPathNode = 19,
        kClientDeviceNode = 20,
        kThreadedDeviceNode = 21,
        kAssembly = 22,
        kSkinCluster = 23,
        kGeometryFilter = 24,
        kBlendShape = 25,
        kLast = 26
    };
    enum SchedulingType {
        kParallel = 0,
        kSerial = 1,
        kGloballySerial = 2,
        kUntrusted = 3,
        kSchedulingTypeLast = 4,
        kDefaultScheduling = kSerial,
        kSerialize = kSerial,
        kGloballySerialize = kGloballySerial
    };

    MPxNode();
    virtual ~MPxNode();

    virtual void postConstructor();
    /// Computes `plug` (a dirty output) into the block. Return kUnknownParameter for a plug the
    /// node does not compute: the host then tries the plug's parent or array plug, and finally
    /// keeps the stored value.
    virtual MStatus compute(const MPlug& plug, MDataBlock& block);
    /// The node's data block outside a compute (validateAndSetValue, a shape's transformUsing):
    /// reads through it evaluate as in a compute, writes store on the node. Only the normal
    /// context has a lasting block here; the form with a context gives that block for any.
    MDataBlock forceCache();
    MDataBlock forceCache(const MDGContext& ctx);
    /// Value of an internal attribute; return false to let the host use its stored value.
    virtual bool getInternalValue(const MPlug& plug, MDataHandle& dataHandle);
    /// A value set on an internal attribute; return false to let the host store it as well.
    virtual bool setInternalValue(const MPlug& plug, const MDataHandle& dataHandle);
    virtual int internalArrayCount(const MPlug& plug) const;
    virtual void copyInternalData(MPxNode* node);
    /// Asked before a connection to or from this node is made; set isLegal and return success to
    /// decide, or return kUnknownParameter to let the host apply its own rules.
    virtual MStatus legalConnection(
        const MPlug& plug, const MPlug& otherPlug, bool asSrc, bool& isLegal) const;
    /// Called while `plugBeingDirtied` is marked dirty; plugs of this node appended to
    /// affectedPlugs are marked dirty too.
    virtual MStatus setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray& affectedPlugs);
    virtual MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus shouldSave(const MPlug& plug, bool& isSaving);
    virtual MPxNode::Type type() const;
    virtual MPxNode::SchedulingType schedulingType() const;
    virtual MObject thisMObject() const;
    virtual MTypeId typeId() const;
    virtual MString typeName() const;
    virtual MString name() const;

    /// These apply to the node type whose initialize function is running; called at any other
    /// time they fail with an error line.
    static MStatus addAttribute(const MObject& attr);
    /// Must come before the type's own addAttribute calls: the parent's attributes keep their
    /// places at the start of the type's attribute list.
    static MStatus inheritAttributesFrom(const MString& parentClassName);
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);
    static MStatus attributeAffects(
        const MObject& whenChanges, const MObject& isAffected, bool affectsTopology);

    static MObject message; ///< "message" (msg)
    static MObject isHistoricallyInteresting; ///< "isHistoricallyInteresting" (ihi), byte, 2
    static MObject caching; ///< "caching" (cch), bool
    static MObject state; ///< "nodeState" (nds), enum, 0 = Normal
    static MObject frozen; ///< "frozen" (fzn), bool

    // Older context forms; the host calls the current ones above, which by default do nothing.
    virtual bool getInternalValueInContext(
        const MPlug& plug, MDataHandle& dataHandle, MDGContext& ctx);
    virtual bool setInternalValueInContext(
        const MPlug& plug, const MDataHandle& dataHandle, MDGContext& ctx);
    virtual int internalArrayCount(const MPlug& plug, const MDGContext& ctx) const;

protected:
    virtual void setMPSafe(bool flag);

private:
    friend class vnhost::Node;
    vnhost::Node* m_node = nullptr; ///< the node this object belongs to, set by the host
    bool m_defaultDependentsDirty = false; ///< setDependentsDirty is not overridden
};
