// The one scene: its nodes, their names, creation, deletion and plug lookup by name.
#pragma once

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
    std::shared_ptr<NodeKeeper> keeper;
    std::string name;
    std::weak_ptr<Node> dagParent;
    size_t dagIndex = 0;
    std::vector<Connection> connections;
    /// In the order they were taken out: each after its descendants, the last child first.
    /// Restored in the opposite order, after this node.
    std::vector<DetachedNode> descendants;
};

/// Node names follow the host's rules: [A-Za-z_][A-Za-z0-9_]*, unique in the whole scene. DAG
/// nodes share that one name space (a deliberate simplification of per-parent uniqueness), so
/// a DAG path "|a|b" or "a|b" names the node "b" when its parents match.
///
/// Automatic names: a type name plus the lowest free positive number (vnMultiTrigger1,
/// vnMultiTrigger2, ...; "time1"). A requested name that is taken gets a number appended or
/// its trailing number increased to the next free one ("foo" -> "foo1", "foo1" -> "foo2"); a
/// trailing "#" is replaced by the lowest free number. A name that breaks the rules is refused
/// with an error naming it.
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

    /// The alive node of that name or DAG path ("|a|b", "a|b"), or a null object.
    MObject findNode(const std::string& name) const;
    /// Alive nodes in creation order.
    std::vector<MObject> nodes() const;
    /// Renames; `finalName` gets the name the node got. Sends name-changed messages.
    MStatus renameNode(const MObject& node, const std::string& newName, std::string* finalName);
    /// The name a node would get if `requested` were asked for now ("" = automatic for the
    /// type); false with `error` for a name that breaks the rules.
    bool uniqueName(const std::string& requested, const std::string& typeName, std::string* result,
        std::string* error) const;

    /// Empties the scene (file -new): every node goes, then createCoreDefaultNodes() and
    /// createDagDefaultNodes() make the default nodes again.
    void clear();

    /// Finds a plug by text: "node.attr", "node.attr[3]", "node.attr[3].child", short names,
    /// compound children by their own name ("node.tx"), DAG paths for the node. `error` names
    /// what is missing ("No object matches name: 'x'.", "Node 'a' has no attribute 'b'.").
    MStatus resolvePlug(const std::string& text, MPlug& plug, std::string* error) const;

    /// Nodes currently in the scene (including time1 and other default nodes).
    size_t nodeCount() const { return m_order.size(); }

    /// The DAG layer's world node (parent of top-level DAG nodes), or null.
    void setWorld(const MObject& world);
    Node* world() const { return m_world.lock().get(); }

    /// Frees the name a node holds if no other node took it (its last keeper going).
    void releaseName(const Node& node);

private:
    Scene();
    void detachOne(const std::shared_ptr<Node>& node, DetachedNode* record);
    void restoreOne(DetachedNode& record);
    void restoreConnections(DetachedNode& record);
    void insertInOrder(const std::shared_ptr<NodeKeeper>& keeper);
    void forgetName(std::unordered_map<std::string, std::weak_ptr<Node>>::iterator named);

    std::unordered_map<std::string, std::weak_ptr<Node>> m_names;
    std::weak_ptr<Node> m_world;
    /// Per name stem, a number below which every numbered name is taken (automatic naming
    /// starts there instead of at 1).
    mutable std::unordered_map<std::string, unsigned long> m_lowestFree;
    std::vector<std::shared_ptr<NodeKeeper>> m_order; ///< alive nodes, creation order
    unsigned long m_serial = 0;
    bool m_clearing = false;
};

} // namespace vnhost
