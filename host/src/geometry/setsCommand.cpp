// The sets command: makes object sets, edits and lists their members.
#include "base/output.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/selectionListData.h"
#include "dg/node.h"
#include "geometry/component.h"
#include "geometry/objectSetNode.h"

#include <maya/MArgDatabase.h>
#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSet.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <cassert>
#include <memory>
#include <string>
#include <vector>

namespace vnhost::geometry {

namespace {

// Parses one command line into a membership test, a listing, an edit or the creation of a set,
// tried in that order. Creation and edits change the set at once and record its whole member list
// before and after; undoIt and redoIt replay those records and do not parse the arguments again. A
// new set also keeps the modifier that made its node, which has to run before the members are put
// back and be undone after they are taken out. The command counts as undoable once a change has
// fully succeeded.
constexpr const char* kCommand = "sets";

/// A set's member list before and after the command, for undo and redo.
struct SetEdit {
    // Turned into an ObjectSetNode again at each undo and redo, which fail when it no longer gives
    // one.
    MObject set;
    std::vector<ObjectSetNode::Entry> before;
    std::vector<ObjectSetNode::Entry> after;
};

/// Whether two components of one path share an element (a null component is the whole path).
bool componentsMeet(const MObject& a, const MObject& b)
{
    const Component* first = Component::from(a);
    const Component* second = Component::from(b);
    if (!first || !second)
        return true;
    // Components of different types do not meet even where they touch: a face and one of its own
    // vertices share nothing here.
    if (first->componentType() != second->componentType())
        return false;
    // A complete component stands for all elements, so it meets the other one unless that is
    // empty; its elements need not be listed.
    if (first->isComplete())
        return !second->isEmpty();
    if (second->isComplete())
        return !first->isEmpty();
    // For vtx[0:3] and vtx[3:5] the loop runs up to index 3, the first that both hold.
    for (int index : first->elements())
        if (second->contains(index))
            return true;
    return false;
}

// Compares each pair of live entries and stops at the first that overlaps, so two large sets
// without a common member cost the product of their sizes.
bool setsIntersect(const ObjectSetNode& a, const ObjectSetNode& b)
{
    for (const ObjectSetNode::Entry& mine : a.liveEntries())
        for (const ObjectSetNode::Entry& theirs : b.liveEntries()) {
            const SelectionItem& x = mine.item;
            const SelectionItem& y = theirs.item;
            if (x.kind != y.kind || x.node != y.node)
                continue;
            // DAG items must agree on the path as well as the node, so two instances of one shape
            // count as different members.
            if (x.kind == SelectionItem::Kind::Node
                || (x.kind == SelectionItem::Kind::Plug && x.plug == y.plug)
                || (x.kind == SelectionItem::Kind::Dag && x.path == y.path
                    && componentsMeet(x.component, y.component)))
                return true;
        }
    return false;
}

/// sets [-n name] [-em] [-v | -r] [objects]: makes a set of the given (or selected) objects,
/// named `name` (set1, set2, ... without it), and returns its name. -em makes it empty whatever
/// is selected; -v (vertices) makes a set that takes mesh vertices only, -r (renderable) one
/// that takes DAG objects only.
/// sets -e -add/-in/-rm/-fe SET [objects] (-e may be left out): adds or removes the objects
/// (the selection when none are given). This host has no set partitions, so -fe
/// (forceElement) adds as -add does. -cl/-clear SET empties a set.
/// sets -q SET: the members' names ("pCube1.vtx[0:3]" for components).
/// sets -im/-isMember SET objects: whether every object is a member.
/// sets -ii/-isIntersecting SET1 SET2: whether the sets share a member.
/// Edits are undoable; an unknown set or member fails, naming it, and changes nothing.
class SetsCommand : public MPxCommand {
public:
    static void* creator() { return new SetsCommand; }
    // The edit flags take the set's name as their argument and leave the rest as objects: in "sets
    // -add set1 pCube1", set1 belongs to the flag and pCube1 is the object.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-em", "-empty");
        syntax.addFlag("-add", "-addElement", MSyntax::kString);
        syntax.addFlag("-rm", "-remove", MSyntax::kString);
        syntax.addFlag("-fe", "-forceElement", MSyntax::kString);
        syntax.addFlag("-cl", "-clear", MSyntax::kString);
        syntax.addFlag("-im", "-isMember", MSyntax::kString);
        syntax.addFlag("-ii", "-isIntersecting", MSyntax::kString);
        syntax.addFlag("-in", "-include", MSyntax::kString);
        syntax.addFlag("-v", "-vertices");
        syntax.addFlag("-r", "-renderable");
        // Objects stay plain text here; itemsOf resolves them later, so that the command can
        // report the name that failed.
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        return syntax;
    }

    // False for tests, listings and failed calls, since m_undoable is set only at the end of
    // create and edit.
    bool isUndoable() const override { return m_undoable; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);

        // The two tests come before the isQuery check, so "sets -q -im set1 pCube1" is a
        // membership test and not a listing.
        if (parsed.isFlagSet("-im"))
            return isMember(parsed.flagArgumentString("-im", 0).str(), names);
        if (parsed.isFlagSet("-ii")) {
            if (names.length() != 1)
                return commandError(
                    kCommand, "-isIntersecting needs the second set to compare with.");
            return intersects(parsed.flagArgumentString("-ii", 0).str(), names[0].str());
        }
        if (parsed.isQuery()) {
            if (names.length() != 1)
                return commandError(kCommand, "-q needs the one set to list.");
            return query(names[0].str());
        }

        // The first of these flags found, in this order, decides the edit, and doIt returns with
        // it. They work without -e, which is why isEdit is checked only afterwards.
        const char* editFlags[] = {"-add", "-in", "-rm", "-fe", "-cl"};
        for (const char* flag : editFlags)
            if (parsed.isFlagSet(flag))
                return edit(flag, parsed.flagArgumentString(flag, 0).str(), names);
        if (parsed.isEdit())
            return commandError(kCommand, "-e needs -add, -rm, -fe or -clear.");

        std::string name;
        if (parsed.isFlagSet("-n"))
            name = parsed.flagArgumentString("-n", 0).str();
        int restriction = MFnSet::kNone;
        if (parsed.isFlagSet("-v"))
            restriction = MFnSet::kVerticesOnly;
        if (parsed.isFlagSet("-r")) {
            if (restriction != MFnSet::kNone)
                return commandError(kCommand, "-vertices and -renderable cannot be combined.");
            restriction = MFnSet::kRenderableOnly;
        }
        return create(name, parsed.isFlagSet("-em"), restriction, names);
    }

    MStatus redoIt() override
    {
        // The node must be back in the graph before its members are set below. For an edit of an
        // existing set m_creation is null.
        if (m_creation) {
            MStatus status = m_creation->doIt();
            if (!status)
                return status;
        }
        for (SetEdit& edit : m_edits) {
            ObjectSetNode* set = ObjectSetNode::from(edit.set);
            if (!set)
                return MStatus::kFailure;
            MStatus status = set->setEntries(edit.after);
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        // Members go back before the creation is undone, while the set's node is still in the
        // graph.
        for (auto edit = m_edits.rbegin(); edit != m_edits.rend(); ++edit) {
            ObjectSetNode* set = ObjectSetNode::from(edit->set);
            if (!set)
                return MStatus::kFailure;
            MStatus status = set->setEntries(edit->before);
            if (!status)
                return status;
        }
        return m_creation ? m_creation->undoIt() : MStatus(MStatus::kSuccess);
    }

private:
    /// The set named `name`, or a failure naming it.
    static MStatus findSet(const std::string& name, MObject& set)
    {
        set = findNode(name);
        if (set.isNull())
            return commandError(kCommand, lookupError(name));
        if (!ObjectSetNode::from(set))
            return commandError(kCommand, "'" + name + "' is not a set.");
        return MStatus::kSuccess;
    }

    /// The items the names give, or the selection when there are none (and `useSelection`).
    static MStatus itemsOf(const MStringArray& names, bool useSelection, MSelectionList& items)
    {
        // The selection stands in only when no names were given, and pruning acts on the copy in
        // `items`. Without names and without `useSelection` the list stays empty and the call
        // succeeds.
        if (names.length() == 0 && useSelection) {
            MStatus status = MGlobal::getActiveSelectionList(items);
            items.data().prune();
            return status;
        }
        for (unsigned int i = 0; i < names.length(); ++i) {
            std::vector<SelectionItem> found;
            std::string error;
            if (!resolveSelectionText(names[i].str(), found, &error))
                return commandError(kCommand, error);
            for (const SelectionItem& item : found)
                items.data().add(item);
        }
        return MStatus::kSuccess;
    }

    /// Adds the items to a set (all or none), printing the reason a member is refused.
    static MStatus addAll(ObjectSetNode& set, const MSelectionList& items)
    {
        // Taken before the first add, so that a refused third item also takes out the two that
        // were accepted before it.
        const std::vector<ObjectSetNode::Entry> before = set.entries();
        for (const SelectionItem& item : items.data().items) {
            std::string error;
            MStatus status = set.add(item, &error);
            if (!status) {
                set.setEntries(before);
                return commandError(kCommand, error, status);
            }
        }
        return MStatus::kSuccess;
    }

    MStatus create(const std::string& name, bool empty, int restriction, const MStringArray& names)
    {
        // Resolved before a node is made, so a misspelled name fails while the scene is still
        // unchanged.
        MSelectionList items;
        if (!empty) {
            MStatus status = itemsOf(names, true, items);
            if (!status)
                return status;
        }
        m_creation = std::make_unique<MDGModifier>();
        MStatus status;
        const MObject node = m_creation->createNode("objectSet", &status);
        // Sets are named set1, set2, ... as the host names them, not after their type.
        if (status)
            status = m_creation->renameNode(node, MString(name.empty() ? "set#" : name.c_str()));
        // Creation and renaming are queued in one modifier, so a single undoIt reverts both. The #
        // in "set#" is replaced by a number that makes the name unique.
        if (status)
            status = m_creation->doIt();
        if (!status) {
            m_creation.reset();
            return commandError(kCommand, "Could not make the set '" + name + "'.", status);
        }
        ObjectSetNode* set = ObjectSetNode::from(node);
        assert(set);
        SetEdit edit{node, set->entries(), {}};
        // Set before the members are added, so that each add is checked against the restriction.
        status = set->setRestriction(restriction);
        if (status)
            status = addAll(*set, items);
        if (!status) {
            // A refused member also removes the new node. Dropping the modifier leaves nothing to
            // undo, and m_undoable is still false.
            m_creation->undoIt();
            m_creation.reset();
            return status;
        }
        edit.after = set->entries();
        m_edits.push_back(edit);
        m_undoable = true;
        // Read back from the node, as the name it got can differ from the one asked for when that
        // is taken or when it was numbered.
        setResult(MFnDependencyNode(node).name());
        return MStatus::kSuccess;
    }

    MStatus edit(const std::string& flag, const std::string& setName, const MStringArray& names)
    {
        MObject node;
        MStatus status = findSet(setName, node);
        if (!status)
            return status;
        ObjectSetNode* set = ObjectSetNode::from(node);
        SetEdit edit{node, set->entries(), {}};
        if (flag == "-cl") {
            status = set->clear();
        } else {
            MSelectionList items;
            status = itemsOf(names, true, items);
            if (!status)
                return status;
            if (flag == "-rm") {
                for (const SelectionItem& item : items.data().items)
                    set->remove(item);
            } else {
                // Reached by -add, -in and -fe alike. addAll restores the members itself on
                // failure and has printed the reason, so the code returns directly.
                status = addAll(*set, items);
                if (!status)
                    return status;
            }
        }
        // Only -cl can arrive here with a failure: the adding branch has returned already and
        // removal leaves the status as it was.
        if (!status) {
            set->setEntries(edit.before);
            return commandError(kCommand, "Could not edit the set '" + setName + "'.", status);
        }
        edit.after = set->entries();
        m_edits.push_back(edit);
        m_undoable = true;
        return MStatus::kSuccess;
    }

    MStatus query(const std::string& setName)
    {
        MObject node;
        MStatus status = findSet(setName, node);
        if (!status)
            return status;
        MStringArray result;
        // One entry can give several texts, so the result may be longer than the member list.
        for (const ObjectSetNode::Entry& entry : ObjectSetNode::from(node)->liveEntries())
            for (const std::string& text : entry.item.texts())
                result.append(MString(text.c_str()));
        setResult(result);
        return MStatus::kSuccess;
    }

    MStatus isMember(const std::string& setName, const MStringArray& names)
    {
        MObject node;
        MStatus status = findSet(setName, node);
        if (!status)
            return status;
        // Without this check the loop below would have nothing to test and would answer true.
        if (names.length() == 0)
            return commandError(kCommand, "-isMember needs the objects to look for.");
        MSelectionList items;
        status = itemsOf(names, false, items);
        if (!status)
            return status;
        const ObjectSetNode* set = ObjectSetNode::from(node);
        bool all = true;
        for (const SelectionItem& item : items.data().items)
            all = all && set->contains(item);
        setResult(all);
        return MStatus::kSuccess;
    }

    MStatus intersects(const std::string& first, const std::string& second)
    {
        MObject a, b;
        MStatus status = findSet(first, a);
        // The second set is looked up only if the first was found, so the message names the first
        // one that is wrong.
        if (status)
            status = findSet(second, b);
        if (!status)
            return status;
        setResult(setsIntersect(*ObjectSetNode::from(a), *ObjectSetNode::from(b)));
        return MStatus::kSuccess;
    }

    // Null unless this command made a set; undoIt and redoIt use that to tell creation from an
    // edit.
    std::unique_ptr<MDGModifier> m_creation;
    std::vector<SetEdit> m_edits;
    bool m_undoable = false;
};

} // namespace

void registerSetsCommand()
{
    CommandRegistry::instance().registerBuiltin(
        kCommand, SetsCommand::creator, SetsCommand::newSyntax);
}

} // namespace vnhost::geometry
