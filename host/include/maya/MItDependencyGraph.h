// Iterator over the dependency graph from a node or a plug.
#pragma once

#include <maya/MFn.h>
#include <maya/MIteratorType.h>
#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MStatus.h>

#include <vector>

/// Walks the graph from a root node or plug along connections, downstream (to what the root
/// feeds) or upstream (to what feeds it), depth or breadth first. The root is the first item.
///
/// At node level each node is visited once, reached through any connection of the node. At plug
/// level the walk follows plugs: from a plug across its connections (and those of its children
/// and elements), and within a node from an input to the outputs it affects (downstream) or
/// from an output to the inputs that affect it (upstream); each plug once.
///
/// A filter makes only nodes of that function-set type items (an MIteratorType may give several:
/// any of them takes a node); the walk goes through the others unless pruning on the filter is
/// enabled, which stops it at them.
///
/// The relationship says what a plug-level walk follows: kDependsOn (the default) and
/// kEvaluationGraph go across connections and, within a node, from an input to what it affects;
/// kConnectedTo goes across connections only (a plug's own children and elements included). A
/// node-level walk follows every connection of a node whichever is given. A plug-level walk from
/// a node root goes on from each connected plug of the node (the root item has a null plug).
class OPENMAYA_EXPORT MItDependencyGraph {
public:
    enum Direction { kDownstream = 0, kUpstream = 1 };
    enum Traversal { kDepthFirst = 0, kBreadthFirst = 1 };
    enum Level { kNodeLevel = 0, kPlugLevel = 1 };
    enum Relationship { kDependsOn = 0, kConnectedTo = 1, kEvaluationGraph = 2 };

    MItDependencyGraph(MObject& rootNode, MFn::Type filter = MFn::kInvalid,
        Direction direction = kDownstream, Traversal traversal = kDepthFirst,
        Level level = kNodeLevel, MStatus* ReturnStatus = nullptr);
    MItDependencyGraph(MPlug& rootPlug, MFn::Type filter = MFn::kInvalid,
        Direction direction = kDownstream, Traversal traversal = kDepthFirst,
        Level level = kPlugLevel, MStatus* ReturnStatus = nullptr);
    /// From the plug when the info's object type is kMPlugObject, else from the node.
    MItDependencyGraph(MObject& rootNode, MPlug& rootPlug, MIteratorType& infoObject,
        Direction direction = kDownstream, Traversal traversal = kDepthFirst,
        Level level = kNodeLevel, MStatus* ReturnStatus = nullptr);
    MItDependencyGraph(MObject& rootNode, MFn::Type filter, Direction direction,
        Traversal traversal, Level level, Relationship relationship,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItDependencyGraph();

    MObject currentItem(MStatus* ReturnStatus = nullptr);
    MObject thisNode(MStatus* ReturnStatus = nullptr);
    /// The plug the current item was reached through (at node level: the plug on the current
    /// node whose connection led there; null for the root node).
    MPlug thisPlug(MStatus* ReturnStatus = nullptr);
    /// The plug on the previous node across the connection that led here.
    MPlug previousPlug(MStatus* ReturnStatus = nullptr);
    MObject rootNode(MStatus* ReturnStatus = nullptr);
    MPlug rootPlug(MStatus* ReturnStatus = nullptr);

    MStatus next();
    MStatus prune();
    bool isDone(MStatus* ReturnStatus = nullptr);
    MStatus reset();
    MStatus resetTo(MObject& rootNode, MFn::Type filter = MFn::kInvalid,
        Direction direction = kDownstream, Traversal traversal = kDepthFirst,
        Level level = kNodeLevel);
    MStatus resetTo(MPlug& rootPlug, MFn::Type filter = MFn::kInvalid,
        Direction direction = kDownstream, Traversal traversal = kDepthFirst,
        Level level = kPlugLevel);

    bool atNodeLevel(MStatus* ReturnStatus = nullptr);
    Direction currentDirection(MStatus* ReturnStatus = nullptr);
    MFn::Type currentFilter(MStatus* ReturnStatus = nullptr);
    Level currentLevel(MStatus* ReturnStatus = nullptr);
    Traversal currentTraversal(MStatus* ReturnStatus = nullptr);
    bool isDirectionDownStream(MStatus* ReturnStatus = nullptr);
    bool isTraversalDepthFirst(MStatus* ReturnStatus = nullptr);
    MStatus setCurrentFilter(MFn::Type filter);
    MStatus resetFilter();
    void disablePruningOnFilter();
    void enablePruningOnFilter();
    bool isPruningOnFilter(MStatus* ReturnStatus = nullptr);
    void setTraversalOverWorldSpaceDependents(bool);
    bool isTraversingOverWorldSpaceDependents(MStatus* ReturnStatus = nullptr);

    /// The nodes (plugs) from the root to the current item.
    MStatus getNodePath(MObjectArray& path) const;
    MStatus getPlugPath(MPlugArray& path) const;
    /// Every node (plug) visited so far, in visiting order.
    MStatus getNodesVisited(MObjectArray& nodesVisted) const;
    MStatus getPlugsVisited(MPlugArray& plugsVisted) const;

private:
    struct Step {
        MObject node;
        MPlug plug; ///< the plug on `node` reached (plug level), or the connection's end here
        MPlug previous; ///< the connection's end on the parent step
        int parent = -1; ///< index into m_visited
    };
    void start();
    void advance();
    void expand(int stepIndex);
    bool matches(const MObject& node) const;
    bool seen(const Step& step) const;

    MObject m_rootNode;
    MPlug m_rootPlug;
    bool m_fromPlug = false;
    std::vector<MFn::Type> m_filter; ///< empty: every node
    Relationship m_relationship = kDependsOn;
    Direction m_direction = kDownstream;
    Traversal m_traversal = kDepthFirst;
    Level m_level = kNodeLevel;
    bool m_pruning = false;
    bool m_worldSpace = false;
    std::vector<Step> m_visited; ///< every step taken, in order
    std::vector<Step> m_pending;
    size_t m_head = 0;
    int m_current = -1;
    bool m_pruneCurrent = false;
};
