// The one scene: its nodes, their names, creation, deletion and plug lookup by name.
#pragma once

#include "dg/graph.h"
#include "dg/node.h"

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vnhost {

/// What deleting a node took out of the scene, enough to put it back exactly: the node (with
/// its values), its name, its DAG place and every connection it had, and the same for each DAG
/// descendant deleted with it. Holding the record keeps the nodes' MPxNodes alive.
///
/// The descendants are one flat list (each entry's own list empty), so that neither taking a
/// deep hierarchy out, nor putting it back, nor dropping the record recurses once per level.
struct DetachedNode {
    /// A broken connection with its places in the two nodes' lists at the moment it was broken.
    struct BrokenConnection {
        Connection connection;
        size_t outgoingIndex = 0;
        size_t incomingIndex = 0;
        /// For a connection out of the node: the value its destination kept.
        graph::KeptValue kept;
    };
    std::shared_ptr<NodeKeeper> keeper;
    std::string name;
    std::weak_ptr<Node> dagParent;
    size_t dagIndex = 0;
    /// In the order broken; made again in the opposite order, each at its place, so every list
    /// gets its order back.
    std::vector<BrokenConnection> connections;
    /// In the order they were taken out: each after its descendants, the last child first.
    /// Restored in the opposite order, after this node.
    std::vector<DetachedNode> descendants;
};

/// A whole scene taken out of the session and kept alive, so it can be put back exactly: what a
/// failed open restores.
struct StashedScene {
    /// In the order taken out, the last-made node first (as clear() deletes them).
    std::vector<DetachedNode> nodes;
    std::weak_ptr<Node> world;
    bool empty() const { return nodes.empty(); }
};

/// Node names follow the host's rules: [A-Za-z_][A-Za-z0-9_]*. A dependency node's name is
/// unique in the whole scene; a DAG node's name is unique among its siblings and against the
/// dependency nodes, so "|a|ctrl" and "|b|ctrl" may both exist (as scene files of the real host
/// have them). A DAG path "|a|b" (from the top) or "a|b" (any path that ends so) names the nodes
/// whose parents match; a short name or partial path that matches more than one node finds none
/// (lookupError() says "More than one object matches name: ctrl").
///
/// Automatic names: a type name plus the lowest free positive number (vnMultiTrigger1,
/// vnMultiTrigger2, ...; "time1"). A requested name that is taken gets a number appended or
/// its trailing number increased to the next free one ("foo" -> "foo1", "foo1" -> "foo2"); a
/// trailing "#" is replaced by the lowest free number. Numbered names are free in the whole scene.
/// A DAG node moved under a parent that has a child of its name is renamed so. A name that breaks
/// the rules is refused with an error naming it.
///
/// Main thread only.
class Scene {
public:
    static Scene& instance();

    /// Creates a node of a registered, non-abstract type, names it and adds it to the scene
    /// (node-added messages are sent). `dagParent` is the DAG parent for DAG types (null: the
    /// world, when the DAG layer made one). On failure returns a null object with an error line
    /// and `status` set; nothing is left behind.
    MObject createNode(const std::string& typeName, const std::string& name,
        const MObject& dagParent, MStatus* status);
    /// Deletes a node and its DAG descendants (descendants first): node-removed messages, then
    /// every connection broken with its messages, then the MPxNode destructor. Refuses a dead
    /// node ("Node 'x' was already deleted.").
    MStatus deleteNode(const MObject& node);
    /// As deleteNode, but keeps what was removed so restore() can put it back.
    MStatus detachNode(const MObject& node, DetachedNode* record);
    /// Puts a detached node back: name (renumbered with a warning if it was taken meanwhile),
    /// DAG place, connections, node-added messages. Descendants follow.
    MStatus restore(DetachedNode& record);

    /// A node created but not yet in the scene (MDGModifier::createNode before doIt): it has its
    /// name reserved, its MPxNode and its place under its DAG parent (so DAG code can walk it),
    /// but it is not listed or found by name and no messages are sent until addMadeNode().
    MObject makeNode(const std::string& typeName, const std::string& name, const MObject& dagParent,
        MStatus* status);
    MStatus addMadeNode(const MObject& node);
    /// Drops a made node that will never be added (its DAG place, name and MPxNode go).
    void discardMadeNode(const MObject& node);

    /// The alive node of that name or DAG path ("|a|b", "a|b"), or a null object when none or
    /// more than one matches.
    MObject findNode(const std::string& name) const;
    /// The shortest text findNode() finds this node by: its name when that is unique, else the
    /// shortest tail of its DAG path that is ("b|ctrl"), else the full path.
    std::string uniqueNameOf(const Node& node) const;
    /// Every alive node the name or DAG path matches, in no particular order.
    std::vector<MObject> findNodes(const std::string& name) const;
    /// Why findNode(name) found nothing: "More than one object matches name: NAME" when the name
    /// (or the node part of a plug or component text, "ctrl.tx") is ambiguous, else "No object
    /// matches name: 'NAME'.".
    std::string lookupError(const std::string& name) const;
    /// Alive nodes in creation order.
    std::vector<MObject> nodes() const;
    /// Renames; `finalName` gets the name the node got. Sends name-changed messages.
    MStatus renameNode(const MObject& node, const std::string& newName, std::string* finalName);
    /// The name a node would get if `requested` were asked for now ("" = automatic for the
    /// type); false with `error` for a name that breaks the rules.
    bool uniqueName(const std::string& requested, const std::string& typeName, std::string* result,
        std::string* error) const;
    /// As uniqueName, for a DAG node under `dagParent` (null: the world): the requested name is
    /// kept when no sibling and no dependency node has it. `self` is left out of the check.
    bool uniqueDagName(const std::string& requested, const std::string& typeName,
        const Node* dagParent, std::string* result, std::string* error,
        const Node* self = nullptr) const;
    /// Renames a DAG node that shares its name with a sibling (after a move) to a free numbered
    /// name, with the rename's messages; `finalName` gets the name it has then.
    MStatus keepNameAmongSiblings(const MObject& node, std::string* finalName = nullptr);

    /// Empties the scene (file -new): every node goes, then createCoreDefaultNodes() and
    /// createDagDefaultNodes() make the default nodes again.
    void clear();
    /// Takes every node out of the scene as clear() deletes them (messages included), but keeps
    /// them in `stash`; the scene is left without nodes (no default nodes are made).
    void takeOut(StashedScene* stash);
    /// Deletes every node the scene has now and puts the stashed nodes back as they were taken
    /// out: names, DAG places, connections in their lists' order, the world.
    void putBack(StashedScene& stash);

    /// Finds a plug by text: "node.attr", "node.attr[3]", "node.attr[3].child", short names,
    /// compound children by their own name ("node.tx"), DAG paths for the node. `error` names
    /// what is missing ("No object matches name: 'x'.", "Node 'a' has no attribute 'b'.").
    MStatus resolvePlug(const std::string& text, MPlug& plug, std::string* error) const;
    /// As resolvePlug, for a text whose node part (before its first '.', at `dot`) is known to
    /// mean `node`: the same plugs and errors without looking the name up.
    MStatus resolvePlugOf(
        Node& node, const std::string& text, size_t dot, MPlug& plug, std::string* error) const;

    /// Nodes currently in the scene (including time1 and other default nodes).
    size_t nodeCount() const { return m_order.size(); }

    /// The DAG layer's world node (parent of top-level DAG nodes), or null.
    void setWorld(const MObject& world);
    Node* world() const { return m_world.lock().get(); }

    /// Frees the name a node holds if no other node took it (its last keeper going).
    void releaseName(const Node& node);

private:
    Scene();
    void detachOne(
        const std::shared_ptr<Node>& node, DetachedNode* record, const DetachedNode* before);
    void restoreOne(DetachedNode& record);
    void restoreConnections(DetachedNode& record);
    void insertInOrder(const std::shared_ptr<NodeKeeper>& keeper);
    using NameTable = std::unordered_map<std::string, std::vector<std::weak_ptr<Node>>>;
    /// Whether `name` is taken for a node of that kind: any holder for a dependency node; for a
    /// DAG node under `dagParent`, a dependency node or a sibling holds it.
    bool isTaken(const std::string& name, bool dag, const Node* dagParent, const Node* self) const;
    bool makeName(const std::string& requested, const std::string& typeName, bool dag,
        const Node* dagParent, const Node* self, std::string* result, std::string* error) const;
    void addName(const std::string& name, const std::shared_ptr<Node>& node);
    void forgetName(const std::string& name, const Node* node);

    NameTable m_names;
    std::weak_ptr<Node> m_world;
    /// Per name stem, a number below which every numbered name is taken (automatic naming
    /// starts there instead of at 1).
    mutable std::unordered_map<std::string, unsigned long> m_lowestFree;
    std::vector<std::shared_ptr<NodeKeeper>> m_order; ///< alive nodes, creation order
    unsigned long m_serial = 0;
    bool m_clearing = false;
};

} // namespace vnhost
