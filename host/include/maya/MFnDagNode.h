// Function set for nodes of the DAG.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MBoundingBox;
class MDagPathArray;
class MMatrix;
class MTypeId;

/// Reads and edits a DAG node: its parents and children, its paths and its local matrix.
/// Attached to a node (MObject) it works on the node's first path; attached to an MDagPath it
/// keeps that path, which matters for an instanced node. Edits of the hierarchy go straight to
/// the scene and are not undoable (commands use MDagModifier).
class OPENMAYA_EXPORT MFnDagNode : public MFnDependencyNode {
public:
    enum { kNextPos = 0xff };
    enum MObjectColorType { kUseDefaultColor = 0, kUseIndexColor = 1, kUseRGBColor = 2 };

    MFnDagNode();
    MFnDagNode(MObject& object, MStatus* ret = nullptr);
    MFnDagNode(const MObject& object, MStatus* ret = nullptr);
    MFnDagNode(const MDagPath& object, MStatus* ret = nullptr);
    ~MFnDagNode() override;

    MFn::Type type() const override;
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    /// Creates a node of a DAG type under `parent` (a transform, or the world when null) and
    /// attaches the function set to it. A shape type with no parent gets a new transform of its
    /// own, named after the type ("locator1"), and the result is that transform. Fails for a
    /// type that is not a DAG type, naming it.
    MObject create(const MTypeId& typeId, MObject& parent = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    MObject create(const MString& type, const MString& name, MObject& parent = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);

    unsigned int parentCount(MStatus* ReturnStatus = nullptr) const;
    /// Parent `i`; the world's node for a node directly under the world.
    MObject parent(unsigned int i, MStatus* ReturnStatus = nullptr) const;
    unsigned int childCount(MStatus* ReturnStatus = nullptr) const;
    MObject child(unsigned int i, MStatus* ReturnStatus = nullptr) const;
    /// Makes `child` a child of this node at position `index` (kNextPos: last), taking it from
    /// its current parent unless keepExistingParents (instancing is not supported: that form
    /// fails). Refuses a child that is this node or one of its ancestors, and a non-transform
    /// parent of a transform.
    MStatus addChild(
        MObject& child, unsigned int index = kNextPos, bool keepExistingParents = false);
    /// Moves `child` from this node to the world.
    MStatus removeChild(MObject& child);

    MStatus getPath(MDagPath& path) const;
    MStatus getAllPaths(MDagPathArray& paths) const;
    MDagPath dagPath(MStatus* ReturnStatus = nullptr) const;
    MString fullPathName(MStatus* ReturnStatus = nullptr) const;
    MString partialPathName(MStatus* ReturnStatus = nullptr) const;
    /// The node's local matrix (a transform's `matrix`; identity for other DAG nodes).
    MMatrix transformationMatrix(MStatus* ReturnStatus = nullptr) const;
    bool isIntermediateObject(MStatus* ReturnStatus = nullptr) const;
    bool isInstanced(bool indirect = true, MStatus* ReturnStatus = nullptr) const;
    /// Copies the node and its DAG descendants under the node's parent (the top copy named on
    /// from the original, "pCube1" -> "pCube2"; children keep their names, a shape named after
    /// its transform is named after the copy), with the values of their stored attributes (not
    /// their dynamic attributes) and without their connections; a mesh copy holds the original's
    /// current geometry. Returns the new top node. Not undoable. The host has no instancing:
    /// `instance` true fails (kInvalidParameter), `instanceLeaf` is ignored.
    MObject duplicate(
        bool instance = false, bool instanceLeaf = false, MStatus* ReturnStatus = nullptr) const;
    unsigned int instanceCount(bool total, MStatus* ReturnStatus = nullptr) const;
    /// No node type here has geometry bounds yet: an empty box.
    MBoundingBox boundingBox(MStatus* ReturnStatus = nullptr) const;

protected:
    /// The attached path, or a failure status when nothing valid is attached.
    MStatus attachedPath(MDagPath& path) const;

private:
    MDagPath m_path;
};
