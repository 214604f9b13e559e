// Function set for dependency nodes.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPlug;
class MPlugArray;
class MPxNode;

/// Works on any node (hasFn kDependencyNode). A handle to a deleted node is refused: calls fail
/// with kInvalidParameter.
///
/// Node names are unique in the whole scene, DAG nodes included (a simplification of the usual
/// per-parent rule): setName of a taken name gets the next free number.
class OPENMAYA_EXPORT MFnDependencyNode : public MFnBase {
public:
    MFnDependencyNode();
    MFnDependencyNode(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnDependencyNode(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnDependencyNode() override;

    MFn::Type type() const override;

    /// Creates a node of the type (outside undo) and attaches to it. DAG types get a parent
    /// transform as the DAG layer makes them; names are automatic when `name` is empty.
    MObject create(const MTypeId& typeId, MStatus* ReturnStatus = nullptr);
    MObject create(const MTypeId& typeId, const MString& name, MStatus* ReturnStatus = nullptr);
    MObject create(const MString& type, MStatus* ReturnStatus = nullptr);
    MObject create(const MString& type, const MString& name, MStatus* ReturnStatus = nullptr);

    MTypeId typeId(MStatus* ReturnStatus = nullptr) const;
    MString typeName(MStatus* ReturnStatus = nullptr) const;
    MString name(MStatus* ReturnStatus = nullptr) const;
    MString absoluteName(MStatus* ReturnStatus = nullptr) const;
    /// Renames the node; returns the name it got (numbered when `name` is taken, "#" replaced).
    /// Whether the node is locked (it cannot be deleted, renamed or reparented).
    bool isLocked(MStatus* ReturnStatus = nullptr) const;
    /// Locks or unlocks the node at once (not undoable; MDGModifier::setNodeLockState is).
    MStatus setLocked(bool locked);
    MString setName(
        const MString& name, bool createNamespace = false, MStatus* ReturnStatus = nullptr);
    MString setName(const MString& name, MStatus* ReturnStatus);

    /// The plug of the attribute on this node, found by long or short name; child attributes of
    /// compounds are found by their own names. An array attribute gives its array plug.
    MPlug findPlug(
        const MObject& attr, bool wantNetworkedPlug, MStatus* ReturnStatus = nullptr) const;
    MPlug findPlug(
        const MString& attrName, bool wantNetworkedPlug, MStatus* ReturnStatus = nullptr) const;
    MPlug findPlug(const MObject& attr, MStatus* ReturnStatus = nullptr) const;
    MPlug findPlug(const MString& attrName, MStatus* ReturnStatus = nullptr) const;

    /// Attributes in the node's order: the type's (inherited first), then dynamic ones.
    unsigned int attributeCount(MStatus* ReturnStatus = nullptr) const;
    MObject attribute(const MString& attrName, MStatus* ReturnStatus = nullptr) const;
    MObject attribute(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    bool hasAttribute(const MString& name, MStatus* ReturnStatus = nullptr) const;
    /// Adds a dynamic attribute (with its children) to this node; refuses a name the node
    /// already has.
    MStatus addAttribute(const MObject& attr);
    /// Removes a dynamic attribute and breaks its connections; type attributes cannot be removed.
    MStatus removeAttribute(const MObject& attr);

    /// Every plug of this node that takes part in a connection, either end.
    MStatus getConnections(MPlugArray& array) const;
    MPxNode* userNode(MStatus* ReturnStatus = nullptr) const;
    bool isFromReferencedFile(MStatus* ReturnStatus = nullptr) const;
    /// Name of the plug-in that registered the node's type ("" for host types).
    MString pluginName(MStatus* ReturnStatus = nullptr) const;
    bool isDefaultNode(MStatus* ReturnStatus = nullptr) const;
};
