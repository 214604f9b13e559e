// The registry of message callbacks and the dependency graph's messages.
#include "dg/callbacks.h"

#include "base/output.h"
#include "dg/node.h"

#include <maya/MCallbackIdArray.h>
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>

#include <algorithm>

namespace vnhost {

// Keeps the registered message callbacks in one list and calls the matching ones when something
// happens in the graph. The message classes at the end check their arguments and store the
// function as an untyped pointer under a topic; the senders in `messages` ask forEach for that
// topic and cast the pointer back. Registration and sender must therefore agree on the signature
// of each topic, since the compiler cannot check it. An entry may be bound to a node and may carry
// a filter, which the sender interprets as a type name, an event name or an attribute path.
// Callbacks may add or remove callbacks while a message is being sent, because forEach walks a
// snapshot and checks each entry's removed mark.
Callbacks& Callbacks::instance()
{
    static Callbacks s_callbacks;
    return s_callbacks;
}

// Registers without checking, so callers test the function and the node first. Registering the
// same function twice gives two entries with separate ids, and both are called. A null node makes
// the entry global.
MCallbackId Callbacks::add(const std::string& topic, const void* function, void* clientData,
    const std::shared_ptr<Node>& node, const std::string& filter)
{
    auto entry = std::make_shared<Entry>();
    // Ids rise and are not handed out again. removeNodeCallbacks depends on this: an id it
    // remembers must not come to mean a later callback.
    entry->id = m_next++;
    entry->topic = topic;
    entry->function = function;
    entry->clientData = clientData;
    entry->filter = filter;
    if (node) {
        // Held weakly, so a callback does not keep its node alive.
        entry->node = node;
        // Stays true once the node is gone, which keeps an orphaned entry from being taken for a
        // global one.
        entry->nodeBound = true;
        // The count lets hasAboutToDelete answer for a node without callbacks without searching
        // the list. It has to rise and fall in step with the bound entries, and graphChanged
        // follows each change of it.
        ++node->callbackCount;
        graphChanged();
    }
    m_entries.push_back(entry);
    // The counts per topic let `has` and forEach skip a topic nobody listens to without walking
    // the entries.
    auto it = std::find_if(m_topicCounts.begin(), m_topicCounts.end(),
        [&](const auto& t) { return t.first == topic; });
    if (it == m_topicCounts.end())
        m_topicCounts.emplace_back(topic, 1);
    else
        ++it->second;
    return entry->id;
}

// Also succeeds for an id that was dropped together with its node, but only once: the first call
// erases the remembered id, and a second one returns false.
bool Callbacks::remove(MCallbackId id)
{
    auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->id == id; });
    if (it == m_entries.end())
        return m_removedWithNode.erase(id) > 0;
    std::shared_ptr<Entry> entry = *it;
    // A forEach in progress may still hold this entry in its snapshot; the mark makes it pass over
    // the entry even though it has left the list.
    entry->removed = true;
    // The node may already be destroyed; then there is no count left to lower.
    if (entry->nodeBound)
        if (std::shared_ptr<Node> node = entry->node.lock()) {
            --node->callbackCount;
            graphChanged();
        }
    auto topic = std::find_if(m_topicCounts.begin(), m_topicCounts.end(),
        [&](const auto& t) { return t.first == entry->topic; });
    // The topic stays listed when its count falls to zero, and `has` treats that as no listeners.
    if (topic != m_topicCounts.end())
        --topic->second;
    m_entries.erase(it);
    return true;
}

// With a node, only the entries bound to it are called; with null, all entries of the topic are.
// They run in the order of registration, and a callback may itself cause another message to be
// sent.
void Callbacks::forEach(
    const std::string& topic, const Node* node, const std::function<void(const Entry&)>& call)
{
    if (!has(topic))
        return;
    // A snapshot: callbacks added while sending wait for the next message; removed ones are
    // skipped.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& entry : m_entries)
        if (entry->topic == topic
            && (!node || (entry->nodeBound && entry->node.lock().get() == node)))
            snapshot.push_back(entry);
    for (const auto& entry : snapshot) {
        // Tested right before each call rather than when the snapshot is taken, because an earlier
        // callback of this same message may have removed this one.
        if (entry->removed)
            continue;
        // Saved for nested messages: if callback 3 triggers a message that runs callback 7, the
        // current id is 3 again once 7 returns.
        const MCallbackId previous = m_current;
        m_current = entry->id;
        // An exception stops here and is reported, so the remaining callbacks still run and the
        // line that restores the current id is reached.
        try {
            call(*entry);
        } catch (...) {
            output::error(
                "A message callback (id " + std::to_string(entry->id) + ") threw an exception.");
        }
        m_current = previous;
    }
}

bool Callbacks::has(const std::string& topic) const
{
    for (const auto& t : m_topicCounts)
        if (t.first == topic)
            return t.second > 0;
    return false;
}

std::vector<MCallbackId> Callbacks::idsOfNode(const Node* node) const
{
    std::vector<MCallbackId> ids;
    for (const auto& entry : m_entries)
        if (entry->nodeBound && entry->node.lock().get() == node)
            ids.push_back(entry->id);
    return ids;
}

// Also sweeps out entries whose node no longer exists, whichever node was asked for.
void Callbacks::removeNodeCallbacks(const Node* node)
{
    // The ids are collected first because `remove` erases from m_entries, which would invalidate a
    // loop running over it.
    std::vector<MCallbackId> ids;
    for (const auto& entry : m_entries)
        if (entry->nodeBound) {
            std::shared_ptr<Node> bound = entry->node.lock();
            if (!bound || bound.get() == node)
                ids.push_back(entry->id);
        }
    for (MCallbackId id : ids) {
        remove(id);
        // The owner of the callback still holds this id and may well remove it later; remembering
        // it lets that call succeed instead of reporting an unknown id.
        m_removedWithNode.insert(id);
    }
}

// Returns a copy, so the caller can remove callbacks while going through it.
std::vector<std::pair<MCallbackId, const void*>> Callbacks::functions() const
{
    std::vector<std::pair<MCallbackId, const void*>> out;
    for (const auto& entry : m_entries)
        out.emplace_back(entry->id, entry->function);
    return out;
}

std::vector<std::pair<MCallbackId, const void*>> callbackFunctions()
{
    return Callbacks::instance().functions();
}

namespace {
// Raised below by renames, by nodes added or removed and by connections, whether or not anyone
// listens. attributeChanged and timeChanged leave it alone.
bool g_sceneModified = false;
} // namespace

bool isSceneModified()
{
    return g_sceneModified;
}

void setSceneModified(bool modified)
{
    g_sceneModified = modified;
}

namespace messages {

namespace {

// Undoes address(). F must be exactly the function type registered under the entry's topic, as
// calling through another type is undefined. The const_cast is needed because reinterpret_cast may
// not drop const.
template <typename F> F as(const Callbacks::Entry& entry)
{
    return reinterpret_cast<F>(const_cast<void*>(entry.function));
}

// An empty filter and "dependNode" accept each node without consulting its type.
bool matchesType(const Node& node, const std::string& filter)
{
    return filter.empty() || filter == "dependNode" || node.type().isA(filter);
}

} // namespace

// The callback type takes plugs by non-const reference, so each callback gets its own copies, and
// one that changes them does not affect the next.
void attributeChanged(Node& node, int bits, const MPlug& plug, const MPlug& otherPlug)
{
    Callbacks::instance().forEach(topic::kAttributeChanged, &node, [&](const auto& entry) {
        MPlug p = plug;
        MPlug o = otherPlug;
        as<MNodeMessage::MAttr2PlugFunction>(entry)(
            static_cast<MNodeMessage::AttributeMessage>(bits), p, o, entry.clientData);
    });
}

void attributeAddedOrRemoved(Node& node, int bits, const MPlug& plug)
{
    Callbacks::instance().forEach(topic::kAttributeAddedOrRemoved, &node, [&](const auto& entry) {
        MPlug p = plug;
        as<MNodeMessage::MAttrPlugFunction>(entry)(
            static_cast<MNodeMessage::AttributeMessage>(bits), p, entry.clientData);
    });
}

void nodeDirty(Node& node)
{
    Callbacks::instance().forEach(topic::kNodeDirty, &node, [&](const auto& entry) {
        MObject object = node.object();
        as<MMessage::MNodeFunction>(entry)(object, entry.clientData);
    });
}

void nameChanged(Node& node, const std::string& previousName)
{
    // The flag and the general NameChanged event come before the callbacks bound to the node
    // itself.
    g_sceneModified = true;
    event("NameChanged");
    Callbacks::instance().forEach(topic::kNameChanged, &node, [&](const auto& entry) {
        MObject object = node.object();
        as<MMessage::MNodeStringFunction>(entry)(object, MString(previousName), entry.clientData);
    });
}

void nodeDirtyPlug(Node& node, const PlugAddress& plug)
{
    // With no listener for the topic at all, this returns before a std::function is built for
    // forEach. The plug is made later still, once per matching callback.
    if (!Callbacks::instance().has(topic::kNodeDirtyPlug))
        return;
    Callbacks::instance().forEach(topic::kNodeDirtyPlug, &node, [&](const auto& entry) {
        MObject object = node.object();
        MPlug dirty = PlugAccess::plug(plug);
        as<MMessage::MNodePlugFunction>(entry)(object, dirty, entry.clientData);
    });
}

// Goes from the cheapest test to the dearest: the node's own count, then the two topic counts, and
// only then a walk through the entries.
bool hasAboutToDelete(const Node& node)
{
    if (node.callbackCount <= 0)
        return false;
    Callbacks& callbacks = Callbacks::instance();
    if (!callbacks.has(topic::kNodeAboutToDelete) && !callbacks.has(topic::kNodeAboutToDeletePlain))
        return false;
    bool found = false;
    // Borrows forEach for the search alone: the lambda records that an entry matched and does not
    // call the registered function.
    callbacks.forEach(topic::kNodeAboutToDelete, &node, [&](const auto&) { found = true; });
    callbacks.forEach(topic::kNodeAboutToDeletePlain, &node, [&](const auto&) { found = true; });
    return found;
}

// Two topics, because the two kinds of function differ in whether they receive the node. Those
// that do are called first, and all of them work on the same modifier, so a later callback sees
// what earlier ones put into it.
void nodeAboutToDelete(Node& node, MDGModifier& modifier)
{
    Callbacks::instance().forEach(topic::kNodeAboutToDelete, &node, [&](const auto& entry) {
        MObject object = node.object();
        as<MMessage::MNodeModifierFunction>(entry)(object, modifier, entry.clientData);
    });
    Callbacks::instance().forEach(topic::kNodeAboutToDeletePlain, &node, [&](const auto& entry) {
        as<MMessage::MModifierFunction>(entry)(modifier, entry.clientData);
    });
}

void nodePreRemoval(Node& node)
{
    Callbacks::instance().forEach(topic::kNodePreRemoval, &node, [&](const auto& entry) {
        MObject object = node.object();
        as<MMessage::MNodeFunction>(entry)(object, entry.clientData);
    });
}

/// A plug's name without its node ("tx", "w[2]").
std::string attributePath(const MPlug& plug)
{
    // Cuts after the first dot only, so deeper levels stay in the path: "ball.w[2]" becomes
    // "w[2]". A name without a dot is returned whole.
    const std::string name = plug.name().str();
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The callback receives its client data and nothing that refers to the node.
void nodeDestroyed(Node& node)
{
    Callbacks::instance().forEach(topic::kNodeDestroyed, &node,
        [&](const auto& entry) { as<MMessage::MBasicFunction>(entry)(entry.clientData); });
}

// Returns whether the change may go ahead. Without a node or without any override registered, it
// may.
bool keyableChange(const MPlug& plug, bool keyable)
{
    const std::shared_ptr<Node> node = Node::sharedFrom(plug.node());
    if (!node || !Callbacks::instance().has(topic::kKeyableChange))
        return true;
    bool decision = true;
    // The plug and those it lies below (its parents and arrays): an override watches its plug
    // and what lies below it.
    std::vector<std::string> names;
    // Collects the path of the plug and of each level above it. For "w[2]" that gives "w[2]" and
    // "w", so an override on "w" is asked, while one on "w[3]" is not.
    for (MPlug at = plug; !at.isNull();) {
        names.push_back(attributePath(at));
        // An element steps to its array first; the array may in turn be the child of a compound,
        // which the next round handles.
        if (at.isElement())
            at = at.array();
        else if (at.isChild())
            at = at.parent();
        else
            break;
    }
    Callbacks::instance().forEach(topic::kKeyableChange, node.get(), [&](const auto& entry) {
        const bool below = std::find(names.begin(), names.end(), entry.filter) != names.end();
        // The first refusal is final: later overrides are not asked and so cannot reverse it.
        if (!decision || !below)
            return;
        MPlug asked(plug);
        as<MNodeMessage::MKeyableFunction>(entry)(asked, entry.clientData,
            keyable ? MNodeMessage::kMakeKeyable : MNodeMessage::kMakeUnkeyable, decision);
    });
    return decision;
}

// For a DAG node, the DagObjectCreated event goes out before the node-added callbacks. These are
// global, so forEach gets no node and the type filter is tested for each entry.
void nodeAdded(Node& node)
{
    g_sceneModified = true;
    if (node.dag())
        event("DagObjectCreated");
    Callbacks::instance().forEach(topic::kNodeAdded, nullptr, [&](const auto& entry) {
        if (!matchesType(node, entry.filter))
            return;
        MObject object = node.object();
        as<MMessage::MNodeFunction>(entry)(object, entry.clientData);
    });
}

void nodeRemoved(Node& node)
{
    g_sceneModified = true;
    Callbacks::instance().forEach(topic::kNodeRemoved, nullptr, [&](const auto& entry) {
        if (!matchesType(node, entry.filter))
            return;
        MObject object = node.object();
        as<MMessage::MNodeFunction>(entry)(object, entry.clientData);
    });
}

// `made` tells the callback whether the two plugs were connected or disconnected; both directions
// share one topic.
void connection(const MPlug& source, const MPlug& destination, bool made)
{
    g_sceneModified = true;
    Callbacks::instance().forEach(topic::kConnection, nullptr, [&](const auto& entry) {
        MPlug s = source;
        MPlug d = destination;
        as<MMessage::MPlugFunction>(entry)(s, d, made, entry.clientData);
    });
}

void timeChanged(const MTime& time)
{
    // All plain time callbacks finish before the first delayed one starts, and the timeChanged
    // event follows both.
    for (const char* t : {topic::kTimeChange, topic::kDelayedTimeChange})
        Callbacks::instance().forEach(t, nullptr, [&](const auto& entry) {
            MTime copy = time;
            as<MMessage::MTimeFunction>(entry)(copy, entry.clientData);
        });
    event("timeChanged");
}

namespace {

// A local static is built on first use, so a hook can be added even while other static objects are
// still being initialised.
std::vector<void (*)()>& eventHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

// Adding the same hook again has no effect, so it runs once per event.
void addEventHook(void (*hook)())
{
    if (std::find(eventHooks().begin(), eventHooks().end(), hook) == eventHooks().end())
        eventHooks().push_back(hook);
}

// Callbacks run only when their filter equals the name, while the hooks run for every event and
// are not told which one it was.
void event(const std::string& name)
{
    Callbacks::instance().forEach(topic::kEvent, nullptr, [&](const auto& entry) {
        if (entry.filter == name)
            as<MMessage::MBasicFunction>(entry)(entry.clientData);
    });
    // Copied so that a hook may add another: the loop's iterators stay valid, and the new hook
    // waits for the next event.
    const std::vector<void (*)()> hooks = eventHooks();
    for (void (*hook)() : hooks)
        hook();
}

namespace {

std::vector<void (*)()>& idleHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

void addIdleHook(void (*hook)())
{
    if (std::find(idleHooks().begin(), idleHooks().end(), hook) == idleHooks().end())
        idleHooks().push_back(hook);
}

// The idle hooks run before the "idle" event, which then runs the callbacks for it and also the
// event hooks.
void idle()
{
    const std::vector<void (*)()> hooks = idleHooks();
    for (void (*hook)() : hooks)
        hook();
    event("idle");
}

// addEventCallback accepts just these names, compared letter by letter. An event sent under a name
// not listed here could reach hooks but no callback.
const std::vector<std::string>& eventNames()
{
    static const std::vector<std::string> s_names{"timeChanged", "SelectionChanged",
        "NewSceneOpened", "SceneOpened", "SceneSaved", "playbackRangeChanged", "idle", "Undo",
        "Redo", "DagObjectCreated", "NameChanged", "linearUnitChanged", "angularUnitChanged",
        "timeUnitChanged", "ToolChanged", "quitApplication"};
    return s_names;
}

} // namespace messages

} // namespace vnhost

// --- the message classes -------------------------------------------------------------------

using vnhost::Callbacks;
namespace topic = vnhost::topic;

namespace {

// An id of 0 stands for failure, both in the status and for the caller.
MCallbackId added(MCallbackId id, MStatus* status)
{
    if (status)
        *status = id ? MStatus::kSuccess : MStatus::kFailure;
    return id;
}

// Reports the reason, sets the status when there is one, and returns 0, so that a caller can leave
// with a single statement.
MCallbackId refused(const std::string& why, MStatus* status)
{
    vnhost::output::error(why);
    if (status)
        *status = MStatus::kInvalidParameter;
    return 0;
}

template <typename F> const void* address(F function)
{
    return reinterpret_cast<const void*>(function);
}

// `name` serves twice, as the topic of the entry and as the start of the error text.
MCallbackId addNodeCallback(
    const char* name, MObject& node, const void* function, void* clientData, MStatus* status)
{
    std::shared_ptr<vnhost::Node> n = vnhost::Node::sharedFrom(node);
    if (!function)
        return refused(std::string(name) + ": no callback function was given.", status);
    // Holding a node object is not enough: the node must also be alive, since an object may refer
    // to one that is no longer in the scene.
    if (!n || !n->isAlive())
        return refused(std::string(name) + ": the object is not a node in the scene.", status);
    return added(Callbacks::instance().add(name, function, clientData, n), status);
}

// The filter is stored as given and not checked here; its meaning depends on the sender of the
// topic.
MCallbackId addGlobalCallback(const char* name, const void* function, void* clientData,
    const std::string& filter, MStatus* status)
{
    if (!function)
        return refused(std::string(name) + ": no callback function was given.", status);
    return added(Callbacks::instance().add(name, function, clientData, nullptr, filter), status);
}

} // namespace

MStatus MMessage::removeCallback(MCallbackId id)
{
    if (!Callbacks::instance().remove(id)) {
        vnhost::output::error(
            "No message callback with id " + std::to_string(id) + " is registered.");
        return MStatus::kInvalidParameter;
    }
    return MStatus::kSuccess;
}

// Goes on past an unknown id, so the others are still removed. One error covers them all, and the
// caller's array keeps its contents.
MStatus MMessage::removeCallbacks(MCallbackIdArray& ids)
{
    MStatus result;
    for (unsigned int i = 0; i < ids.length(); ++i)
        if (!Callbacks::instance().remove(ids[i]))
            result = MStatus::kInvalidParameter;
    if (!result)
        vnhost::output::error("Some of the message callbacks to remove were not registered.");
    return result;
}

MCallbackId MMessage::currentCallbackId(MStatus* ReturnStatus)
{
    const MCallbackId id = Callbacks::instance().current();
    if (ReturnStatus)
        *ReturnStatus = id ? MStatus::kSuccess : MStatus::kFailure;
    return id;
}

// The ids are cleared before the node is checked, so they are empty on failure too. Global
// callbacks are not listed, even those that would be called for this node.
MStatus MMessage::nodeCallbacks(MObject& node, MCallbackIdArray& ids)
{
    ids.clear();
    vnhost::Node* n = vnhost::Node::from(node);
    if (!n)
        return MStatus::kInvalidParameter;
    for (MCallbackId id : Callbacks::instance().idsOfNode(n))
        ids.append(id);
    return MStatus::kSuccess;
}

MCallbackId MNodeMessage::addAttributeChangedCallback(
    MObject& node, MAttr2PlugFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kAttributeChanged, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addAttributeAddedOrRemovedCallback(
    MObject& node, MAttrPlugFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(
        topic::kAttributeAddedOrRemoved, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNodeDirtyCallback(
    MObject& node, MMessage::MNodeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kNodeDirty, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNameChangedCallback(
    MObject& node, MMessage::MNodeStringFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kNameChanged, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNodePreRemovalCallback(
    MObject& node, MMessage::MNodeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kNodePreRemoval, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNodeDirtyPlugCallback(
    MObject& node, MMessage::MNodePlugFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kNodeDirtyPlug, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNodeAboutToDeleteCallback(
    MObject& node, MMessage::MNodeModifierFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(
        topic::kNodeAboutToDelete, node, address(func), clientData, ReturnStatus);
}

// Registers under a separate topic from the overload above, because this function takes no node
// and the sender must know which signature to call.
MCallbackId MNodeMessage::addNodeAboutToDeleteCallback(
    MObject& node, MMessage::MModifierFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(
        topic::kNodeAboutToDeletePlain, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addNodeDestroyedCallback(
    MObject& node, MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeCallback(topic::kNodeDestroyed, node, address(func), clientData, ReturnStatus);
}

MCallbackId MNodeMessage::addKeyableChangeOverride(
    MPlug& plug, MNodeMessage::MKeyableFunction func, void* clientData, MStatus* status)
{
    const std::shared_ptr<vnhost::Node> n = vnhost::Node::sharedFrom(plug.node());
    if (!func)
        return refused("addKeyableChangeOverride: no callback function was given.", status);
    if (plug.isNull() || !n || !n->isAlive())
        return refused("addKeyableChangeOverride: the plug is not on a node in the scene.", status);
    // The callback is bound to the node; the plug is kept as its attribute path, which a
    // rename of the node leaves as it is.
    return added(Callbacks::instance().add(topic::kKeyableChange, address(func), clientData, n,
                     vnhost::messages::attributePath(plug)),
        status);
}

// matchesType compares with this same text to accept all nodes, so the two must stay alike.
const MString MDGMessage::kDefaultNodeType("dependNode");

MCallbackId MDGMessage::addNodeAddedCallback(
    MMessage::MNodeFunction func, const MString& nodeType, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(
        topic::kNodeAdded, address(func), clientData, nodeType.str(), ReturnStatus);
}

MCallbackId MDGMessage::addNodeRemovedCallback(
    MMessage::MNodeFunction func, const MString& nodeType, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(
        topic::kNodeRemoved, address(func), clientData, nodeType.str(), ReturnStatus);
}

MCallbackId MDGMessage::addTimeChangeCallback(
    MMessage::MTimeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(topic::kTimeChange, address(func), clientData, "", ReturnStatus);
}

MCallbackId MDGMessage::addDelayedTimeChangeCallback(
    MMessage::MTimeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(
        topic::kDelayedTimeChange, address(func), clientData, "", ReturnStatus);
}

MCallbackId MDGMessage::addForceUpdateCallback(
    MMessage::MTimeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(topic::kForceUpdate, address(func), clientData, "", ReturnStatus);
}

MCallbackId MDGMessage::addConnectionCallback(
    MMessage::MPlugFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobalCallback(topic::kConnection, address(func), clientData, "", ReturnStatus);
}

// An unlisted name is refused at once instead of giving a callback that would never be called. The
// accepted name becomes the filter that messages::event compares with.
MCallbackId MEventMessage::addEventCallback(
    const MString& event, MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    const auto& names = vnhost::messages::eventNames();
    if (std::find(names.begin(), names.end(), event.str()) == names.end())
        return refused(
            "MEventMessage: '" + event.str() + "' is not an event this host sends.", ReturnStatus);
    return addGlobalCallback(topic::kEvent, address(func), clientData, event.str(), ReturnStatus);
}

MStatus MEventMessage::getEventNames(MStringArray& names)
{
    names.clear();
    for (const std::string& name : vnhost::messages::eventNames())
        names.append(MString(name));
    return MStatus::kSuccess;
}
