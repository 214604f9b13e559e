// MFnSet: works on objectSet nodes.
#include "base/output.h"
#include "command/selectionListData.h"
#include "dg/scene.h"
#include "geometry/component.h"
#include "geometry/objectSetNode.h"

#include <maya/MFnSet.h>
#include <maya/MSelectionList.h>

#include <set>

using vnhost::SelectionItem;
using vnhost::geometry::Component;
using vnhost::geometry::ObjectSetNode;

namespace {

// Resolves the attached object to its set node. A null result comes with kInvalidParameter, which
// the methods below return or report before they touch the node.
ObjectSetNode* setOf(const MObject& object, MStatus* status)
{
    ObjectSetNode* set = ObjectSetNode::from(object);
    if (status)
        *status = set ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return set;
}

/// Adds an item to a set, printing why it cannot be a member.
MStatus addItem(ObjectSetNode* set, const SelectionItem& item)
{
    std::string error;
    MStatus status = set->add(item, &error);
    // A refusal that gives no text is not printed, but its status still reaches the caller.
    if (!status && !error.empty())
        vnhost::output::error(error);
    return status;
}

/// Appends the members of `set` to `out`; nested sets are replaced by their members (each set
/// once, so a cycle of sets ends), and a path met again has its component merged into the one
/// already given.
void flattenInto(const ObjectSetNode* set, std::vector<SelectionItem>& out,
    std::set<const ObjectSetNode*>& visited)
{
    // The set is marked before its members are read: with A holding B and B holding A, the second
    // call for A returns here instead of recursing without end.
    if (!visited.insert(set).second)
        return;
    for (const ObjectSetNode::Entry& entry : set->liveEntries()) {
        const SelectionItem& item = entry.item;
        if (item.kind == SelectionItem::Kind::Node) {
            // A nested set is never listed itself, so an empty one adds nothing to the result.
            if (const ObjectSetNode* nested = ObjectSetNode::from(item.node)) {
                flattenInto(nested, out, visited);
                continue;
            }
        }
        bool merged = false;
        // Linear search through what has been gathered so far, so the cost grows with the square
        // of the number of distinct members.
        for (SelectionItem& given : out) {
            // Kinds must match as well as nodes: a node held once as a plain node and once as a
            // DAG path stays two items.
            if (given.kind != item.kind || given.node != item.node)
                continue;
            // Plain nodes and equal plugs have no component to combine, so the repeat is simply
            // dropped.
            if (item.kind == SelectionItem::Kind::Node
                || (item.kind == SelectionItem::Kind::Plug && given.plug == item.plug)) {
                // The path is compared as well as the node, so two instances of one shape remain
                // separate items.
                merged = true;
            } else if (item.kind == SelectionItem::Kind::Dag && given.path == item.path) {
                // Changes the component already in `out`: elements 1 and 2 followed by a member
                // with element 5 leave one item that covers 1, 2 and 5. Once the component has
                // become null, later parts of the same path find no `mine` and the item stays
                // whole.
                Component* mine = Component::from(given.component);
                const Component* more = Component::from(item.component);
                if (!mine || !more || more->componentType() != mine->componentType())
                    given.component = MObject(); // a whole member (or mixed kinds) wins
                else if (more->isComplete())
                    mine->setComplete(true, more->completeCount());
                else
                    for (int index : more->elements())
                        mine->addElement(index);
                merged = true;
            }
            if (merged)
                break;
        }
        if (!merged) {
            SelectionItem copy = item;
            // Later merges add elements to this component in place, so it must be a duplicate;
            // sharing it would change the membership stored in the set.
            if (!copy.component.isNull())
                copy.component = Component::copy(copy.component);
            out.push_back(copy);
        }
    }
}

} // namespace

MFnSet::MFnSet() = default;

MFnSet::MFnSet(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnSet::MFnSet(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnSet::~MFnSet() = default;

MFn::Type MFnSet::type() const
{
    return MFn::kSet;
}

// Makes the node first, then restricts and fills it. The node is kept only if each step succeeds;
// otherwise it is deleted and a null object is returned.
MObject MFnSet::create(
    const MSelectionList& members, Restriction restriction, MStatus* ReturnStatus)
{
    MStatus status;
    MObject node = vnhost::geometry::createObjectSet("", &status);
    ObjectSetNode* set = node.isNull() ? nullptr : ObjectSetNode::from(node);
    if (set) {
        status = set->setRestriction(restriction);
        // A local copy, so pruning leaves the caller's list as it was.
        vnhost::SelectionListData items = members.data();
        items.prune();
        // The restriction is in place before the first item goes in. The loop also tests `status`,
        // so a failed setRestriction() adds nothing and the first refused item ends the filling.
        for (size_t i = 0; status && i < items.items.size(); ++i)
            status = addItem(set, items.items[i]);
        if (!status) {
            vnhost::Scene::instance().deleteNode(node);
            node = MObject();
        }
    }
    // After a failure the function set stays attached to whatever it had before the call.
    if (status)
        m_object = node;
    if (ReturnStatus)
        *ReturnStatus = status ? MStatus(MStatus::kSuccess) : status;
    return node;
}

// Items are added to what `members` already holds; the list is not emptied first.
MStatus MFnSet::getMembers(MSelectionList& members, bool flatten) const
{
    MStatus status;
    const ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    std::vector<SelectionItem> items;
    if (flatten) {
        // Starts empty for each call, because it records only the sets met during this one
        // flattening.
        std::set<const ObjectSetNode*> visited;
        flattenInto(set, items, visited);
    } else {
        for (const ObjectSetNode::Entry& entry : set->liveEntries()) {
            SelectionItem copy = entry.item;
            // Duplicated so that a caller who edits a component in the returned list does not edit
            // the set's own entry.
            if (!copy.component.isNull())
                copy.component = Component::copy(copy.component);
            items.push_back(copy);
        }
    }
    for (const SelectionItem& item : items)
        members.data().add(item);
    return MStatus::kSuccess;
}

MStatus MFnSet::addMember(const MObject& obj)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    // Only nodes can be added through this overload. A component object does not say which shape
    // it belongs to, so it has to come with a path through the next overload.
    if (obj.isNull() || !obj.hasFn(MFn::kDependencyNode))
        return MStatus::kInvalidParameter;
    return addItem(set, SelectionItem::ofNode(obj));
}

// A null component means the whole object, the same meaning flattenInto() gives it.
MStatus MFnSet::addMember(const MDagPath& obj, const MObject& component)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    if (!obj.isValid())
        return MStatus::kInvalidParameter;
    return addItem(set, SelectionItem::ofPath(obj, component));
}

MStatus MFnSet::addMember(const MPlug& plug)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    if (plug.isNull())
        return MStatus::kInvalidParameter;
    return addItem(set, SelectionItem::ofPlug(plug));
}

// All or nothing: if one item is refused, the set gets back the entries it had before the call.
MStatus MFnSet::addMembers(const MSelectionList& list)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    // Must be a copy and not a reference, since add() changes the live entries. With A, B and C
    // given and C refused, restoring it takes A and B out again.
    const std::vector<ObjectSetNode::Entry> before = set->entries();
    vnhost::SelectionListData items = list.data();
    items.prune();
    for (const SelectionItem& item : items.items) {
        status = addItem(set, item);
        if (!status) {
            set->setEntries(before);
            return status;
        }
    }
    return MStatus::kSuccess;
}

// Tests only for null, not for a node type as addMember() does; whatever else is wrong with the
// object is left to remove() to answer.
MStatus MFnSet::removeMember(const MObject& obj)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    if (obj.isNull())
        return MStatus::kInvalidParameter;
    return set->remove(SelectionItem::ofNode(obj));
}

MStatus MFnSet::removeMember(const MDagPath& obj, const MObject& component)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    if (!obj.isValid())
        return MStatus::kInvalidParameter;
    return set->remove(SelectionItem::ofPath(obj, component));
}

// Stops at the first failure without restoring anything, unlike addMembers(): items removed before
// it stay removed.
MStatus MFnSet::removeMembers(const MSelectionList& list)
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    vnhost::SelectionListData items = list.data();
    items.prune();
    for (const SelectionItem& item : items.items) {
        status = set->remove(item);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

bool MFnSet::isMember(const MObject& object, MStatus* ReturnStatus) const
{
    const ObjectSetNode* set = setOf(m_object, ReturnStatus);
    // A null object is just not a member: the status then still says success, because only a
    // missing set makes setOf() report a failure.
    if (!set || object.isNull())
        return false;
    SelectionItem item;
    item.kind = SelectionItem::Kind::Node;
    item.node = object;
    return set->contains(item);
}

bool MFnSet::isMember(const MDagPath& object, const MObject& component, MStatus* ReturnStatus) const
{
    const ObjectSetNode* set = setOf(m_object, ReturnStatus);
    // As in the overload above, an invalid path gives false with a successful status, so false
    // alone does not tell the two cases apart.
    if (!set || !object.isValid())
        return false;
    return set->contains(SelectionItem::ofPath(object, component));
}

MStatus MFnSet::clear()
{
    MStatus status;
    ObjectSetNode* set = setOf(m_object, &status);
    if (!set)
        return status;
    return set->clear();
}

MFnSet::Restriction MFnSet::restriction(MStatus* ReturnStatus) const
{
    const ObjectSetNode* set = setOf(m_object, ReturnStatus);
    // kNone is returned both for a set without a restriction and when no set is attached; the
    // status tells which.
    return set ? static_cast<Restriction>(set->restriction()) : kNone;
}
