// The object set node.
#include "geometry/objectSetNode.h"

#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dg/graph.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "geometry/component.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/meshTopology.h"
#include "scene/sceneFile.h"

#include <maya/MDataHandle.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSet.h>
#include <maya/MFnStringArrayData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <map>

namespace vnhost::geometry {

// Implements a set node whose members live in an entry list, mirrored as message connections and
// readable as strings. Strings written to memberStrings stay pending while a scene file is read
// and become entries when the read-finished hook runs or, outside a read, at once. Members added
// singly or read from strings must pass refusalOf, while setEntries takes a list as given. When an
// entry is added or dropped, syncConnections rewires the two member arrays by logical index; a
// change to the elements of an existing entry calls just the change hook.
MObject ObjectSetNode::dagSetMembers, ObjectSetNode::dnSetMembers, ObjectSetNode::usedBy;
MObject ObjectSetNode::memberWireframeColor, ObjectSetNode::memberStrings;
MObject ObjectSetNode::verticesOnlySet, ObjectSetNode::edgesOnlySet, ObjectSetNode::facetsOnlySet,
    ObjectSetNode::editPointsOnlySet, ObjectSetNode::renderableOnlySet;

namespace {

/// The vertices of a mesh shape, or of a transform's first mesh shape (0 for anything else).
int vertexCountOf(const MObject& node)
{
    // A transform is measured by its first mesh child. entriesFromStrings passes the result on as
    // the element limit for parsing a component.
    MObject shape = node;
    if (!shape.hasFn(MFn::kMesh))
        for (const MObject& child : dag::childrenOf(node))
            if (child.hasFn(MFn::kMesh)) {
                shape = child;
                break;
            }
    MObject holder;
    const MeshData* mesh = shape.hasFn(MFn::kMesh) ? MeshNode::outputOf(shape, holder) : nullptr;
    return mesh ? mesh->numVertices() : 0;
}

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
    // An entry without a component stands for the whole object and so holds whatever is asked. A
    // partial list does not answer for a complete request. Holding 1, 2, 3 gives true for 2, 3 and
    // false for 2, 4.
    const Component* mine = Component::from(held);
    const Component* asked = Component::from(component);
    if (!mine || mine->isComplete())
        return true;
    if (!asked || asked->isComplete())
        return false;
    return std::all_of(asked->elements().begin(), asked->elements().end(),
        [mine](int index) { return mine->contains(index); });
}

// There is one slot, so setting a hook replaces the previous one, and null turns notification off.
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
    // With indices that do not matter, a connection may go to the next free element. This node
    // still picks the elements itself, by the logical index of each entry.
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
    // The order here must match restrictionFlags, as the loop pairs them by position.
    // restriction() then reads position i as the MFnSet value i + 1.
    const char* names[][2] = {{"verticesOnlySet", "vo"}, {"edgesOnlySet", "eo"},
        {"facetsOnlySet", "fo"}, {"editPointsOnlySet", "ep"}, {"renderableOnlySet", "ro"}};
    for (size_t i = 0; i < 5; ++i)
        *restrictionFlags[i]
            = numeric.create(names[i][0], names[i][1], MFnNumericData::kBoolean, 0);

    MFnTypedAttribute typed;
    MFnStringArrayData noStrings;
    memberStrings = typed.create("memberStrings", "mbs", MFnData::kStringArray, noStrings.create());
    typed.setHidden(true);
    // An internal attribute sends reads and writes of its plug through getInternalValue and
    // setInternalValue, so the strings are built from the entries on demand instead of being
    // stored beside them.
    typed.setInternal(true);
    typed.setConnectable(false);

    for (const MObject* attribute : {&dagSetMembers, &dnSetMembers, &usedBy, &memberWireframeColor,
             &verticesOnlySet, &edgesOnlySet, &facetsOnlySet, &editPointsOnlySet,
             &renderableOnlySet, &memberStrings}) {
        MStatus status = addAttribute(*attribute);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

ObjectSetNode* ObjectSetNode::from(const MObject& set)
{
    // A null handle result, a dead node and a node of another type all end as nullptr, so callers
    // need a single test.
    Node* node = Node::from(set);
    if (!node || !node->isAlive())
        return nullptr;
    return dynamic_cast<ObjectSetNode*>(node->userNode());
}

bool ObjectSetNode::getInternalValue(const MPlug& plug, MDataHandle& handle)
{
    if (plug.attribute() != memberStrings)
        return false;
    resolvePendingMembers();
    // While a file is read, strings not yet resolved are what the set holds.
    const std::vector<std::string> strings = m_hasPending ? m_pendingStrings : memberStringsOf();
    MStringArray array;
    for (const std::string& text : strings)
        array.append(MString(text.c_str()));
    MFnStringArrayData data;
    handle.set(data.create(array));
    return true;
}

bool ObjectSetNode::setInternalValue(const MPlug& plug, const MDataHandle& handle)
{
    if (plug.attribute() != memberStrings)
        return false;
    MDataHandle copy(handle);
    MStatus status;
    MFnStringArrayData data(copy.data(), &status);
    // A new value replaces pending strings instead of adding to them. If the handle holds no
    // string array, the list stays empty but still counts as pending, so resolving it empties the
    // set.
    m_pendingStrings.clear();
    if (status) {
        const MStringArray array = data.array();
        for (unsigned int i = 0; i < array.length(); ++i)
            m_pendingStrings.push_back(array[i].str());
    }
    m_hasPending = true;
    // Outside a file every member already exists: the strings are resolved now.
    resolvePendingMembers();
    return true;
}

const std::vector<ObjectSetNode::Entry>& ObjectSetNode::entries() const
{
    // The reference returned is to the stored list, dead entries included. Copy it before changing
    // the set, since adding or erasing entries can invalidate it; liveEntries gives a filtered
    // copy.
    resolvePendingMembers();
    return m_entries;
}

// Writes one string per member, or one per suffix where a DAG member has a component. If entry 3
// yields the suffixes vtx[0:2] and vtx[5], it becomes "d3 ballShape.vtx[0:2]" and "d3
// ballShape.vtx[5]", and the shared index lets entriesFromStrings join them again.
std::vector<std::string> ObjectSetNode::memberStringsOf() const
{
    resolvePendingMembers();
    std::vector<std::string> strings;
    for (const Entry& entry : m_entries) {
        if (!entry.item.isAlive())
            continue;
        const std::string index = std::to_string(entry.logicalIndex);
        switch (entry.item.kind) {
        case SelectionItem::Kind::Dag: {
            // The shortest unique path, which reads back to the same path.
            const std::string path = entry.item.path.partialPathName().str();
            const Component* component = Component::from(entry.item.component);
            if (!component) {
                strings.push_back("d" + index + " " + path);
                break;
            }
            // An entry left with an empty component holds nothing to write.
            for (const std::string& suffix : component->suffixStrings())
                strings.push_back("d" + index + " " + path + "." + suffix);
            break;
        }
        case SelectionItem::Kind::Node: {
            MDagPath path;
            // DAG nodes under different parents may share a name, so a DAG node held as a plain
            // node is written by path. Other nodes, and DAG nodes for which no path is found, use
            // their name.
            const bool dag = entry.item.node.hasFn(MFn::kDagNode)
                && MDagPath::getAPathTo(entry.item.node, path);
            strings.push_back("n" + index + " "
                + (dag ? path.partialPathName().str()
                       : MFnDependencyNode(entry.item.node).name().str()));
            break;
        }
        case SelectionItem::Kind::Plug:
            strings.push_back("p" + index + " " + entry.item.plug.name().str());
            break;
        }
    }
    return strings;
}

void ObjectSetNode::resolvePendingMembers(bool force) const
{
    // During a read the strings may name nodes that do not exist yet, so they wait. The force
    // argument lets the read-finished hook resolve them regardless of that state.
    if (!m_hasPending || (!force && isReadingSceneFile()))
        return;
    // Taken first: what resolving reads of this set sees the entries as they were.
    const std::vector<std::string> strings = std::move(m_pendingStrings);
    // A moved-from vector has no guaranteed content, hence the explicit clear. The flag has to
    // drop before the work below, because an accessor called along the way, for instance by the
    // change hook, would otherwise start resolving again.
    m_pendingStrings.clear();
    m_hasPending = false;
    m_entries = entriesFromStrings(strings);
    syncConnections();
}

// Checks each string for syntax, then looks up its target, parses its component, asks refusalOf
// and finally merges or appends it. A string that fails any step is reported and skipped while the
// others go on. The list is built separately, so m_entries stays untouched until the caller
// assigns it.
std::vector<ObjectSetNode::Entry> ObjectSetNode::entriesFromStrings(
    const std::vector<std::string>& strings) const
{
    const std::string setName = name().asChar();
    std::vector<Entry> entries;
    auto leaveOut = [&](const std::string& text, const std::string& why) {
        output::warning(
            "Set '" + setName + "': the member string '" + text + "' " + why + "; it is left out.");
    };
    for (const std::string& text : strings) {
        // "<kind><logical index> <selection string>"
        const size_t space = text.find(' ');
        const char kind = text.empty() ? '\0' : text[0];
        // In "d12 ballShape" the space is at 3 and the digits are "12". A space between 2 and 10
        // means one to nine digits, so the index is at most 999999999 and the std::stoul below can
        // neither throw nor exceed an unsigned int.
        const bool digits = space != std::string::npos && space >= 2 && space <= 10
            && std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(space),
                [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        if ((kind != 'd' && kind != 'n' && kind != 'p') || !digits) {
            leaveOut(text, "is not a kind letter and index followed by a member");
            continue;
        }
        const auto index = static_cast<unsigned int>(std::stoul(text.substr(1, space - 1)));
        const std::string selection = text.substr(space + 1);

        // A DAG member's component follows its path (no path holds a dot).
        std::string target = selection;
        MObject component;
        const size_t dot = selection.find('.');
        // Strings of the other kinds are not split here: in a plug's name the dot separates the
        // node from the attribute and must reach the lookup intact.
        if (kind == 'd' && dot != std::string::npos) {
            target = selection.substr(0, dot);
            if (!Component::isSuffix(selection.substr(dot + 1))) {
                leaveOut(text, "has a component this host does not know");
                continue;
            }
        }
        // A pattern could name several nodes: a member string names one.
        if (target.empty() || hasWildcard(target)) {
            leaveOut(text, "names no single member");
            continue;
        }
        std::vector<SelectionItem> found;
        std::string error;
        if (!resolveSelectionText(target, found, &error) || found.size() != 1) {
            leaveOut(text, found.empty() ? "names no node" : "names more than one member");
            continue;
        }
        SelectionItem item = found.front();
        // A lookup can return a DAG item for a node's name, so the letter n accepts it; ofNode
        // below turns it into a plain node member. The letters d and p demand an exact match.
        const bool fits = (kind == 'd' && item.kind == SelectionItem::Kind::Dag)
            || (kind == 'n' && item.kind != SelectionItem::Kind::Plug)
            || (kind == 'p' && item.kind == SelectionItem::Kind::Plug);
        if (!fits) {
            leaveOut(text, "names another kind of member than its letter says");
            continue;
        }
        if (kind == 'd' && dot != std::string::npos) {
            // The range is checked against the shape's vertices before it is made.
            std::string why;
            const std::optional<MObject> parsed = Component::parseSuffix(
                selection.substr(dot + 1), vertexCountOf(item.path.node()), &why);
            if (!parsed) {
                leaveOut(text, why.empty() ? "has a component this host does not know" : why);
                continue;
            }
            component = *parsed;
        }
        // A DAG item is rebuilt with the parsed component, which stays null when the string named
        // the whole object. A plug item is used as it was found.
        if (kind == 'd')
            item = SelectionItem::ofPath(item.path, component);
        else if (kind == 'n')
            item = SelectionItem::ofNode(item.node);
        const std::string refusal = refusalOf(item);
        if (!refusal.empty()) {
            leaveOut(text, "cannot be a member: " + refusal);
            continue;
        }

        // Several strings of one index are the component runs of one path.
        auto same = std::find_if(entries.begin(), entries.end(),
            [index](const Entry& entry) { return entry.logicalIndex == index; });
        if (same == entries.end()) {
            // Keeps one entry per member, which add and remove rely on when they stop at the first
            // match. Components are not compared, so two indices naming different vertices of one
            // path also count as a repeat.
            const bool repeated = std::any_of(
                entries.begin(), entries.end(), [&item](const Entry& entry) {
                    return entry.item.kind == item.kind && entry.item.node == item.node
                        && (item.kind != SelectionItem::Kind::Dag || entry.item.path == item.path)
                        && (item.kind != SelectionItem::Kind::Plug || entry.item.plug == item.plug);
                });
            if (repeated) {
                leaveOut(text, "repeats a member listed before under another index");
                continue;
            }
            entries.push_back({item, index});
            continue;
        }
        Component* held = Component::from(same->item.component);
        const Component* more = Component::from(component);
        // "d2 ballShape.vtx[0]" followed by "d2 ballShape.vtx[4]" becomes one entry with elements
        // 0 and 4. Without a component on both sides, or with different element types, there is
        // nothing to merge, and the later string is dropped.
        if (item.kind != SelectionItem::Kind::Dag || same->item.kind != item.kind
            || !(same->item.path == item.path) || !held || !more
            || held->componentType() != more->componentType()) {
            leaveOut(text, "repeats the index " + std::to_string(index) + " of another member");
            continue;
        }
        if (more->isComplete())
            held->setComplete(true, more->completeCount());
        else
            for (int element : more->elements())
                held->addElement(element);
    }
    return entries;
}

// The entries are copied but may share their component objects with the set. That is why
// setMembers and setMemberComponent copy a component before handing it out.
std::vector<ObjectSetNode::Entry> ObjectSetNode::liveEntries() const
{
    resolvePendingMembers();
    std::vector<Entry> live;
    for (const Entry& entry : m_entries)
        if (entry.item.isAlive())
            live.push_back(entry);
    return live;
}

MStatus ObjectSetNode::setEntries(const std::vector<Entry>& entries)
{
    // Strings left pending would overwrite the new list at the next access, so they are dropped
    // first. The entries are stored without refusalOf; their logical indices must be distinct
    // among DAG members and among the others, because syncConnections keys its maps by them.
    m_pendingStrings.clear();
    m_hasPending = false;
    m_entries = entries;
    return syncConnections();
}

int ObjectSetNode::restriction() const
{
    const MObject self = thisMObject();
    // If several flags are set, the first in MFnSet order decides.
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
        // At most one flag ends up true. kNone is 0 and i + 1 starts at 1, so it clears all five.
        // Members already in the set are not tested against the new restriction.
        MStatus status = MPlug(self, *restrictionFlags[i]).setBool(i + 1 == restriction);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

// Goes past the highest index instead of filling gaps: 0, 1, 5 gives 6. Dead entries count too, so
// their indices are not reused while they are in the list. It does not resolve pending strings, so
// add does that before calling it.
unsigned int ObjectSetNode::nextLogicalIndex() const
{
    unsigned int next = 0;
    for (const Entry& entry : m_entries)
        next = std::max(next, entry.logicalIndex + 1);
    return next;
}

// Returns an empty string for an acceptable item and otherwise the text for the user. Life is
// tested first, since the later checks and messages use the node. The self test covers direct
// membership, not a set reached through another set.
std::string ObjectSetNode::refusalOf(const SelectionItem& item) const
{
    const std::string setName = name().asChar();
    if (!item.isAlive())
        return "Cannot add a deleted node to set '" + setName + "'.";
    if (item.node == thisMObject())
        return "Set '" + setName + "' cannot be a member of itself.";
    const Component* component = Component::from(item.component);
    // A component is accepted on a DAG item alone, and then just when Component::from can read it.
    if (!item.component.isNull() && (item.kind != SelectionItem::Kind::Dag || !component))
        return "'" + itemName(item) + "' has a component that set '" + setName + "' cannot hold.";

    const int restricted = restriction();
    bool allowed = true;
    switch (restricted) {
    case MFnSet::kNone: break;
    case MFnSet::kVerticesOnly:
        // The three element restrictions need a component of the matching type, so a whole mesh is
        // refused even though it contains such elements.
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
        // Indexed by the restriction value. The first slot is a placeholder, since kNone refuses
        // nothing and never gets here.
        static const char* const kinds[] = {
            "", "mesh vertices", "mesh edges", "mesh faces", "edit points", "renderable objects"};
        return "Set '" + setName + "' holds " + kinds[restricted] + " only: '" + itemName(item)
            + "' cannot be added.";
    }
    return "";
}

// Resolves pending strings, converts the item if the set holds vertices, checks it, then merges it
// into the entry of the same member or appends a new one. Merging keeps the entry's connection and
// so just notifies; appending goes through syncConnections, which notifies as well.
MStatus ObjectSetNode::add(const SelectionItem& given, std::string* error)
{
    resolvePendingMembers();
    // A set of vertices takes a mesh's edges and faces as their vertices.
    SelectionItem item = given;
    const Component* givenComponent = Component::from(given.component);
    // This has to come before refusalOf, which would turn the edges or faces away. A quad's face
    // becomes its four corner vertices. If the mesh has no output data, the item stays as given
    // and is refused there.
    if (restriction() == MFnSet::kVerticesOnly && givenComponent
        && givenComponent->componentType() != MFn::kMeshVertComponent
        && given.kind == SelectionItem::Kind::Dag && given.path.node().hasFn(MFn::kMesh)) {
        MObject holder;
        if (const MeshData* mesh = MeshNode::outputOf(given.path.node(), holder))
            item = SelectionItem::ofPath(given.path, componentVertices(*mesh, *givenComponent));
    }
    const std::string refusal = refusalOf(item);
    if (!refusal.empty()) {
        if (error)
            *error = refusal;
        return MStatus::kInvalidParameter;
    }
    const std::string setName = name().asChar();
    const Component* component = Component::from(item.component);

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
        // Adding the whole object absorbs the elements held so far. A null component marks a whole
        // member.
        if (!component) {
            entry.item.component = MObject();
            notifyMembersChanged(thisMObject());
            return MStatus::kSuccess;
        }
        // An entry has a single component and a component a single element type, so vertices and
        // faces of one path cannot be held together.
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

// Takes out a whole entry or some of its elements. An item that is not in the set changes nothing
// and still succeeds.
MStatus ObjectSetNode::remove(const SelectionItem& item)
{
    resolvePendingMembers();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (!entry.item.isAlive() || entry.item.kind != item.kind || entry.item.node != item.node)
            continue;
        if (item.kind == SelectionItem::Kind::Plug && !(entry.item.plug == item.plug))
            continue;
        if (item.kind == SelectionItem::Kind::Dag && !(entry.item.path == item.path))
            continue;

        const Component* removed = Component::from(item.component);
        // Without a component, or with a complete one, the block is skipped and the whole entry is
        // erased below.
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
            // A complete component may carry a negative count. It gets a real one before elements
            // are taken out; the floor of 0 keeps the -1 of vertexCountOf from bringing a negative
            // count back.
            if (held->isComplete() && held->completeCount() < 0) {
                held->setComplete(true, std::max(vertexCountOf(entry.item.path), 0));
            }
            for (int index : removed->elements())
                held->removeElement(index);
            // While elements remain, the member keeps its entry and connection, so a notification
            // is enough. An emptied component falls through to the erase, and the path leaves the
            // set.
            if (!held->isEmpty()) {
                notifyMembersChanged(thisMObject());
                return MStatus::kSuccess;
            }
        }
        // The other entries keep their logical indices, so their connections do not move.
        // Returning at once matters, because the erase invalidates the entry reference.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        return syncConnections();
    }
    return MStatus::kSuccess;
}

bool ObjectSetNode::contains(const SelectionItem& item) const
{
    resolvePendingMembers();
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
            // Without a component the question is whether the path is a member at all, so it is
            // true even if the entry holds just a few elements.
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
    // Pending strings are discarded unresolved; otherwise the next access would fill the set
    // again.
    m_pendingStrings.clear();
    m_hasPending = false;
    m_entries.clear();
    return syncConnections();
}

// Compares the wanted connections with the existing ones and changes just the differences, so a
// call with nothing to do leaves the graph alone. The hook runs first and therefore sees the new
// entries beside the old connections. A failed connect or disconnect ends the work with its
// status.
MStatus ObjectSetNode::syncConnections() const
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
            // A connection stays if it comes from the message attribute of the member wanted at
            // this index. Dead entries were left out of the map, so their remaining connections
            // are cut here.
            if (found != wanted[a].end() && source.node() == found->second
                && source.attribute() == MPxNode::message)
                continue;
            std::string why;
            MStatus status = graph::disconnect(source, element, &why);
            if (!status)
                return status;
        }
        // Runs after the cutting pass, so an index taken over by another member has lost its old
        // source before the new one is connected.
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
    // The text of a refusal stays local; the caller gets the status alone.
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
    // Plain node and plug members are passed over. A null component in the result means the whole
    // object, and the others are copies the caller may edit without changing the set.
    for (const ObjectSetNode::Entry& entry : node->liveEntries())
        if (entry.item.kind == SelectionItem::Kind::Dag)
            members->emplace_back(entry.item.path,
                entry.item.component.isNull() ? MObject() : Component::copy(entry.item.component));
    return MStatus::kSuccess;
}

// A null result is ambiguous: the path may be a whole member or no member. Callers that need to
// tell them apart pass isMember.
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

void resolveAllPendingSetMembers()
{
    for (const MObject& node : Scene::instance().nodes())
        if (const ObjectSetNode* set = ObjectSetNode::from(node))
            set->resolvePendingMembers(true);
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
    // Ties pending strings to the end of a scene read. Without this hook they would wait until
    // something next asked the set for its members, and the member connections would be missing
    // until then.
    addSceneReadFinishedHook(resolveAllPendingSetMembers);
}

} // namespace vnhost::geometry
