// Iterator over the DAG.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFn.h>
#include <maya/MIteratorType.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

/// Walks the DAG below a root (the world by default, which is itself the first item), depth
/// first (parents before children, children in order) or breadth first (level by level). With
/// a filter only nodes of that function-set type (or, given by an MIteratorType, of any of its
/// types) are items, but the walk still goes through the others. prune() skips the children of
/// the current item. This host has no instancing and no underworld: each node has one path.
class OPENMAYA_EXPORT MItDag {
public:
    enum TraversalType { kInvalidType = 0, kDepthFirst = 1, kBreadthFirst = 2 };

    MItDag(TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid,
        MStatus* ReturnStatus = nullptr);
    MItDag(MIteratorType& dagInfoObject, TraversalType type = kDepthFirst,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItDag();

    MStatus reset();
    MStatus reset(
        const MObject& object, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
    MStatus reset(
        const MDagPath& path, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
    /// Walks from `path` (or else `object`, or else the world) with the filter of the info.
    MStatus reset(MIteratorType& dagInfoObject, const MObject* object, const MDagPath* path,
        TraversalType type = kDepthFirst);

    MObject currentItem(MStatus* ReturnStatus = nullptr);
    /// Obsolete name of currentItem().
    MObject item(MStatus* ReturnStatus = nullptr);
    MStatus next();
    MStatus prune();
    bool isDone(MStatus* ReturnStatus = nullptr) const;
    MObject root(MStatus* ReturnStatus = nullptr);
    /// Levels below the world (the world is 0, a top-level node 1).
    unsigned int depth(MStatus* ReturnStatus = nullptr) const;
    TraversalType getType(MStatus* ReturnStatus = nullptr) const;
    MStatus getPath(MDagPath& path) const;
    MStatus getAllPaths(MDagPathArray& paths) const;
    MString fullPathName(MStatus* ReturnStatus = nullptr) const;
    MString partialPathName(MStatus* ReturnStatus = nullptr) const;
    bool isInstanced(bool indirect = true, MStatus* ReturnStatus = nullptr) const;
    unsigned int instanceCount(bool total, MStatus* ReturnStatus = nullptr) const;
    void traverseUnderWorld(bool flag);
    bool willTraverseUnderWorld(MStatus* ReturnStatus = nullptr) const;
    static const char* className();

private:
    /// Takes the next node of the walk (filtered or not) as the current one.
    void pop();
    /// Queues the children of a node.
    void pushChildren(const MObject& node);
    /// Moves on from nodes the filter does not take.
    void settle();
    MStatus start(const MObject& root, TraversalType type, std::vector<MFn::Type> filter);

    MObject m_root;
    TraversalType m_type = kDepthFirst;
    std::vector<MFn::Type> m_filter; ///< empty: every node
    bool m_underWorld = false;
    /// Nodes still to visit: a stack (depth first, top at the back) or a queue (breadth first,
    /// from m_head).
    std::vector<MObject> m_pending;
    size_t m_head = 0;
    MObject m_current;
    bool m_pruned = false;
};
