// Helpers of the deformer evaluation.
#include "geometry/deformerAlgo.h"

#include "dg/graph.h"
#include "dg/node.h"
#include "dg/value.h" // the Slot that node.h uses inline
#include "geometry/component.h"
#include "geometry/meshNode.h"
#include "geometry/objectSetNode.h"

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPxGeometryFilter.h>

#include <algorithm>

namespace vnhost::geometry {

namespace {

// Head of a per-thread chain of active scopes, linked through m_previous. A deform running on one
// thread is not visible to currentDeform on another.
thread_local const DeformScope* t_innermost = nullptr;

Attribute* attributeOf(const MObject& attribute)
{
    return Attribute::from(attribute);
}

bool isGeometryFilter(const Node* node)
{
    return node && node->isAlive() && node->hasFn(MFn::kGeometryFilt);
}

/// Guards the walks along a stack of deformers against a connection cycle.
constexpr int kMaxStackDepth = 10000;

} // namespace

// m_previous must take the old head before the body replaces it, or the scope would link to itself
// and currentDeform could loop forever.
DeformScope::DeformScope(const DeformContext& context) : m_context(context), m_previous(t_innermost)
{
    t_innermost = this;
}

DeformScope::~DeformScope()
{
    // Restoring the saved head is right only if scopes end in reverse order of their start and on
    // the same thread, as local variables do.
    t_innermost = m_previous;
}

const DeformContext* currentDeform(const MeshData* mesh)
{
    // The search runs from the innermost scope outwards, so when deforms nest, an outer mesh is
    // still found, and the latest scope wins if two name the same mesh.
    for (const DeformScope* scope = t_innermost; scope; scope = scope->m_previous)
        if (scope->m_context.mesh == mesh)
            return &scope->m_context;
    return nullptr;
}

MObject deformerSetOf(const MObject& deformer)
{
    Node* node = Node::from(deformer);
    if (!isGeometryFilter(node))
        return MObject();
    Attribute* message = attributeOf(MPxNode::message);
    // Attributes are compared by pointer, and the first set fed by the deformer's message is
    // taken.
    for (const Connection& c : node->outgoing())
        if (c.source.attribute == message && c.destination.node->hasFn(MFn::kSet))
            return c.destination.node->object();
    return MObject();
}

MObject outputShapeOf(const MObject& deformer, unsigned int index)
{
    Attribute* output = attributeOf(MPxGeometryFilter::outputGeom);
    Attribute* inputGeometry = attributeOf(MPxGeometryFilter::inputGeom);
    Attribute* inMesh = attributeOf(MeshNode::inMesh);
    Node* node = Node::from(deformer);
    // Follows the geometry downstream, one deformer per step, until it reaches a mesh's inMesh. A
    // step that finds no match leaves next null, which ends the loop; a cycle ends at the depth
    // limit, and both give a null object.
    for (int depth = 0; isGeometryFilter(node) && depth < kMaxStackDepth; ++depth) {
        Node* next = nullptr;
        for (const Connection& c : node->outgoing()) {
            if (c.source.attribute != output || c.source.indices[0] != index)
                continue;
            Node* to = c.destination.node;
            if (c.destination.attribute == inMesh && to->hasFn(MFn::kMesh))
                return to->object();
            if (c.destination.attribute == inputGeometry && isGeometryFilter(to)) {
                next = to;
                // The index can change from one deformer to the next: if outputGeom[0] feeds input
                // 2 of the next one, the walk goes on from its outputGeom[2]. The break is needed
                // because the remaining connections of this node would otherwise be compared with
                // the new index.
                index = c.destination.indices[0];
                break;
            }
        }
        node = next;
    }
    return MObject();
}

MObject inputShapeOf(const MObject& deformer, unsigned int index)
{
    Attribute* output = attributeOf(MPxGeometryFilter::outputGeom);
    Attribute* inputGeometry = attributeOf(MPxGeometryFilter::inputGeom);
    Attribute* outMesh = attributeOf(MeshNode::outMesh);
    Node* node = Node::from(deformer);
    // The same walk upstream: it reads incoming connections and ends at a mesh's outMesh, carrying
    // the source's index to the step before.
    for (int depth = 0; isGeometryFilter(node) && depth < kMaxStackDepth; ++depth) {
        Node* next = nullptr;
        for (const Connection& c : node->incoming()) {
            if (c.destination.attribute != inputGeometry || c.destination.indices[0] != index)
                continue;
            Node* from = c.source.node;
            if (c.source.attribute == outMesh && from->hasFn(MFn::kMesh))
                return from->object();
            if (c.source.attribute == output && isGeometryFilter(from)) {
                next = from;
                index = c.source.indices[0];
            }
            // An input has at most one source, so the first connection to this index settles the
            // step. If it comes from neither a mesh nor a deformer, next stays null and the walk
            // ends.
            break;
        }
        node = next;
    }
    return MObject();
}

std::vector<unsigned int> connectedOutputIndices(const MObject& deformer)
{
    std::vector<unsigned int> indices;
    Node* node = Node::from(deformer);
    if (!isGeometryFilter(node))
        return indices;
    Attribute* output = attributeOf(MPxGeometryFilter::outputGeom);
    // indices[0] is read only for a source that has exactly one index. An output feeding two
    // destinations appears twice here, so duplicates are removed after sorting: 2, 0, 2 becomes 0,
    // 2.
    for (const Connection& c : node->outgoing())
        if (c.source.attribute == output && c.source.count == 1)
            indices.push_back(c.source.indices[0]);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::vector<unsigned int> inputIndices(const MObject& deformer)
{
    std::vector<unsigned int> indices;
    if (!isGeometryFilter(Node::from(deformer)))
        return indices;
    // This asks which elements of the input array exist and does not look at their connections,
    // unlike connectedOutputIndices.
    MPlug inputs(deformer, MPxGeometryFilter::input);
    MIntArray existing;
    inputs.getExistingArrayAttributeIndices(existing);
    for (unsigned int i = 0; i < existing.length(); ++i)
        indices.push_back(static_cast<unsigned int>(existing[i]));
    std::sort(indices.begin(), indices.end());
    return indices;
}

MObject deformedComponentOf(const MObject& deformer, unsigned int index)
{
    const MObject set = deformerSetOf(deformer);
    const MObject shape = outputShapeOf(deformer, index);
    // A null result and an empty component differ. Null is given when the set or shape is missing,
    // the members cannot be read, or the whole shape is a member; an empty component means that no
    // point is a member.
    if (set.isNull() || shape.isNull())
        return MObject();
    std::vector<std::pair<MDagPath, MObject>> members;
    if (!setMembers(set, &members))
        return MObject();
    // Each instance of the shape may be a member of its own; the deformer moves the points any
    // of them holds. A shape that is no member at all keeps every point where it is.
    MObject chosen = Component::create(MFn::kMeshVertComponent);
    Component* points = Component::from(chosen);
    for (const auto& [path, component] : members) {
        if (path.node() != shape)
            continue;
        const Component* held = Component::from(component);
        // One instance held whole already covers all points, so the lists gathered so far no
        // longer matter.
        if (!held || held->isComplete())
            return MObject();
        // addElement skips indices already present, so the lists form a union: 0, 1, 2 and 2, 5
        // give 0, 1, 2, 5.
        for (int element : held->elements())
            points->addElement(element);
    }
    return chosen;
}

void deformerSetMembersChanged(const MObject& set)
{
    Node* node = Node::from(set);
    if (!node || !node->isAlive())
        return;
    Attribute* usedBy = attributeOf(ObjectSetNode::usedBy);
    Attribute* message = attributeOf(MPxNode::message);
    // This goes from the set back to its deformers over the message connections into usedBy. Each
    // deformer found has its output marked dirty, since a change of members alters which points
    // deformedComponentOf reports.
    for (const Connection& c : node->incoming())
        if (c.destination.attribute == usedBy && c.source.attribute == message
            && isGeometryFilter(c.source.node))
            graph::dirty(MPlug(c.source.node->object(), MPxGeometryFilter::outputGeom));
}

} // namespace vnhost::geometry
