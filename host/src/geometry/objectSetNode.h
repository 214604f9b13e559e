// The object set node: a named collection of nodes, DAG paths with components, and plugs.
#pragma once

#include "command/selectionListData.h"

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>

#include <string>
#include <utility>
#include <vector>

namespace vnhost::geometry {

/// "objectSet". The set keeps its members itself, each one a DAG path (with an optional
/// component: the points of a shape it holds), a dependency node or a plug, in the order they
/// were added. A DAG path holds at most one entry per path: adding a component to a path that
/// is already a member merges the elements into its component (a whole-shape member stays
/// whole); removing a component takes its elements out and drops the entry once none are left.
///
/// So the graph shows the membership, each entry owns one element of a message array fed by
/// its node's message plug: dagSetMembers (dsm) for DAG members, dnSetMembers (dnsm) for the
/// others. The element's logical index is fixed while the entry lives. usedBy (ub) is where the
/// nodes that use the set connect their message (a deformer feeds its deformer set's ub[0]).
///
/// A member whose node is deleted leaves the set: readers skip it (and the scene breaks its
/// connection). Undoing the deletion restores the node and so the membership.
///
/// The message connections cannot carry components, so memberStrings (mbs), a hidden storable
/// string array, holds the membership as text (scene files save it as member connections, the
/// real host's form, and still read this one from older files): one string per entry and component
/// run, "<kind><logical index> <selection string>" with kind d (DAG path, by its shortest unique
/// name, with an optional component suffix), n (node) or p (plug), e.g. "d0 pCubeShape1.vtx[0:3]".
/// Reading it gives the live entries; setting it replaces the membership. The strings set are
/// resolved to members lazily, on the set's next use: while a scene file is being read they wait
/// for the end of the file (the members they name may be created after the set), when every set
/// resolves them. A string that names no usable member is reported and left out.
class ObjectSetNode : public MPxNode {
public:
    /// One member entry.
    struct Entry {
        SelectionItem item;
        unsigned int logicalIndex = 0;
    };

    static MObject dagSetMembers;
    static MObject dnSetMembers;
    static MObject usedBy;
    static MObject memberWireframeColor;
    static MObject memberStrings;
    /// The restriction flags (one at most is on): verticesOnlySet (vo), edgesOnlySet (eo),
    /// facetsOnlySet (fo), editPointsOnlySet (ep), renderableOnlySet (ro).
    static MObject verticesOnlySet, edgesOnlySet, facetsOnlySet, editPointsOnlySet,
        renderableOnlySet;

    static void* creator();
    static MStatus initialize();

    /// memberStrings answers from the entries, and takes strings to resolve.
    bool getInternalValue(const MPlug& plug, MDataHandle& handle) override;
    bool setInternalValue(const MPlug& plug, const MDataHandle& handle) override;

    /// The set node behind an MObject, or null when it is no live objectSet.
    static ObjectSetNode* from(const MObject& set);

    /// Every entry, the members of deleted nodes included (see liveEntries()).
    const std::vector<Entry>& entries() const;
    /// The entries whose nodes are alive, in order.
    std::vector<Entry> liveEntries() const;
    /// Replaces every entry (undo puts a saved list back) and makes the message connections
    /// match.
    MStatus setEntries(const std::vector<Entry>& entries);

    /// Adds one member (component merged into an existing path entry). False with `error`
    /// naming the member when it cannot be a member (a dead node, a component on a non-DAG
    /// item, or a member the set's restriction refuses).
    MStatus add(const SelectionItem& item, std::string* error);
    /// Removes a member or some of a path's elements; a member that is not in the set is
    /// ignored.
    MStatus remove(const SelectionItem& item);
    /// Whether the item is a member: a node, the path (when `component` is null: the path is
    /// a member with any component), or every element of the component held for the path.
    bool contains(const SelectionItem& item) const;
    MStatus clear();

    /// The restriction (MFnSet::Restriction values) read from the flags above: kNone when
    /// none is on. A vertices-only set takes mesh-vertex components only; edge, face and
    /// edit-point sets take components of those kinds (which this host does not make); a
    /// renderable-only set takes DAG members only.
    int restriction() const;
    MStatus setRestriction(int restriction);

    /// The memberStrings form of the live entries.
    std::vector<std::string> memberStringsOf() const;
    /// Turns member strings set earlier into the entries, unless a scene file is being read;
    /// `force` resolves them even then (the reader's end of file).
    void resolvePendingMembers(bool force = false) const;

private:
    /// Makes the message connections match the entries (graph state only: const readers that
    /// resolve pending strings call it too).
    MStatus syncConnections() const;
    unsigned int nextLogicalIndex() const;
    /// Why the item cannot be a member ("" when it can).
    std::string refusalOf(const SelectionItem& item) const;
    /// The entries the member strings name; those that name nothing usable are reported.
    std::vector<Entry> entriesFromStrings(const std::vector<std::string>& strings) const;

    // The entries are filled from pending member strings on first use, from const readers too.
    mutable std::vector<Entry> m_entries;
    mutable std::vector<std::string> m_pendingStrings;
    mutable bool m_hasPending = false;
};

/// Creates an objectSet named `name` ("" for the automatic name set1, set2, ...) with no
/// members and adds it to the scene. Not undoable by itself: undoable commands create the
/// node through their modifier and then add members.
MObject createObjectSet(const std::string& name, MStatus* status);
/// Adds a shape (or any DAG path) with an optional component (null: the whole shape).
MStatus addSetMember(const MObject& set, const MDagPath& shape, const MObject& component);
/// Removes a path's component elements (null component: the whole path).
MStatus removeSetMember(const MObject& set, const MDagPath& shape, const MObject& component);
/// The set's DAG members with their components (null for a whole member), in order; members
/// of deleted nodes are left out, as are non-DAG members.
MStatus setMembers(const MObject& set, std::vector<std::pair<MDagPath, MObject>>* members);
/// The component the set holds for the DAG path (a copy), a null object when the path is a
/// whole member, and `isMember` false when it is no member at all.
MObject setMemberComponent(const MObject& set, const MDagPath& path, bool* isMember);

/// Called after the members of a set change (an entry added, merged, trimmed or dropped, the
/// list replaced or cleared), with the set. The deformer evaluation installs it to dirty the
/// deformers that use the set; null for none.
using SetMembersChangedHook = void (*)(const MObject& set);
void setSetMembersChangedHook(SetMembersChangedHook hook);

/// Resolves the member strings every set of the scene still waits with (the scene reader calls
/// it once a file has been read).
void resolveAllPendingSetMembers();

/// Registered at start-up from registerGeometryNodeTypes / registerGeometryCommands.
void registerSetNodeType();
void registerSetsCommand();

} // namespace vnhost::geometry
