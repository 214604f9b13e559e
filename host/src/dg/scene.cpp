// The one scene.
#include "dg/scene.h"

#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/timeControl.h"
#include "scene/session.h"

#include <maya/MPlugArray.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace vnhost {

namespace {

// Holds the scene's nodes and the index of their names; nodes are made, added, renamed, taken out,
// brought back and looked up here. makeNode names a node and links it to its parent, and
// addMadeNode then puts it in the scene and sends the messages. detachNode takes a node and its
// DAG descendants out into a record, which restore reads in the opposite order. m_order stays
// sorted by serial, m_names maps a name to weak references to its holders, and m_lowestFree gives
// the number where a stem's search starts. m_clearing is set while the whole scene is emptied.
bool endsWithDigits(const std::string& name, std::string* stem, unsigned long* number)
{
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    // A name without trailing digits has no number, and one of digits alone has no stem.
    if (end == name.size() || end == 0)
        return false;
    const std::string digits = name.substr(end);
    // Nine digits are at most 999999999, which fits even a 32-bit unsigned long, so stoul below
    // cannot overflow. A name with a longer tail is treated as having no number.
    if (digits.size() > 9)
        return false;
    *stem = name.substr(0, end);
    *number = std::stoul(digits);
    return true;
}

std::string invalidNameMessage(const std::string& name)
{
    return "Invalid node name '" + name
        + "': a name starts with a letter or '_' and has only letters, digits and '_'.";
}

} // namespace

Scene& Scene::instance()
{
    static Scene s_scene;
    return s_scene;
}

Scene::Scene() = default;

bool Scene::isTaken(
    const std::string& name, bool dag, const Node* dagParent, const Node* self) const
{
    auto it = m_names.find(name);
    if (it == m_names.end())
        return false;
    for (const std::weak_ptr<Node>& held : it->second) {
        std::shared_ptr<Node> holder = held.lock();
        // Expired holders, nodes that are not alive and the node being named itself do not block a
        // name.
        if (!holder || holder.get() == self || !holder->isAlive())
            continue;
        // A name can be shared only between two DAG nodes under different parents. If either side
        // is not a DAG node, the name counts as taken in the whole scene.
        if (!dag || !holder->dag())
            return true;
        std::shared_ptr<Node> parent = holder->dag()->parent.lock();
        if (parent.get() == dagParent)
            return true;
    }
    return false;
}

void Scene::addName(const std::string& name, const std::shared_ptr<Node>& node)
{
    std::vector<std::weak_ptr<Node>>& holders = m_names[name];
    // The node's own earlier entry goes too, since makeNode and addMadeNode both add the same
    // name. Listed twice, a node would look ambiguous to findNode.
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                      [&](const std::weak_ptr<Node>& held) {
                          std::shared_ptr<Node> holder = held.lock();
                          return !holder || holder == node;
                      }),
        holders.end());
    holders.push_back(node);
}

bool Scene::uniqueName(const std::string& requested, const std::string& typeName,
    std::string* result, std::string* error) const
{
    return makeName(requested, typeName, false, nullptr, nullptr, result, error);
}

bool Scene::uniqueDagName(const std::string& requested, const std::string& typeName,
    const Node* dagParent, std::string* result, std::string* error, const Node* self) const
{
    // No parent means the top level, whose nodes hang under the world, so siblings there are
    // compared by the world node.
    return makeName(
        requested, typeName, true, dagParent ? dagParent : world(), self, result, error);
}

bool Scene::makeName(const std::string& requested, const std::string& typeName, bool dag,
    const Node* dagParent, const Node* self, std::string* result, std::string* error) const
{
    // Numbered names are free in the whole scene; only a name asked for outright may repeat
    // under another DAG parent.
    auto taken = [&](const std::string& name) { return isTaken(name, false, nullptr, self); };
    auto numbered = [&](const std::string& stem, unsigned long first) {
        // Numbers below the stem's hint are known to be taken: the lowest free number is
        // searched from there.
        const bool lowest = first == 1;
        // The hint is read and written only for searches that start at 1. A search that starts
        // higher says nothing about the numbers below it.
        auto hint = m_lowestFree.find(stem);
        if (lowest && hint != m_lowestFree.end())
            first = hint->second;
        // The number found is not reserved: the name is held only once addName runs, so asking
        // twice in between gives the same answer.
        for (unsigned long n = first;; ++n) {
            std::string candidate = stem + std::to_string(n);
            if (!taken(candidate)) {
                if (lowest)
                    m_lowestFree[stem] = n;
                return candidate;
            }
        }
    };
    if (requested.empty()) {
        std::string stem = typeName;
        // Keeps the number apart from a type name that ends in a digit: "noise3" gives "noise3_1"
        // and not "noise31".
        if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
            stem += "_";
        *result = numbered(stem, 1);
        return true;
    }
    // A trailing '#' asks for the lowest free number: "ctrl#" gives "ctrl1", or "ctrl2" when
    // "ctrl1" is taken.
    if (requested.back() == '#') {
        const std::string stem = requested.substr(0, requested.size() - 1);
        if (!Attribute::isValidName(stem)) {
            *error = invalidNameMessage(requested);
            return false;
        }
        *result = numbered(stem, 1);
        return true;
    }
    if (!Attribute::isValidName(requested)) {
        *error = invalidNameMessage(requested);
        return false;
    }
    // The only branch that returns the name as asked, and so the only one where a DAG name may
    // repeat under another parent.
    if (!isTaken(requested, dag, dagParent, self)) {
        *result = requested;
        return true;
    }
    std::string stem;
    unsigned long number = 0;
    // A taken "ctrl5" is searched from "ctrl6" upwards, and a taken "ctrl" from "ctrl1". Leading
    // zeros are lost: a taken "ctrl007" continues at "ctrl8".
    if (endsWithDigits(requested, &stem, &number))
        *result = numbered(stem, number + 1);
    else
        *result = numbered(requested, 1);
    return true;
}

// The node returned is alive, named and linked to its parent but not in the scene yet. It goes on
// to addMadeNode, or to discardMadeNode if it is not wanted.
MObject Scene::makeNode(
    const std::string& typeName, const std::string& name, const MObject& dagParent, MStatus* status)
{
    auto fail = [&](MStatus::MStatusCode code, const std::string& text) {
        output::error(text);
        if (status)
            *status = code;
        return MObject();
    };
    const NodeType* type = NodeTypeRegistry::instance().find(typeName);
    if (!type)
        return fail(MStatus::kInvalidParameter, "Unknown node type '" + typeName + "'.");
    if (type->isAbstract)
        return fail(MStatus::kInvalidParameter,
            "Node type '" + typeName + "' is abstract; no node of it can be created.");
    Node* parent = nullptr;
    if (!dagParent.isNull()) {
        parent = Node::from(dagParent);
        if (!parent || !parent->isAlive() || !parent->dag())
            return fail(MStatus::kInvalidParameter,
                "The parent given for a new '" + typeName + "' is not a DAG node.");
        if (!type->isDag)
            return fail(MStatus::kInvalidParameter,
                "A '" + typeName + "' node is not a DAG node and cannot have a parent.");
    }
    std::string finalName, error;
    if (!(type->isDag ? uniqueDagName(name, type->name, parent, &finalName, &error)
                      : uniqueName(name, type->name, &finalName, &error)))
        return fail(MStatus::kInvalidParameter, error);

    auto node = std::make_shared<Node>(*type);
    node->setName(finalName);
    // Serials only grow, and a failed creation uses one up. m_order is sorted by them, so a node
    // that comes back finds its old place.
    node->serial = ++m_serial;
    node->setAlive(true);
    // Runs before the name is registered and the parent linked, so on failure only the alive flag
    // has to be taken back.
    if (!node->createUserNode(&error)) {
        node->setAlive(false);
        return fail(MStatus::kFailure, "Cannot create node '" + finalName + "': " + error + ".");
    }
    addName(finalName, node);
    if (node->dag()) {
        // A DAG node made without a parent goes under the world. When no world is set, the node
        // stays without a parent.
        if (!parent)
            parent = world();
        if (parent) {
            // Linked at once, so DAG code can walk a made node before it is added.
            node->dag()->parent = parent->shared();
            parent->dag()->children.push_back(node);
        }
    }
    try {
        // Name and parent are in place by now, so postConstructor can use them. An exception is
        // reported only; the node is still returned as made.
        node->userNode()->postConstructor();
    } catch (...) {
        output::error("The postConstructor of node '" + finalName + "' threw an exception.");
    }
    if (status)
        *status = MStatus::kSuccess;
    return node->object();
}

void Scene::insertInOrder(const std::shared_ptr<NodeKeeper>& keeper)
{
    const unsigned long serial = keeper->node()->serial;
    // A node made last goes last (every node a file makes): no search.
    if (m_order.empty() || m_order.back()->node()->serial < serial) {
        m_order.push_back(keeper);
        return;
    }
    // Reached by restored nodes, whose serial is older than the last one: with 1, 2 and 5 in the
    // list, serial 3 goes in before 5.
    auto it = std::lower_bound(m_order.begin(), m_order.end(), serial,
        [](const auto& k, unsigned long s) { return k->node()->serial < s; });
    m_order.insert(it, keeper);
}

void Scene::discardMadeNode(const MObject& object)
{
    std::shared_ptr<Node> node = Node::sharedFrom(object);
    // Only a node from makeNode that has not been added may be discarded; for anything else this
    // does nothing. No messages are sent, because none announced the node.
    if (!node || node->inScene() || !node->isAlive())
        return;
    if (Node::DagLinks* links = node->dag())
        if (std::shared_ptr<Node> parent = links->parent.lock()) {
            auto& siblings = parent->dag()->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        }
    // The name is released while the node still has it; its stem's hint may drop back, so the
    // number can be given again.
    releaseName(*node);
    node->setAlive(false);
    node->destroyUserNode();
}

MStatus Scene::addMadeNode(const MObject& object)
{
    std::shared_ptr<Node> node = Node::sharedFrom(object);
    // Refuses a node that is already in the scene, which would otherwise get a second entry in
    // m_order.
    if (!node || !node->isAlive() || node->inScene())
        return MStatus::kInvalidParameter;
    node->setInScene(true);
    insertInOrder(node->keeper());
    addName(node->name(), node);
    std::shared_ptr<Node> dagParent;
    if (Node::DagLinks* links = node->dag()) {
        if ((dagParent = links->parent.lock())) {
            auto& siblings = dagParent->dag()->children;
            // makeNode linked it last: checking from the end keeps adding many children of one
            // parent (a file of top-level nodes) linear.
            if (std::find(siblings.rbegin(), siblings.rend(), node) == siblings.rend())
                siblings.push_back(node);
        }
    }
    // Messages go last, once order, name and DAG link are in place, so a callback finds the node
    // fully in the scene. The node is announced before its link to the parent.
    messages::nodeAdded(*node);
    if (dagParent)
        messages::dagLink(*node, *dagParent, true);
    return MStatus::kSuccess;
}

MObject Scene::createNode(
    const std::string& typeName, const std::string& name, const MObject& dagParent, MStatus* status)
{
    MObject node = makeNode(typeName, name, dagParent, status);
    // On failure makeNode has already reported the error and set the status, so the null object is
    // simply passed on.
    if (!node.isNull())
        addMadeNode(node);
    return node;
}

void Scene::detachOne(
    const std::shared_ptr<Node>& node, DetachedNode* record, const DetachedNode* before)
{
    // Both messages go out while the node is still in the scene with its connections, name and
    // parent intact, so callbacks can still read them.
    messages::nodePreRemoval(*node);
    messages::nodeRemoved(*node);
    // Every connection is broken, with its messages; the record keeps them for restore.
    std::vector<Connection> all = node->incoming();
    // Marks where the outgoing connections begin in the joined list; only those drive other nodes
    // and need a kept value.
    const size_t incomingCount = all.size();
    // A connection from the node to itself is already among the incoming ones. Adding it again
    // would record and break it twice.
    for (const Connection& c : node->outgoing())
        if (c.destination.node != node.get())
            all.push_back(c);
    // The nodes it drove keep the values it gave them, taken before anything is broken. A
    // redo (`before`: the record of the first time, same connections) writes the same values
    // again: what a pull gives can depend on what was pulled before.
    std::vector<graph::KeptValue> kept(all.size());
    // When the whole scene is being emptied the driven nodes go as well, so no values are pulled
    // and the entries stay empty.
    if (!m_clearing) {
        // An old value is used only where the connection at the same position has the same two
        // plugs. Any other position is pulled again.
        const bool same = before && before->connections.size() == all.size();
        for (size_t i = incomingCount; i < all.size(); ++i) {
            const auto& was = same ? before->connections[i] : DetachedNode::BrokenConnection();
            if (same && was.connection.source == all[i].source
                && was.connection.destination == all[i].destination)
                kept[i] = was.kept;
            else
                kept[i] = graph::keepValue(all[i].destination);
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const Connection& c = all[i];
        const MPlug source = PlugAccess::plug(c.source);
        const MPlug destination = PlugAccess::plug(c.destination);
        // The place is read just before the break, with the earlier connections already gone. If a
        // plug drives A and then B, both are recorded at index 0; put back in reverse, B goes in
        // at 0, then A at 0, which gives A, B again.
        graph::ConnectionPlace place;
        graph::placeOf(source, destination, &place);
        record->connections.push_back({c, place.outgoing, place.incoming, kept[i]});
        std::string why;
        // The kept value is written only after the connection is really broken.
        if (graph::disconnect(source, destination, &why))
            graph::storeKeptValue(c.destination, kept[i]);
    }
    record->name = node->name();
    if (Node::DagLinks* links = node->dag()) {
        record->dagParent = links->parent;
        if (std::shared_ptr<Node> parent = links->parent.lock()) {
            messages::dagLink(*node, *parent, false);
            auto& siblings = parent->dag()->children;
            // Searched from the end: emptying a scene takes the newest nodes first, the last
            // children, so removing many children of one parent stays linear.
            auto found = std::find(siblings.rbegin(), siblings.rend(), node);
            if (found != siblings.rend()) {
                // base() of a reverse iterator points one past the element, so std::prev gives the
                // element itself. Its index is what restoreOne uses to put the node back among its
                // siblings.
                auto it = std::prev(found.base());
                record->dagIndex = static_cast<size_t>(it - siblings.begin());
                siblings.erase(it);
            }
        }
    }
    // Emptying a scene takes the newest node each time: the last one, found without a search.
    auto it = !m_order.empty() && m_order.back()->node() == node
        ? m_order.end() - 1
        : std::lower_bound(m_order.begin(), m_order.end(), node->serial,
            [](const auto& k, unsigned long s) { return k->node()->serial < s; });
    // The record takes over the keeper, so the node lives on for as long as the record holds it.
    // The test is needed because lower_bound gives the nearest serial, which may belong to another
    // node.
    if (it != m_order.end() && (*it)->node() == node) {
        record->keeper = *it;
        m_order.erase(it);
    } else {
        record->keeper = node->keeper();
    }
    // The name is free from here on, so another node may take it before this one returns;
    // restoreOne handles that case.
    forgetName(node->name(), node.get());
    node->setInScene(false);
    node->setAlive(false);
}

MStatus Scene::detachNode(const MObject& object, DetachedNode* record)
{
    std::shared_ptr<Node> node = Node::sharedFrom(object);
    if (!node) {
        output::error("The object to delete is not a node.");
        return MStatus::kInvalidParameter;
    }
    if (!node->inScene()) {
        output::error("Node '" + node->name() + "' was already deleted.");
        return MStatus::kInvalidParameter;
    }
    // The world may go only while clear, takeOut or putBack empties the whole scene.
    if (node.get() == world() && !m_clearing) {
        output::error("The world node '" + node->name() + "' cannot be deleted.");
        return MStatus::kInvalidParameter;
    }
    // A redo detaches into the record of the first time: it gives the values kept then.
    const DetachedNode before = std::move(*record);
    *record = DetachedNode();
    // DAG descendants go first, each after its own descendants, the last child first: the
    // reverse of a walk that visits parents before children and children in order.
    std::vector<std::shared_ptr<Node>> subtree;
    std::vector<std::shared_ptr<Node>> pending{node};
    // For a node N with children A and B, where A has a child A1, the stack gives N, A, A1, B. The
    // loop below runs from the end and detaches B, A1, A, and N comes last.
    while (!pending.empty()) {
        std::shared_ptr<Node> next = std::move(pending.back());
        pending.pop_back();
        // Children that are made but not yet in the scene are not taken along.
        if (Node::DagLinks* links = next->dag())
            for (auto child = links->children.rbegin(); child != links->children.rend(); ++child)
                if ((*child)->inScene())
                    pending.push_back(*child);
        subtree.push_back(std::move(next));
    }
    record->descendants.resize(subtree.size() - 1);
    for (size_t i = subtree.size() - 1; i > 0; --i) {
        // Descendants are stored in the order they are taken out, so a redo over the same subtree
        // finds each one's earlier record at the same position.
        const size_t at = subtree.size() - 1 - i;
        detachOne(subtree[i], &record->descendants[at],
            at < before.descendants.size() ? &before.descendants[at] : nullptr);
    }
    // On a first deletion `before` is an empty record. Its connection count matches only a node
    // without connections, so the values are pulled afresh.
    detachOne(node, record, &before);
    return MStatus::kSuccess;
}

MStatus Scene::deleteNode(const MObject& object)
{
    DetachedNode record;
    MStatus status = detachNode(object, &record);
    // Dropping the record runs the MPxNode destructors (this node's after its descendants').
    return status;
}

void Scene::restoreOne(DetachedNode& record)
{
    std::shared_ptr<Node> node = record.keeper->node();
    std::string name = record.name;
    const std::shared_ptr<Node> parent = record.dagParent.lock();
    // Another node may have taken the name in the meantime. The check uses the recorded parent,
    // because the same name under a different parent is no clash for a DAG node.
    if (isTaken(name, node->dag() != nullptr, parent.get(), node.get())) {
        std::string fresh, error;
        if (node->dag())
            uniqueDagName(name, node->type().name, parent.get(), &fresh, &error, node.get());
        else
            uniqueName(name, node->type().name, &fresh, &error);
        output::warning("The name '" + name + "' was taken while '" + name
            + "' was deleted; it comes back as '" + fresh + "'.");
        name = fresh;
    }
    node->setName(name);
    addName(name, node);
    node->setAlive(true);
    node->setInScene(true);
    // The old serial puts the node back between its former neighbours and not at the end.
    insertInOrder(record.keeper);
    std::shared_ptr<Node> dagParent;
    if (Node::DagLinks* links = node->dag()) {
        links->parent = record.dagParent;
        if ((dagParent = record.dagParent.lock())) {
            auto& siblings = dagParent->dag()->children;
            // The parent may have fewer children now than when the node left, so the index is
            // limited to the end of the list.
            const size_t at = std::min(record.dagIndex, siblings.size());
            siblings.insert(siblings.begin() + static_cast<long>(at), node);
        }
    }
    // Connections are not back yet when these messages go out; restoreConnections makes them once
    // the whole subtree has returned.
    messages::nodeAdded(*node);
    if (dagParent)
        messages::dagLink(*node, *dagParent, true);
}

void Scene::restoreConnections(DetachedNode& record)
{
    for (auto it = record.connections.rbegin(); it != record.connections.rend(); ++it) {
        const Connection& c = it->connection;
        // Both ends must be in the scene. A node at the other end that has been deleted since
        // makes this connection drop out without a warning.
        if (!c.source.node->inScene() || !c.destination.node->inScene())
            continue;
        const MPlug source = PlugAccess::plug(c.source);
        const MPlug destination = PlugAccess::plug(c.destination);
        std::string why;
        // A connection made again in the meantime is left where it is.
        if (graph::isConnected(source, destination))
            continue;
        // One connection that cannot be made costs a warning, and the remaining ones are still
        // tried.
        if (!graph::connect(source, destination, false, &why)) {
            output::warning("A connection of '" + record.name + "' could not be restored: " + why);
            continue;
        }
        // Moves the new connection to its recorded places in the source's and the destination's
        // lists. The reverse walk makes those indices fit again at each step.
        graph::moveTo(source, destination, {it->outgoingIndex, it->incomingIndex});
    }
}

MStatus Scene::restore(DetachedNode& record)
{
    // A record without a keeper was never filled, and one whose node is in the scene has already
    // been restored. Neither may run again, or names and siblings would be added twice.
    if (!record.keeper || record.keeper->node()->inScene())
        return MStatus::kInvalidParameter;
    // Parents before their children, each child back at its place among its siblings.
    restoreOne(record);
    // Descendants stored as B, A1, A come back as A, A1, B. Each parent is there before its child,
    // and A returns at index 0 before B at index 1.
    for (auto it = record.descendants.rbegin(); it != record.descendants.rend(); ++it)
        restoreOne(*it);
    // Connections once every node is back, in the opposite order they were broken: this node's
    // (broken last), then its descendants' from the last taken out.
    restoreConnections(record);
    for (auto it = record.descendants.rbegin(); it != record.descendants.rend(); ++it)
        restoreConnections(*it);
    return MStatus::kSuccess;
}

namespace {

/// Whether a DAG node's parents match the path before its own name: "a|b" needs b's parent to
/// be a (and so on up); "|a|b" also needs a at the top. `bar` is the position of the last '|'.
bool pathMatches(const Node& node, const std::string& path, size_t bar, const Node* world)
{
    if (!node.dag())
        return false;
    // path[0] can be read because callers pass only names that contain a '|'.
    const bool absolute = path[0] == '|';
    // The parents' part of the path, without the leading bar of an absolute path ("" for "|a").
    std::string rest = absolute ? path.substr(1, bar > 0 ? bar - 1 : 0) : path.substr(0, bar);
    const Node* current = &node;
    // Goes up one parent per part, from the right. For "|a|b" the rest is "a": b's parent must be
    // named a, and the check after the loop then wants a at the top.
    while (!rest.empty()) {
        const size_t cut = rest.rfind('|');
        const std::string parentName = cut == std::string::npos ? rest : rest.substr(cut + 1);
        rest = cut == std::string::npos ? std::string() : rest.substr(0, cut);
        std::shared_ptr<Node> parent = current->dag()->parent.lock();
        // Reaching the world with parts left over is no match, since the world's own name is not
        // written in paths.
        if (!parent || parent.get() == world || parent->name() != parentName)
            return false;
        current = parent.get();
    }
    if (absolute) {
        std::shared_ptr<Node> top = current->dag()->parent.lock();
        if (top && top.get() != world)
            return false;
    }
    return true;
}

} // namespace

std::vector<MObject> Scene::findNodes(const std::string& name) const
{
    std::vector<MObject> found;
    if (name.empty())
        return found;
    const size_t bar = name.rfind('|');
    // The index knows only a node's own name, the part after the last '|'. The parents in the path
    // then sort out the candidates.
    auto it = m_names.find(bar == std::string::npos ? name : name.substr(bar + 1));
    if (it == m_names.end())
        return found;
    for (const std::weak_ptr<Node>& held : it->second) {
        std::shared_ptr<Node> node = held.lock();
        // A made node holds its name before it is added, so a name can be taken while no node is
        // found under it yet.
        if (!node || !node->inScene())
            continue;
        if (bar == std::string::npos || pathMatches(*node, name, bar, world()))
            found.push_back(node->object());
    }
    return found;
}

MObject Scene::findNode(const std::string& name) const
{
    if (name.empty())
        return MObject();
    const size_t bar = name.rfind('|');
    auto it = m_names.find(bar == std::string::npos ? name : name.substr(bar + 1));
    if (it == m_names.end())
        return MObject();
    // Most names have one holder: no list is made for them.
    std::shared_ptr<Node> match;
    for (const std::weak_ptr<Node>& held : it->second) {
        std::shared_ptr<Node> node = held.lock();
        if (!node || !node->inScene())
            continue;
        if (bar != std::string::npos && !pathMatches(*node, name, bar, world()))
            continue;
        // A second match gives a null object, so null means either no node or several; lookupError
        // tells the two apart.
        if (match)
            return MObject();
        match = std::move(node);
    }
    return match ? match->object() : MObject();
}

std::string Scene::uniqueNameOf(const Node& node) const
{
    Node* self = const_cast<Node*>(&node);
    // Names of nodes outside the DAG are not shared, so the plain name is enough for them.
    if (!node.dag() || findNode(node.name()) == self->object())
        return node.name();
    std::string tail = node.name();
    std::string full = "|" + tail;
    // Puts one parent at a time in front until the text finds this node alone. With a top-level
    // ctrl and another under g, the second is "g|ctrl"; the first has only the world above it and
    // falls through to "|ctrl".
    for (std::shared_ptr<Node> parent = node.dag()->parent.lock();
         parent && parent.get() != world(); parent = parent->dag()->parent.lock()) {
        tail = parent->name() + "|" + tail;
        full = "|" + tail;
        if (findNode(tail) == self->object())
            return tail;
    }
    return full;
}

std::string Scene::lookupError(const std::string& name) const
{
    // A plug or component text ("box.vtx[0]") is ambiguous when its node is.
    if (findNodes(name.substr(0, name.find('.'))).size() > 1)
        return "More than one object matches name: " + name;
    return "No object matches name: '" + name + "'.";
}

// Nodes come in the order they were made. The list is a new one, so callers can walk it while the
// scene changes.
std::vector<MObject> Scene::nodes() const
{
    std::vector<MObject> out;
    out.reserve(m_order.size());
    for (const auto& keeper : m_order)
        out.push_back(keeper->node()->object());
    return out;
}

MStatus Scene::renameNode(const MObject& object, const std::string& newName, std::string* finalName)
{
    Node* node = Node::from(object);
    if (!node || !node->isAlive()) {
        output::error(node ? "Node '" + node->name() + "' was already deleted."
                           : std::string("The object to rename is not a node."));
        return MStatus::kInvalidParameter;
    }
    // Has to come before the search for a free name: uniqueName leaves no node out, so a node
    // outside the DAG would find its own name taken and get a number.
    if (newName == node->name()) {
        if (finalName)
            *finalName = newName;
        return MStatus::kSuccess;
    }
    std::string name, error;
    const std::shared_ptr<Node> parent
        = node->dag() ? node->dag()->parent.lock() : std::shared_ptr<Node>();
    // A refused name is reported before anything is changed, so the node keeps its old one. A
    // taken name is no error; the node gets a numbered one, which finalName tells the caller.
    if (!(node->dag() ? uniqueDagName(newName, node->type().name, parent.get(), &name, &error, node)
                      : uniqueName(newName, node->type().name, &name, &error))) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    // Copied before setName replaces it, because the message below still needs the old name.
    const std::string previous = node->name();
    forgetName(previous, node);
    node->setName(name);
    addName(name, node->shared());
    if (finalName)
        *finalName = name;
    // A node that is only made has not been announced yet, so its rename is silent.
    if (node->inScene())
        messages::nameChanged(*node, previous);
    return MStatus::kSuccess;
}

MStatus Scene::keepNameAmongSiblings(const MObject& object, std::string* finalName)
{
    Node* node = Node::from(object);
    if (!node || !node->isAlive() || !node->dag())
        return MStatus::kInvalidParameter;
    const std::shared_ptr<Node> parent = node->dag()->parent.lock();
    // Judged by the parent link as it is now, so the node must already hang under its new parent
    // when this is called.
    if (!isTaken(node->name(), true, parent.get(), node)) {
        if (finalName)
            *finalName = node->name();
        return MStatus::kSuccess;
    }
    std::string name, error;
    // The name itself is taken here: this gives the next free numbered one.
    uniqueDagName(node->name(), node->type().name, parent.get(), &name, &error, node);
    const std::string previous = node->name();
    forgetName(previous, node);
    node->setName(name);
    addName(name, node->shared());
    if (finalName)
        *finalName = name;
    if (node->inScene())
        messages::nameChanged(*node, previous);
    return MStatus::kSuccess;
}

void Scene::releaseName(const Node& node)
{
    forgetName(node.name(), &node);
}

void Scene::forgetName(const std::string& name, const Node* node)
{
    auto named = m_names.find(name);
    if (named == m_names.end())
        return;
    std::vector<std::weak_ptr<Node>>& holders = named->second;
    const size_t before = holders.size();
    // Clears out expired holders on the way, so the list does not fill up with nodes that no
    // longer exist.
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                      [&](const std::weak_ptr<Node>& held) {
                          std::shared_ptr<Node> holder = held.lock();
                          return !holder || holder.get() == node;
                      }),
        holders.end());
    // Nothing was removed, so no number became free and the hint stays.
    if (holders.size() == before)
        return;
    std::string stem;
    unsigned long number = 0;
    // Giving up "ctrl3" while the hint for "ctrl" is 5 brings it back to 3, so the next search
    // finds the lowest free number. A hint that is too low only costs some extra steps; one that
    // is too high would skip free names.
    if (endsWithDigits(name, &stem, &number)) {
        auto hint = m_lowestFree.find(stem);
        if (hint != m_lowestFree.end() && number < hint->second)
            hint->second = number;
    }
    if (holders.empty())
        m_names.erase(named);
}

void Scene::setWorld(const MObject& world)
{
    m_world = Node::sharedFrom(world);
}

void Scene::clear()
{
    m_clearing = true;
    // Each deletion can take several nodes with it, so the last entry is asked for anew every time
    // and no iterator is kept.
    while (!m_order.empty()) {
        MObject last = m_order.back()->node()->object();
        deleteNode(last);
    }
    m_clearing = false;
    // Dropped before the default nodes are made, because makeNode puts DAG nodes without a parent
    // under world().
    m_world.reset();
    TimeControl::instance().reset();
    createCoreDefaultNodes();
    createDagDefaultNodes();
    createSceneDefaultNodes();
}

void Scene::takeOut(StashedScene* stash)
{
    *stash = StashedScene();
    stash->world = m_world;
    m_clearing = true;
    // Room for one record per node is enough, since each pass takes out at least one node.
    stash->nodes.reserve(m_order.size());
    try {
        while (!m_order.empty()) {
            // The record is added first and filled in place, so on an exception the handler below
            // finds it in the list.
            stash->nodes.emplace_back();
            detachNode(m_order.back()->node()->object(), &stash->nodes.back());
        }
    } catch (...) {
        // Out of memory part way: what was taken out goes back, and the scene stays whole.
        m_clearing = false;
        if (!stash->nodes.empty() && !stash->nodes.back().keeper) {
            restoreConnections(stash->nodes.back());
            stash->nodes.pop_back();
        }
        for (auto it = stash->nodes.rbegin(); it != stash->nodes.rend(); ++it)
            restore(*it);
        *stash = StashedScene();
        throw;
    }
    m_clearing = false;
    // No default nodes are made here, unlike in clear: the scene is left empty and without a
    // world.
    m_world.reset();
}

void Scene::putBack(StashedScene& stash)
{
    m_clearing = true;
    // The nodes here now are deleted for good, which also frees their names, so the returning ones
    // meet no clash with them.
    while (!m_order.empty())
        deleteNode(m_order.back()->node()->object());
    m_clearing = false;
    // Set before the nodes return, so world() is already right for callbacks that restore's
    // messages reach.
    m_world = stash.world;
    // The last taken out first: each node finds its DAG parent and the ends of its connections
    // back in place, and each list gets its entries back where they were.
    for (auto it = stash.nodes.rbegin(); it != stash.nodes.rend(); ++it)
        restore(*it);
    stash = StashedScene();
}

MStatus Scene::resolvePlug(const std::string& text, MPlug& plug, std::string* error) const
{
    // Every failure also empties the plug, so the caller is never left with the one it passed in.
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        plug = MPlug();
        return MStatus::kInvalidParameter;
    };
    const size_t dot = text.find('.');
    // Text is needed on both sides of the first dot.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size())
        return fail("'" + text + "' is not a plug name (node.attribute).");
    const std::string nodeName = text.substr(0, dot);
    MObject object = findNode(nodeName);
    // For an ambiguous node the message quotes the whole plug text, for an unknown one only the
    // node's name.
    if (object.isNull())
        return fail(findNodes(nodeName).size() > 1 ? lookupError(text) : lookupError(nodeName));
    return resolvePlugOf(*Node::from(object), text, dot, plug, error);
}

MStatus Scene::resolvePlugOf(
    Node& nodeOfText, const std::string& text, size_t dot, MPlug& plug, std::string* error) const
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        plug = MPlug();
        return MStatus::kInvalidParameter;
    };
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size())
        return fail("'" + text + "' is not a plug name (node.attribute).");
    Node* node = &nodeOfText;
    PlugAddress address;
    address.node = node;
    std::string rest = text.substr(dot + 1);
    bool first = true;
    // One pass per part between dots. For "n.input[2].weight" the first pass finds input and
    // stores index 2, making count 1. The second finds weight below one array, so count stays 1
    // and the index is kept.
    while (!rest.empty()) {
        const size_t next = rest.find('.');
        std::string part = next == std::string::npos ? rest : rest.substr(0, next);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        if (part.empty())
            return fail("'" + text + "' is not a plug name.");
        unsigned int index = MPlug::kNoIndex;
        bool indexed = false;
        const size_t bracket = part.find('[');
        if (bracket != std::string::npos) {
            if (part.back() != ']' || bracket == 0)
                return fail("'" + text + "' has a malformed index.");
            const std::string digits = part.substr(bracket + 1, part.size() - bracket - 2);
            // Nine digits always fit an unsigned int. A sign is not a digit, so "w[-1]", which
            // name() writes for an unset index, is refused here.
            if (digits.empty() || digits.size() > 9
                || !std::all_of(digits.begin(), digits.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                return fail("'" + text + "' has an invalid index '" + digits + "'.");
            index = static_cast<unsigned int>(std::stoul(digits));
            indexed = true;
            part = part.substr(0, bracket);
        }
        Attribute* found = nullptr;
        // The first part is looked up on the whole node, so it may name a nested attribute
        // directly. Later parts must be direct children of the one before.
        if (first) {
            found = node->findAttribute(part);
        } else {
            for (const auto& child : address.attribute->children())
                if (child->longName() == part || child->shortName() == part)
                    found = child.get();
        }
        if (!found)
            return fail(first ? "Node '" + node->name() + "' has no attribute '" + part + "'."
                              : "'" + address.name() + "' has no child attribute '" + part + "'.");
        // Indices of arrays skipped on the way (a child named directly) stay unset.
        const int depthBefore = address.count;
        // Naming weight directly when it lies below the array input gives arraysAbove 1 while
        // count is 0. Index 0 is marked unset and count becomes 1, so the address reads
        // "input[-1].weight".
        int arraysAbove = 0;
        for (const Attribute* a = found->parent(); a; a = a->parent())
            if (a->flags.array)
                ++arraysAbove;
        for (int k = depthBefore; k < arraysAbove && k < static_cast<int>(MPlug::kMaxArrayDepth);
             ++k)
            address.indices[k] = MPlug::kNoIndex;
        address.count = static_cast<unsigned char>(arraysAbove);
        address.attribute = found;
        if (indexed) {
            if (!found->flags.array)
                return fail("'" + address.name() + "' is not an array; it takes no index.");
            // Tested before the write, because count is the slot the index goes into and there are
            // only kMaxArrayDepth of them.
            if (address.count >= MPlug::kMaxArrayDepth)
                return fail("'" + text + "' nests arrays too deeply.");
            address.indices[address.count++] = index;
        }
        first = false;
    }
    plug = PlugAccess::plug(address);
    return MStatus::kSuccess;
}

} // namespace vnhost
