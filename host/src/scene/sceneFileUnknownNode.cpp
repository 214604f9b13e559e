// The unknown node types.
#include "scene/sceneFileUnknownNode.h"

#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"

namespace vnhost {

namespace {

constexpr unsigned int kUnknownId = 0x554E4B4E; // UNKN
constexpr unsigned int kUnknownDagId = 0x554E4B44; // UNKD

} // namespace

// The creators set here decide which C++ object sits behind each node; unknownNodeRecord
// recognises a node by that class, not by its type name.
void registerUnknownNodeTypes()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    NodeTypeRegistry::BuiltinType unknown;
    unknown.name = kUnknownNodeType;
    unknown.id = MTypeId(kUnknownId);
    unknown.creator = UnknownNode::creator;
    registry.registerBuiltin(unknown);

    NodeTypeRegistry::BuiltinType unknownDag;
    unknownDag.name = kUnknownDagNodeType;
    unknownDag.id = MTypeId(kUnknownDagId);
    // Presented as a transform that also answers to kDagNode, so nodes from the file can be
    // parented below it.
    unknownDag.apiType = MFn::kTransform;
    unknownDag.alsoHasFn = {MFn::kDagNode};
    unknownDag.kind = MPxNode::kTransformNode;
    unknownDag.isDag = true;
    unknownDag.parentType = "transform";
    unknownDag.creator = UnknownDagNode::creator;
    registry.registerBuiltin(unknownDag);
}

// The pointer leads into the node's own user object, so it must not outlive the node. For a
// non-null result the scene writer emits the kept statements instead of reading plugs.
UnknownNodeRecord* unknownNodeRecord(const MObject& node)
{
    const Node* found = Node::from(node);
    if (!found || !found->userNode())
        return nullptr;
    if (auto* plain = dynamic_cast<UnknownNode*>(found->userNode()))
        return &plain->record;
    // The two classes share no base that holds the record, so each needs its own cast.
    if (auto* dag = dynamic_cast<UnknownDagNode*>(found->userNode()))
        return &dag->record;
    return nullptr;
}

} // namespace vnhost
