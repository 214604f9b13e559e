// A path from the world to one node of the DAG.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <vector>

class MDagPath;
class MDagPathArray;
class MMatrix;

/// One route from the world down to a node: the nodes on the way, the world itself not counted.
/// The path names the node through its ancestors ("|grp|ball|ballShape"), so an instanced
/// node has one path per parent. A path holds its nodes; when one of them is deleted or a link
/// on the way is broken (reparenting) the path becomes invalid and its queries fail with
/// kFailure rather than answer for another place in the DAG.
///
/// Matrices are evaluated through the graph at the current context: inclusiveMatrix is the
/// worldMatrix of the path's lowest transform (a shape at the end adds nothing), and
/// exclusiveMatrix leaves that transform out (its parent's world matrix).
class OPENMAYA_EXPORT MDagPath {
public:
    MDagPath();
    MDagPath(const MDagPath& src);
    virtual ~MDagPath();
    MDagPath& operator=(const MDagPath& src);
    bool operator==(const MDagPath& src) const;
    bool operator!=(const MDagPath& src) const { return !(*this == src); }
    MStatus set(const MDagPath& src);

    bool hasFn(MFn::Type type, MStatus* ReturnStatus = nullptr) const;
    MFn::Type apiType(MStatus* ReturnStatus = nullptr) const;
    bool isValid(MStatus* ReturnStatus = nullptr) const;
    /// The node at the end of the path (the world for an empty valid path).
    MObject node(MStatus* ReturnStatus = nullptr) const;
    /// The lowest transform on the path: the node itself when it is a transform, else the
    /// nearest transform above it (the world when there is none).
    MObject transform(MStatus* ReturnStatus = nullptr) const;
    /// Number of nodes below the world.
    unsigned int length(MStatus* ReturnStatus = nullptr) const;

    /// Extends a path that ends at a transform to its only (non-intermediate) shape; a path
    /// that already ends at a shape is left alone. Fails when the transform has no shape or
    /// more than one.
    MStatus extendToShape();
    MStatus extendToShapeDirectlyBelow(unsigned int index);
    MStatus numberOfShapesDirectlyBelow(unsigned int& num) const;
    /// Appends `child`, which must be a DAG child of the current end node.
    MStatus push(const MObject& child);
    /// Removes `num` nodes from the end; fails when the path is shorter.
    MStatus pop(unsigned int num = 1);
    unsigned int childCount(MStatus* ReturnStatus = nullptr) const;
    MObject child(unsigned int i, MStatus* ReturnStatus = nullptr) const;

    MMatrix inclusiveMatrix(MStatus* ReturnStatus = nullptr) const;
    MMatrix exclusiveMatrix(MStatus* ReturnStatus = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus* ReturnStatus = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus* ReturnStatus = nullptr) const;

    /// "|grp|ball": every node name from the world down, each after a "|".
    MString fullPathName(MStatus* ReturnStatus = nullptr) const;
    /// The shortest name that finds this node: its own name when no other DAG node has it, else
    /// the shortest tail of the full path that is unique ("grp1|ball").
    MString partialPathName(MStatus* ReturnStatus = nullptr) const;

    bool isInstanced(MStatus* ReturnStatus = nullptr) const;
    unsigned int instanceNumber(MStatus* ReturnStatus = nullptr) const;
    /// True when the node and every ancestor on the path have visibility on and are not
    /// intermediate objects.
    bool isVisible(MStatus* ReturnStatus = nullptr) const;
    /// Number of paths of the node (1 for a node that is not instanced).
    unsigned int pathCount(MStatus* ReturnStatus = nullptr) const;
    MStatus getPath(MDagPath& path, unsigned int i = 0) const;

    static MStatus getAPathTo(const MObject& node, MDagPath& path);
    static MStatus getAllPathsTo(const MObject& node, MDagPathArray& pathArray);
    static MDagPath getAPathTo(const MObject& node, MStatus* ReturnStatus = nullptr);

    /// Host side: the nodes below the world, top first.
    const std::vector<MObject>& nodes() const { return m_nodes; }
    static MDagPath fromNodes(std::vector<MObject> nodes);

private:
    std::vector<MObject> m_nodes;
};
