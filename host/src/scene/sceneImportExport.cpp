// Importing a scene file into the scene, and exporting the selection or the whole scene.
#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/activeSelection.h"
#include "command/undoQueue.h"
#include "dag/dagAlgo.h"
#include "dg/callbacks.h"
#include "dg/node.h"
#include "dg/scene.h"
#include "geometry/objectSetNode.h"
#include "scene/sceneFile.h"
#include "scene/sceneFileMessages.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace vnhost {

namespace {

// Reads a scene file into the current scene as a step that can be undone, and writes the selection
// or the whole scene to a file. An import runs the file's text under an undo capture, then
// compares the scene's nodes with a snapshot taken before; the captured commands and the new top
// nodes go into a SceneImportRecord, whose undo and redo must alternate. Units, selection and file
// info are saved first and put back afterwards by import, undo and redo alike. Both exports end in
// one shared step, which asks the check callbacks before it writes.
bool g_importing = false;

/// The scene's own settings an import's statements may change: put back afterwards.
class SceneSettings {
public:
    SceneSettings()
        : m_linear(MDistance::uiUnit())
        , m_angle(MAngle::uiUnit())
        , m_time(MTime::uiUnit())
        , m_selection(activeSelection())
        , m_fileInfo(keptSceneText().fileInfo)
    {
    }
    // No destructor does this, so import, undo and redo call it themselves once their changes are
    // done.
    void putBack() const
    {
        MDistance::setUIUnit(m_linear);
        MAngle::setUIUnit(m_angle);
        MTime::setUIUnit(m_time);
        keptSceneText().fileInfo = m_fileInfo;
        setActiveSelection(m_selection);
    }

private:
    MDistance::Unit m_linear;
    MAngle::Unit m_angle;
    MTime::Unit m_time;
    MSelectionList m_selection;
    std::vector<std::string> m_fileInfo;
};

} // namespace

struct SceneImportRecord::Parts {
    std::vector<std::unique_ptr<MPxCommand>> commands;
    /// The nodes made whose DAG parent was not made too, in creation order (the others go and
    /// come back with them), and what putting each aside took out.
    std::vector<MObject> tops;
    // Runs parallel to tops: entry i holds what undo took out for tops[i]. Empty until the first
    // undo.
    std::vector<DetachedNode> detached;
    // Decides which of undo and redo may run; the other one returns kFailure without touching the
    // scene.
    bool undone = false;
};

SceneImportRecord::SceneImportRecord() : m_parts(std::make_unique<Parts>()) { }
SceneImportRecord::~SceneImportRecord() = default;

// Undoes the commands from newest to oldest and only then takes out the nodes, so the commands
// still find the nodes they worked on. A failing step does not stop the others: it turns the
// result into kFailure, and the record counts as undone all the same.
MStatus SceneImportRecord::undo()
{
    Parts& parts = *m_parts;
    if (parts.undone)
        return MStatus::kFailure;
    const SceneSettings settings;
    MStatus result;
    for (auto it = parts.commands.rbegin(); it != parts.commands.rend(); ++it)
        if (!(*it)->undoIt())
            result = MStatus::kFailure;
    parts.detached.resize(parts.tops.size());
    // The index is tested before it is lowered, so three tops are visited as 2, 1, 0 and an empty
    // list is not entered.
    for (size_t i = parts.tops.size(); i-- > 0;) {
        const Node* node = Node::from(parts.tops[i]);
        // A top that is no longer in the scene, for instance because undoing a command removed it,
        // is skipped and does not count as a failure.
        if (node && node->inScene()
            && !Scene::instance().detachNode(parts.tops[i], &parts.detached[i]))
            result = MStatus::kFailure;
    }
    settings.putBack();
    parts.undone = true;
    return result;
}

// Mirrors undo: the nodes return first, in creation order, because the commands run again
// afterwards may refer to them.
MStatus SceneImportRecord::redo()
{
    Parts& parts = *m_parts;
    if (!parts.undone)
        return MStatus::kFailure;
    const SceneSettings settings;
    MStatus result;
    for (size_t i = 0; i < parts.detached.size(); ++i)
        if (parts.detached[i].keeper && !Scene::instance().restore(parts.detached[i]))
            result = MStatus::kFailure;
    for (const auto& command : parts.commands)
        if (!command->redoIt())
            result = MStatus::kFailure;
    settings.putBack();
    parts.undone = false;
    return result;
}

bool isImportingSceneFile()
{
    return g_importing;
}

// An unreadable file or a refusing check callback ends the import before the file's text is run.
// From then on, a caught exception or a counted memory shortage rolls everything back through the
// same undo that a caller would use later.
MStatus importSceneFile(
    const std::string& path, const SceneImport& options, std::unique_ptr<SceneImportRecord>* record)
{
    std::string text;
    if (const MStatus read = readSceneFileToRun(path, "import", text); !read)
        return read;
    if (!sendSceneCheck(MSceneMessage::kBeforeImportCheck, path))
        return cancelledByCallback();

    // Taken before kBeforeImport goes out, so nodes made by that message's callbacks also count as
    // made by the import.
    std::unordered_set<const Node*> before;
    for (const MObject& node : Scene::instance().nodes())
        before.insert(Node::from(node));
    const SceneSettings settings;
    auto made = std::make_unique<SceneImportRecord>();
    bool started = false;
    MStatus status;
    std::string failure;
    const unsigned long shortagesBefore = output::outOfMemoryCount();
    {
        // Has to be alive for the whole read, since it collects the commands run meanwhile; take()
        // hands them to the record before the block ends.
        UndoQueue::Capture capture;
        // The earlier value is kept so that an import started inside another one leaves the flag
        // true for the outer one.
        const bool wasImporting = g_importing;
        g_importing = true;
        try {
            status = readSceneText(
                text, path,
                [&]() {
                    // Remembers that kBeforeImport was sent, which decides below whether
                    // kAfterImport follows.
                    started = true;
                    sendSceneMessage(MSceneMessage::kBeforeImport);
                },
                &options);
        } catch (const std::bad_alloc&) {
            failure = "there is not enough memory to read it";
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "an unknown fault stopped the read";
        }
        g_importing = wasImporting;
        made->m_parts->commands = capture.take();
    }
    // Catches shortages that were counted without an exception reaching this method: a count of 2
    // before and 3 after makes the import fail.
    if (failure.empty() && output::outOfMemoryCount() != shortagesBefore)
        failure = "there is not enough memory to read it";
    for (const MObject& node : Scene::instance().nodes()) {
        if (before.count(Node::from(node)))
            continue;
        const MObject parent = dag::parentOf(node);
        // If the file makes a group under the world with a child in it, only the group is a top:
        // the child's parent is neither the world nor in the snapshot. A new child under an older
        // group is a top, because detaching that group is not part of the undo.
        if (parent.isNull() || dag::isWorld(parent) || before.count(Node::from(parent)))
            made->m_parts->tops.push_back(node);
    }
    // Comes before the rollback on purpose: undo takes its own snapshot of the settings, and would
    // otherwise keep the values the file had set.
    settings.putBack();
    if (!failure.empty()) {
        made->undo();
        output::error("Cannot import the scene file '" + path + "': " + failure
            + ". The scene is as it was before.");
        return MStatus::kFailure;
    }
    // The read ended before kBeforeImport, so its status is passed on, kAfterImport is not sent
    // and the caller's record stays untouched.
    if (!started)
        return status;
    sendSceneMessage(MSceneMessage::kAfterImport);
    if (record)
        *record = std::move(made);
    return MStatus::kSuccess;
}

namespace {

/// Writes `nodes` (all of the scene when null) to `path` with the export check and messages.
MStatus exportNodes(const std::string& path, const std::vector<Node*>* nodes)
{
    std::string error;
    if (!isSceneFilePath(path, &error)) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    if (!sendSceneCheck(MSceneMessage::kBeforeExportCheck, path))
        return cancelledByCallback();
    sendSceneMessage(MSceneMessage::kBeforeExport);
    sendSceneMessage(MSceneMessage::kExportStarted);
    // Looked at after the messages above, so a folder that one of their callbacks creates is found
    // here.
    if (const std::string missing = missingFolderMessage(path); !missing.empty()) {
        output::error("Cannot export to '" + path + "'. " + missing);
        return MStatus::kFailure;
    }
    const std::string text = nodes ? sceneFileText(path, *nodes) : sceneFileText(path);
    if (!writeFileAtomically(path, text, error)) {
        output::error("Cannot export to '" + path + "': " + error + ".");
        return MStatus::kFailure;
    }
    // Reached only once the file is written; a missing folder or a failed write returns without
    // this message.
    sendSceneMessage(MSceneMessage::kAfterExport);
    return MStatus::kSuccess;
}

/// The nodes an export of the selection writes (see exportSelectedSceneFile).
std::vector<Node*> exportedNodes(const SceneExport& options)
{
    // The set keeps a node from being taken twice, which also ends the walk on cyclic connections.
    // The vector is both the work list and the result, in the order the nodes were found.
    std::unordered_set<const Node*> chosen;
    std::vector<Node*> pending;
    // Returns true only the first time a node is accepted; null, the world, nodes outside the
    // scene and repeats give false.
    auto take = [&](const MObject& object) {
        Node* node = Node::from(object);
        if (!node || !node->inScene() || dag::isWorld(object) || !chosen.insert(node).second)
            return false;
        pending.push_back(node);
        return true;
    };
    auto takeAncestors = [&](const MObject& object) {
        for (MObject parent = dag::parentOf(object); !parent.isNull() && !dag::isWorld(parent);
             parent = dag::parentOf(parent))
            take(parent);
    };
    const MSelectionList& selection = activeSelection();
    for (unsigned int i = 0; i < selection.length(); ++i) {
        MObject node;
        if (!selection.getDependNode(i, node) || node.isNull())
            continue;
        take(node);
        if (dag::isDagNode(node)) {
            for (const MObject& below : dag::descendantsOf(node))
                take(below);
            // The parents are needed to keep the node's place in the hierarchy. They join the work
            // list too, so their inputs are followed as well.
            takeAncestors(node);
        }
    }
    // What feeds them: history and animation, not through sets (their members feed them) nor
    // beyond default nodes.
    for (size_t at = 0; at < pending.size(); ++at) {
        // The list grows while it is walked, hence the index: a push_back can move the storage and
        // would invalidate an iterator.
        Node* node = pending[at];
        if (node->isDefaultNode || geometry::ObjectSetNode::from(node->object()))
            continue;
        for (const Connection& connection : node->incoming()) {
            const MObject source = connection.source.node->object();
            const bool curve = source.hasFn(MFn::kAnimCurve);
            // With channels on and history off, an animation curve is taken while any other source
            // is skipped; the opposite settings swap the two.
            if (curve ? !options.channels : !options.history)
                continue;
            if (take(source) && dag::isDagNode(source))
                takeAncestors(source);
        }
    }
    if (options.shaders)
        for (const MObject& object : Scene::instance().nodes()) {
            const geometry::ObjectSetNode* set = geometry::ObjectSetNode::from(object);
            if (!set || chosen.count(Node::from(object)))
                continue;
            for (const geometry::ObjectSetNode::Entry& entry : set->liveEntries()) {
                // A set entry may name a DAG path, a plug or a plain node; all three come down to
                // the node that is looked up among the chosen ones.
                const MObject member = entry.item.kind == SelectionItem::Kind::Dag
                    ? entry.item.path.node()
                    : (entry.item.kind == SelectionItem::Kind::Plug ? entry.item.plug.node()
                                                                    : entry.item.node);
                // One exported member is enough to bring the set along, so the remaining entries
                // need no look.
                if (chosen.count(Node::from(member))) {
                    take(object);
                    break;
                }
            }
        }
    return pending;
}

} // namespace

MStatus exportSelectedSceneFile(const std::string& path, const SceneExport& options)
{
    // Only an empty selection is refused here.
    if (activeSelection().length() == 0) {
        output::error("Nothing is selected to export.");
        return MStatus::kFailure;
    }
    const std::vector<Node*> nodes = exportedNodes(options);
    return exportNodes(path, &nodes);
}

MStatus exportAllSceneFile(const std::string& path)
{
    return exportNodes(path, nullptr);
}

} // namespace vnhost
