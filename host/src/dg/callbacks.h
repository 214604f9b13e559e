// The registry of message callbacks and the sending of the dependency graph's messages.
#pragma once

#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class MDGModifier;

namespace vnhost {

class Node;
struct PlugAddress;

/// Every message callback of the host, whichever message class added it. Other areas add their
/// own topics ("sceneMessage:6", "animCurveEdited", ...) through add() and send them with
/// forEach(); the dependency graph's topics are below.
///
/// Callbacks run in the order added; removing one (also from inside a callback) stops it from
/// being called again. Main thread only.
class Callbacks {
public:
    struct Entry {
        MCallbackId id = 0;
        std::string topic; ///< what it listens to
        const void* function; ///< the registered function (for unloading plug-ins)
        void* clientData;
        std::weak_ptr<Node> node; ///< node-bound callbacks, or empty
        bool nodeBound = false;
        std::string filter; ///< node type filter, event name, ...
        bool removed = false;
    };

    static Callbacks& instance();

    /// Registers a callback; returns its id (never 0).
    MCallbackId add(const std::string& topic, const void* function, void* clientData,
        const std::shared_ptr<Node>& node = nullptr, const std::string& filter = "");
    bool remove(MCallbackId id);
    /// Calls `call` for each live callback of the topic (and, when `node` is given, bound to that
    /// node), with MMessage::currentCallbackId() answering its id meanwhile.
    void forEach(
        const std::string& topic, const Node* node, const std::function<void(const Entry&)>& call);
    /// Whether any callback of the topic exists (cheap; lets senders skip building arguments).
    bool has(const std::string& topic) const;
    std::vector<MCallbackId> idsOfNode(const Node* node) const;
    MCallbackId current() const { return m_current; }
    /// Drops the callbacks bound to a node (when it is destroyed for good). Their ids stay known:
    /// the plug-in that registered them may still remove them, which succeeds quietly once.
    void removeNodeCallbacks(const Node* node);
    std::vector<std::pair<MCallbackId, const void*>> functions() const;

private:
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::unordered_set<MCallbackId> m_removedWithNode;
    MCallbackId m_next = 1;
    MCallbackId m_current = 0;
    std::vector<std::pair<std::string, int>> m_topicCounts;
};

/// Id and function address of every registered callback, so the plug-in loader can remove the
/// ones whose code lives in a module being unloaded (with MMessage::removeCallback).
std::vector<std::pair<MCallbackId, const void*>> callbackFunctions();

// Topics of the dependency graph.
namespace topic {
inline constexpr const char* kAttributeChanged = "attributeChanged"; ///< node bound
inline constexpr const char* kAttributeAddedOrRemoved = "attributeAddedOrRemoved"; ///< node
inline constexpr const char* kNodeDirty = "nodeDirty"; ///< node bound
inline constexpr const char* kNameChanged = "nameChanged"; ///< node bound
inline constexpr const char* kNodePreRemoval = "nodePreRemoval"; ///< node bound
inline constexpr const char* kNodeDirtyPlug = "nodeDirtyPlug"; ///< node bound
/// Node bound: the (node, modifier) and the (modifier) forms of about-to-delete.
inline constexpr const char* kNodeAboutToDelete = "nodeAboutToDelete";
inline constexpr const char* kNodeAboutToDeletePlain = "nodeAboutToDeletePlain";
inline constexpr const char* kNodeDestroyed = "nodeDestroyed"; ///< node bound
inline constexpr const char* kKeyableChange = "keyableChange"; ///< node bound
inline constexpr const char* kNodeAdded = "nodeAdded"; ///< filter: type name
inline constexpr const char* kNodeRemoved = "nodeRemoved"; ///< filter: type name
inline constexpr const char* kTimeChange = "timeChange";
inline constexpr const char* kDelayedTimeChange = "delayedTimeChange";
inline constexpr const char* kForceUpdate = "forceUpdate";
inline constexpr const char* kConnection = "connection";
inline constexpr const char* kEvent = "event"; ///< filter: event name
} // namespace topic

/// Whether the scene changed since it was last made new, opened or saved (`file -q -modified`,
/// and what `file -new`/`-open` without -force refuse to throw away). Every value set on a plug,
/// node added, removed or renamed and connection made or broken marks it.
bool isSceneModified();
void setSceneModified(bool modified);

// Senders (each does nothing quickly when no callback listens).
namespace messages {
void attributeChanged(Node& node, int bits, const MPlug& plug, const MPlug& otherPlug);
void attributeAddedOrRemoved(Node& node, int bits, const MPlug& plug);
void nodeDirty(Node& node);
void nameChanged(Node& node, const std::string& previousName);
void nodePreRemoval(Node& node);
/// A plug of the node became dirty (node-bound dirty-plug callbacks).
void nodeDirtyPlug(Node& node, const PlugAddress& plug);
/// Whether the node has about-to-delete callbacks; then nodeAboutToDelete asks them, handing
/// each the modifier whose edits go with the deletion.
bool hasAboutToDelete(const Node& node);
void nodeAboutToDelete(Node& node, MDGModifier& modifier);
/// The node's object is released for good (node-destroyed callbacks).
void nodeDestroyed(Node& node);
/// Asks the keyable-change overrides of `plug` whether its keyable state may change to
/// `keyable`; false when one refuses.
bool keyableChange(const MPlug& plug, bool keyable);
/// A DAG link changed (MDagMessage::DagMessage `message`): `child` went under or left `parent`
/// (the world node for the top level).
void dagChange(int message, Node& child, Node& parent);
/// Sends the pair of messages of `child` going under `parent` (added: kChildAdded and
/// kParentAdded) or leaving it.
void dagLink(Node& child, Node& parent, bool added);
void nodeAdded(Node& node);
void nodeRemoved(Node& node);
void connection(const MPlug& source, const MPlug& destination, bool made);
void timeChanged(const MTime& time);
/// A named event ("timeChanged", "SelectionChanged", ...) to MEventMessage callbacks.
void event(const std::string& name);
/// Names MEventMessage accepts.
const std::vector<std::string>& eventNames();
/// The host goes idle (a top-level run ended): the idle hooks run (timers, condition and mesh
/// watches), then the "idle" event is sent.
void idle();
/// Adds a function idle() runs (adding one already there does nothing).
void addIdleHook(void (*hook)());
/// Adds a function run after every event is sent (likewise once).
void addEventHook(void (*hook)());
} // namespace messages

} // namespace vnhost
