// The object set node.
#include "geometry/objectSetNode.h"

#include "dg/graph.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "geometry/component.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSet.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cassert>
#include <map>

namespace vnhost::geometry {

MObject ObjectSetNode::dagSetMembers, ObjectSetNode::dnSetMembers, ObjectSetNode::usedBy;
MObject ObjectSetNode::memberWireframeColor;
MObject ObjectSetNode::verticesOnlySet, ObjectSetNode::edgesOnlySet, ObjectSetNode::facetsOnlySet,
    ObjectSetNode::editPointsOnlySet, ObjectSetNode::renderableOnlySet;

namespace {

constexpr unsigned int kObjectSetId = 0x4F534554; // OSET

/// The restriction flags in MFnSet::Restriction order (kVerticesOnly first).
MObject* const restrictionFlags[]
    = {&ObjectSetNode::verticesOnlySet, &ObjectSetNode::edgesOnlySet, &ObjectSetNode::facetsOnlySet,
        &ObjectSetNode::editPointsOnlySet, &ObjectSetNode::renderableOnlySet};

std::string itemName(const SelectionItem& item)
{
    if (item.node.isNull() || !item.node.get()->isAlive())
        return "(deleted node)";
    return item.text();
}

/// The vertex count of the mesh at the end of `path`, or -1 when it is no mesh.
int vertexCountOf(const MDagPath& path)
{
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(path.node(), holder);
    return mesh ? mesh->numVertices() : -1;
}

/// Whether the entry's component holds every element of `component`.
bool holdsElements(const MObject& held, const MObject& component)
{
    const Component* mine = Component::from(held);
    const Component* asked = Component::from(component);
    if (!mine || mine->isComplete())
        return true;
    if (!asked || asked->isComplete())
        return false;
    return std::all_of(asked->elements().begin(), asked->elements().end(),
        [mine](int index) { return mine->contains(index); });
}

SetMembersChangedHook s_membersChanged = nullptr;

void notifyMembersChanged(const MObject& set)
{
    if (s_membersChanged)
        s_membersChanged(set);
}

} // namespace

void setSetMembersChangedHook(SetMembersChangedHook hook)
{
    s_membersChanged = hook;
}

void* ObjectSetNode::creator()
{
    return new ObjectSetNode();
}

MStatus ObjectSetNode::initialize()
{
    MFnMessageAttribute message;
    dagSetMembers = message.create("dagSetMembers", "dsm");
    message.setArray(true);
    message.setIndexMatters(false);
    dnSetMembers = message.create("dnSetMembers", "dnsm");
    message.setArray(true);
    message.setIndexMatters(false);
    usedBy = message.create("usedBy", "ub");
    message.setArray(true);
    message.setIndexMatters(false);

    MFnNumericAttribute numeric;
    memberWireframeColor
        = numeric.create("memberWireframeColor", "mwc", MFnNumericData::kShort, -1);
    const char* names[][2] = {{"verticesOnlySet", "vo"}, {"edgesOnlySet", "eo"},
        {"facetsOnlySet", "fo"}, {"editPointsOnlySet", "ep"}, {"renderableOnlySet", "ro"}};
    for (size_t i = 0; i < 5; ++i)
        *restrictionFlags[i]
            = numeric.create(names[i][0], names[i][1], MFnNumericData::kBoolean, 0);

    for (const MObject* attribute :
        {&dagSetMembers, &dnSetMembers, &usedBy, &memberWireframeColor, &verticesOnlySet,
            &edgesOnlySet, &facetsOnlySet, &editPointsOnlySet, &renderableOnlySet}) {
        MStatus status = addAttribute(*attribute);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

ObjectSetNode* ObjectSetNode::from(const MObject& set)
{
    Node* node = Node::from(set);
    if (!node || !node->isAlive())
        return nullptr;
    return dynamic_cast<ObjectSetNode*>(node->userNode());
}

std::vector<ObjectSetNode::Entry> ObjectSetNode::liveEntries() const
{
    std::vector<Entry> live;
    for (const Entry& entry : m_entries)
        if (entry.item.isAlive())
            live.push_back(entry);
    return live;
}

MStatus ObjectSetNode::setEntries(const std::vector<Entry>& entries)
{
    m_entries = entries;
    return syncConnections();
}

int ObjectSetNode::restriction() const
{
    const MObject self = thisMObject();
    for (int i = 0; i < 5; ++i)
        if (MPlug(self, *restrictionFlags[i]).asBool())
            return i + 1;
    return MFnSet::kNone;
}

MStatus ObjectSetNode::setRestriction(int restriction)
{
    if (restriction < MFnSet::kNone || restriction > MFnSet::kRenderableOnly)
        return MStatus::kInvalidParameter;
    const MObject self = thisMObject();
    for (int i = 0; i < 5; ++i) {
        MStatus status = MPlug(self, *restrictionFlags[i]).setBool(i + 1 == restriction);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

unsigned int ObjectSetNode::nextLogicalIndex() const
{
    unsigned int next = 0;
    for (const Entry& entry : m_entries)
        next = std::max(next, entry.logicalIndex + 1);
    return next;
}

MStatus ObjectSetNode::add(const SelectionItem& item, std::string* error)
{
    const std::string setName = name().asChar();
    if (!item.isAlive()) {
        if (error)
            *error = "Cannot add a deleted node to set '" + setName + "'.";
        return MStatus::kInvalidParameter;
    }
    if (item.node == thisMObject()) {
        if (error)
            *error = "Set '" + setName + "' cannot be a member of itself.";
        return MStatus::kInvalidParameter;
    }
    const Component* component = Component::from(item.component);
    if (!item.component.isNull() && (item.kind != SelectionItem::Kind::Dag || !component)) {
        if (error)
            *error = "'" + itemName(item) + "' has a component that set '" + setName
                + "' cannot hold.";
        return MStatus::kInvalidParameter;
    }

    const int restricted = restriction();
    bool allowed = true;
    switch (restricted) {
    case MFnSet::kNone: break;
    case MFnSet::kVerticesOnly:
        allowed = component && component->componentType() == MFn::kMeshVertComponent;
        break;
    case MFnSet::kEdgesOnly:
        allowed = component && component->componentType() == MFn::kMeshEdgeComponent;
        break;
    case MFnSet::kFacetsOnly:
        allowed = component && component->componentType() == MFn::kMeshPolygonComponent;
        break;
    case MFnSet::kEditPointsOnly: allowed = false; break;
    case MFnSet::kRenderableOnly: allowed = item.kind == SelectionItem::Kind::Dag; break;
    default: assert(!"unknown set restriction");
    }
    if (!allowed) {
        static const char* const kinds[] = {
            "", "mesh vertices", "mesh edges", "mesh faces", "edit points", "renderable objects"};
        if (error)
            *error = "Set '" + setName + "' holds " + kinds[restricted] + " only: '"
                + itemName(item) + "' cannot be added.";
        return MStatus::kInvalidParameter;
    }

    for (Entry& entry : m_entries) {
        if (!entry.item.isAlive() || entry.item.kind != item.kind || entry.item.node != item.node)
            continue;
        if (item.kind == SelectionItem::Kind::Node)
            return MStatus::kSuccess;
        if (item.kind == SelectionItem::Kind::Plug) {
            if (entry.item.plug == item.plug)
                return MStatus::kSuccess;
            continue;
        }
        if (!(entry.item.path == item.path))
            continue;
        // The same path: a whole member stays whole; otherwise the elements are merged, into a
        // copy, since saved entry lists (undo) share the components they were given.
        if (entry.item.component.isNull())
            return MStatus::kSuccess;
        if (!component) {
            entry.item.component = MObject();
            notifyMembersChanged(thisMObject());
            return MStatus::kSuccess;
        }
        if (component->componentType() != Component::from(entry.item.component)->componentType()) {
            if (error)
                *error = "'" + itemName(item) + "' has components of another kind than set '"
                    + setName + "' holds for it.";
            return MStatus::kInvalidParameter;
        }
        entry.item.component = Component::copy(entry.item.component);
        Component* held = Component::from(entry.item.component);
        if (component->isComplete())
            held->setComplete(true, component->completeCount());
        else
            for (int index : component->elements())
                held->addElement(index);
        notifyMembersChanged(thisMObject());
        return MStatus::kSuccess;
    }

    Entry entry;
    entry.item = item;
    // The set keeps its own copy: later edits of the caller's component change nothing here.
    if (!item.component.isNull())
        entry.item.component = Component::copy(item.component);
    entry.logicalIndex = nextLogicalIndex();
    m_entries.push_back(entry);
    return syncConnections();
}

MStatus ObjectSetNode::remove(const SelectionItem& item)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (!entry.item.isAlive() || entry.item.kind != item.kind || entry.item.node != item.node)
            continue;
        if (item.kind == SelectionItem::Kind::Plug && !(entry.item.plug == item.plug))
            continue;
        if (item.kind == SelectionItem::Kind::Dag && !(entry.item.path == item.path))
            continue;

        const Component* removed = Component::from(item.component);
        if (item.kind == SelectionItem::Kind::Dag && removed && !removed->isComplete()) {
            // Some elements go: a whole member first becomes the list of all its points.
            Component* held = nullptr;
            if (entry.item.component.isNull()) {
                const int count = vertexCountOf(entry.item.path);
                if (count < 0)
                    return MStatus::kSuccess;
                entry.item.component = Component::create(removed->componentType());
                held = Component::from(entry.item.component);
                held->setComplete(true, count);
            } else {
                entry.item.component = Component::copy(entry.item.component);
                held = Component::from(entry.item.component);
            }
            if (held->isComplete() && held->completeCount() < 0) {
                held->setComplete(true, std::max(vertexCountOf(entry.item.path), 0));
            }
            for (int index : removed->elements())
                held->removeElement(index);
            if (!held->isEmpty()) {
                notifyMembersChanged(thisMObject());
                return MStatus::kSuccess;
            }
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        return syncConnections();
    }
    return MStatus::kSuccess;
}

bool ObjectSetNode::contains(const SelectionItem& item) const
{
    for (const Entry& entry : m_entries) {
        if (!entry.item.isAlive() || entry.item.node != item.node)
            continue;
        switch (item.kind) {
        case SelectionItem::Kind::Node:
            // A node is a member through any of its entries (a DAG node through any path).
            if (entry.item.kind != SelectionItem::Kind::Plug)
                return true;
            break;
        case SelectionItem::Kind::Plug:
            if (entry.item.kind == SelectionItem::Kind::Plug && entry.item.plug == item.plug)
                return true;
            break;
        case SelectionItem::Kind::Dag:
            if (entry.item.kind == SelectionItem::Kind::Dag && entry.item.path == item.path
                && (item.component.isNull() || holdsElements(entry.item.component, item.component)))
                return true;
            break;
        }
    }
    return false;
}

MStatus ObjectSetNode::clear()
{
    m_entries.clear();
    return syncConnections();
}

MStatus ObjectSetNode::syncConnections()
{
    const MObject self = thisMObject();
    // Every change of the entry list that adds or drops an entry comes through here.
    notifyMembersChanged(self);
    std::map<unsigned int, MObject> wanted[2]; // logical index -> member node; dsm, dnsm
    for (const Entry& entry : m_entries)
        if (entry.item.isAlive())
            wanted[entry.item.kind == SelectionItem::Kind::Dag ? 0 : 1][entry.logicalIndex]
                = entry.item.node;

    const MObject* arrays[2] = {&dagSetMembers, &dnSetMembers};
    for (int a = 0; a < 2; ++a) {
        MPlug array(self, *arrays[a]);
        MIntArray existing;
        array.getExistingArrayAttributeIndices(existing);
        for (unsigned int i = 0; i < existing.length(); ++i) {
            const auto index = static_cast<unsigned int>(existing[i]);
            const MPlug element = array.elementByLogicalIndex(index);
            const MPlug source = graph::sourceOf(element);
            if (source.isNull())
                continue;
            const auto found = wanted[a].find(index);
            if (found != wanted[a].end() && source.node() == found->second
                && source.attribute() == MPxNode::message)
                continue;
            std::string why;
            MStatus status = graph::disconnect(source, element, &why);
            if (!status)
                return status;
        }
        for (const auto& [index, member] : wanted[a]) {
            const MPlug element = array.elementByLogicalIndex(index);
            const MPlug source(member, MPxNode::message);
            if (graph::isConnected(source, element))
                continue;
            std::string why;
            MStatus status = graph::connect(source, element, true, &why);
            if (!status)
                return status;
        }
    }
    return MStatus::kSuccess;
}

MObject createObjectSet(const std::string& name, MStatus* status)
{
    // Sets are named set1, set2, ... as the host names them, not after their type.
    return Scene::instance().createNode(
        "objectSet", name.empty() ? "set#" : name, MObject(), status);
}

MStatus addSetMember(const MObject& set, const MDagPath& shape, const MObject& component)
{
    ObjectSetNode* node = ObjectSetNode::from(set);
    if (!node)
        return MStatus::kInvalidParameter;
    std::string error;
    return node->add(SelectionItem::ofPath(shape, component), &error);
}

MStatus removeSetMember(const MObject& set, const MDagPath& shape, const MObject& component)
{
    ObjectSetNode* node = ObjectSetNode::from(set);
    if (!node)
        return MStatus::kInvalidParameter;
    return node->remove(SelectionItem::ofPath(shape, component));
}

MStatus setMembers(const MObject& set, std::vector<std::pair<MDagPath, MObject>>* members)
{
    const ObjectSetNode* node = ObjectSetNode::from(set);
    if (!node || !members)
        return MStatus::kInvalidParameter;
    members->clear();
    for (const ObjectSetNode::Entry& entry : node->liveEntries())
        if (entry.item.kind == SelectionItem::Kind::Dag)
            members->emplace_back(entry.item.path,
                entry.item.component.isNull() ? MObject() : Component::copy(entry.item.component));
    return MStatus::kSuccess;
}

MObject setMemberComponent(const MObject& set, const MDagPath& path, bool* isMember)
{
    if (isMember)
        *isMember = false;
    const ObjectSetNode* node = ObjectSetNode::from(set);
    if (!node)
        return MObject();
    for (const ObjectSetNode::Entry& entry : node->liveEntries()) {
        if (entry.item.kind != SelectionItem::Kind::Dag || !(entry.item.path == path))
            continue;
        if (isMember)
            *isMember = true;
        return entry.item.component.isNull() ? MObject() : Component::copy(entry.item.component);
    }
    return MObject();
}

void registerSetNodeType()
{
    NodeTypeRegistry::BuiltinType set;
    set.name = "objectSet";
    set.id = MTypeId(kObjectSetId);
    set.apiType = MFn::kSet;
    set.creator = ObjectSetNode::creator;
    set.initialize = ObjectSetNode::initialize;
    NodeTypeRegistry::instance().registerBuiltin(set);
}

} // namespace vnhost::geometry
