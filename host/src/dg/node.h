// The host's node: type, name, user object, values, connections and DAG links.
#pragma once

#include "base/object.h"
#include "dg/attribute.h"
#include "dg/nodeType.h"
#include "dg/plugAddress.h"
#include "dg/value.h"

#include <maya/MObject.h>
#include <maya/MPxNode.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vnhost {

/// One connection, as both of its nodes record it.
struct Connection {
    PlugAddress source;
    PlugAddress destination;
};

/// Keeps a node's MPxNode alive. The scene holds one for each node in it; an undo record that
/// keeps a deleted node holds one too. When the last one goes, the MPxNode is destroyed (the
/// Node itself may live on as a dead husk while MObjects refer to it).
class NodeKeeper;

/// A node. Its MObject refers to this; a handle may outlive the node's deletion (the node is
/// then not alive and function sets refuse it).
///
/// Values live in slots indexed by attribute index (type attributes first, then dynamic ones);
/// see value.h. Main thread only.
class Node : public Object {
    // What evaluation reads of a node at every compute and value access, first and together, so
    // that it lies on the node's first cache line or two (see hotLines()).
    bool m_alive = false;
    bool m_inScene = false;
    const NodeType* m_type;
    MPxNode* m_user = nullptr;
    /// Per attribute index: the made slot, or null. Null itself while no slot is made.
    Slot** m_slotTable = nullptr;
    unsigned int m_slotsVersion = 0;
    /// The length of the per-attribute tables: attributeCount() once storage has grown.
    unsigned int m_tableSize = 0;

public:
    /// Parent and children of a DAG node (the DAG layer maintains them; the scene keeps them
    /// through delete and undo).
    struct DagLinks {
        std::weak_ptr<Node> parent;
        std::vector<std::shared_ptr<Node>> children;
    };

    explicit Node(const NodeType& type);
    ~Node() override;

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;
    /// Not deleted: function sets accept the node (also a made node not yet in the scene).
    bool isAlive() const override { return m_alive; }
    /// isAlive() without the virtual call, for the graph's inner loops.
    bool alive() const { return m_alive; }
    /// In the scene: listed by Scene::nodes() and found by name.
    bool inScene() const { return m_inScene; }
    void setInScene(bool inScene) { m_inScene = inScene; }

    const NodeType& type() const { return *m_type; }
    const std::string& name() const { return m_name; }
    /// The MPxNode made by the type's creator (null once destroyed).
    MPxNode* userNode() const { return m_user; }
    DagLinks* dag() { return m_dag.get(); }
    const DagLinks* dag() const { return m_dag.get(); }

    // --- attributes ------------------------------------------------------------------------
    /// Type attributes then dynamic ones; children included.
    size_t attributeCount() const { return m_type->attributes().size() + m_dynamic.size(); }
    Attribute* attribute(size_t index) const;
    /// By long or short name, dynamic attributes included; null when unknown.
    Attribute* findAttribute(const std::string& name) const;
    /// Whether the attribute is one of this node's (type or dynamic).
    bool hasAttribute(const Attribute* attribute) const;
    /// Adds a dynamic attribute and its children; false with `error` on a name clash or an
    /// attribute in use elsewhere.
    bool addDynamicAttribute(const std::shared_ptr<Attribute>& attribute, std::string* error);
    /// Removes a dynamic top-level attribute (connections must be broken first).
    bool removeDynamicAttribute(const Attribute* attribute, std::string* error);
    const std::vector<std::shared_ptr<Attribute>>& dynamicAttributes() const
    {
        return m_dynamicOwned;
    }
    /// What changing an attribute dirties on this node (see NodeType::affects).
    const std::vector<int>& affects(int attributeIndex) const
    {
        // Dynamic attributes affect nothing (the type's table stops at its own attributes).
        return m_type->affects(attributeIndex);
    }

    // --- storage -----------------------------------------------------------------------------
    // A node starts with no slot of its own: the type's default slots (shared by its nodes)
    // answer for every value until the node's own slot is made, on first use. Most attributes
    // of most nodes never leave their defaults, so a plain node holds no values at all. A made
    // slot keeps its address for the node's life, unless its dynamic attribute is removed.

    /// The normal-context slot of a top-level (not array-owned) attribute, made the first time
    /// it is asked for (holding the default value and initial dirty state defaultSlot() has).
    Slot& slot(int attributeIndex)
    {
        if (m_slotTable)
            if (Slot* made = m_slotTable[static_cast<size_t>(attributeIndex)])
                return *made;
        return makeSlot(attributeIndex);
    }
    /// The slot if it has been made, or null (its value is then defaultSlot()'s).
    Slot* findSlot(int attributeIndex) const
    {
        return m_slotTable ? m_slotTable[static_cast<size_t>(attributeIndex)] : nullptr;
    }
    /// What a slot not made yet holds: the attribute's default value and the initial dirty
    /// state (computed values start dirty). Shared: never written.
    const Slot& defaultSlot(int attributeIndex) const;
    /// The made slot, or the default one.
    const Slot& storedSlot(int attributeIndex) const
    {
        const Slot* made = findSlot(attributeIndex);
        return made ? *made : defaultSlot(attributeIndex);
    }
    /// Calls `visit(Slot&)` for each made top-level slot.
    template <typename Visit> void forEachSlot(Visit&& visit)
    {
        for (size_t i = 0; i < m_made.size(); ++i)
            visit(m_made.at(i));
    }
    /// Asks for the lines of the node that evaluation reads (the fields at its start).
    void prefetchHotLines() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_tableSize) + sizeof(m_tableSize) - 1);
    }
    /// Asks for what a compute of this node reads next, once prefetchHotLines() has brought the
    /// node's first lines in: its slot table and its MPxNode.
    void prefetchStorage() const
    {
        __builtin_prefetch(m_slotTable);
        __builtin_prefetch(m_user);
    }
    /// Changes when made slots are destroyed (a dynamic attribute removed): a slot address taken
    /// before is still valid while it stays the same.
    unsigned int slotsVersion() const { return m_slotsVersion; }

    // --- connections -------------------------------------------------------------------------
    const std::vector<Connection>& incoming() const { return m_incoming; }
    const std::vector<Connection>& outgoing() const { return m_outgoing; }
    /// Whether some connection has its source (destination) end anywhere in the hierarchy of
    /// this top-level attribute: a cheap test before the connection lists are searched.
    bool isSourceRoot(int rootIndex) const
    {
        return m_connectionCounts && m_connectionCounts[static_cast<size_t>(rootIndex)].sources > 0;
    }
    bool isDestinationRoot(int rootIndex) const
    {
        return m_connectionCounts
            && m_connectionCounts[static_cast<size_t>(rootIndex)].destinations > 0;
    }
    /// Bookkeeping used by the connection code (graph.cpp).
    void addIncoming(const Connection& connection);
    void addOutgoing(const Connection& connection);
    bool removeIncoming(const Connection& connection);
    bool removeOutgoing(const Connection& connection);
    /// Moves an existing connection to `index` in the list (past the end: last), so that an
    /// undone disconnect puts it back where it was. The lists' order is the order connections
    /// are listed and saved in.
    void moveIncoming(const Connection& connection, size_t index);
    void moveOutgoing(const Connection& connection, size_t index);

    // --- life ----------------------------------------------------------------------------------
    /// A keeper for this node's MPxNode (shared with other keepers).
    std::shared_ptr<NodeKeeper> keeper();
    void setAlive(bool alive)
    {
        m_alive = alive;
        graphChanged();
    }
    void setName(const std::string& name) { m_name = name; }
    /// Makes the MPxNode with the type's creator and runs its postConstructor; false when the
    /// creator failed.
    bool createUserNode(std::string* error);
    /// Message callbacks registered on this node (kept by callbacks.cpp).
    int callbackCount = 0;
    /// Creation order, for Scene::nodes().
    unsigned long serial = 0;
    /// A default node of the scene (time1, the world, ...), made again by every new scene.
    bool isDefaultNode = false;
    /// Locked against deletion, renaming and reparenting (lockNode, MFnDependencyNode::setLocked).
    bool locked = false;
    /// Plugs locked against setting (MPlug::setLocked).
    std::vector<PlugAddress> lockedPlugs;
    /// Statements a scene file gave for this node that the host keeps without using them (as
    /// text, ".attr" meaning this node), so a save writes them back after the node's values.
    std::vector<std::string> keptStatements;
    /// The node's UUID as a scene file named it, or as uuidText() made it ("" until then).
    std::string uuid;
    /// The node's UUID; a node that has none gets a new random one (version 4) now, which it
    /// keeps and scene files save.
    const std::string& uuidText();
    /// Whether a text has the form of a UUID: 8-4-4-4-12 hexadecimal digits.
    static bool isUuidText(const std::string& text);

    /// The node an MObject refers to, or null (also for non-nodes).
    static Node* from(const MObject& object);
    static std::shared_ptr<Node> sharedFrom(const MObject& object);
    /// The node of an MPxNode.
    static Node* of(const MPxNode* user);
    MObject object();
    std::shared_ptr<Node> shared();

    /// Whether the MPxNode's setDependentsDirty still needs to be asked (it is not the default).
    bool asksDependentsDirty() const { return m_user && !m_user->m_defaultDependentsDirty; }
    void destroyUserNode();

private:
    /// Made slots in chunks of growing size (4, 8, 16, ...) that never move.
    class MadeSlots {
    public:
        size_t size() const { return m_size; }
        Slot& at(size_t number) const
        {
            // Chunk k holds the numbers [4 * (2^k - 1), 4 * (2^(k+1) - 1)).
            const size_t shifted = number + 4;
            const int k = static_cast<int>(sizeof(size_t) * 8) - 3 - __builtin_clzl(shifted);
            return m_chunks[static_cast<size_t>(k)][shifted - (size_t(4) << k)];
        }
        /// A new default-constructed slot at number size().
        Slot& add();

    private:
        std::vector<std::unique_ptr<Slot[]>> m_chunks;
        size_t m_size = 0;
    };
    struct ConnectionCounts {
        unsigned int sources = 0;
        unsigned int destinations = 0;
    };

    void growStorage();
    Slot& makeSlot(int attributeIndex);
    ConnectionCounts& connectionCounts(int rootIndex);

    std::string m_name;
    std::unique_ptr<DagLinks> m_dag;
    std::weak_ptr<NodeKeeper> m_keeper;

    /// The type's default slots as they were when this node was made.
    std::shared_ptr<const std::vector<Slot>> m_defaults;
    /// Owns m_slotTable.
    std::unique_ptr<Slot*[]> m_slotTableOwned;
    MadeSlots m_made;
    std::vector<std::shared_ptr<Attribute>> m_dynamicOwned; ///< top-level dynamic attributes
    std::vector<Attribute*> m_dynamic; ///< all dynamic ones, index order
    std::unordered_map<std::string, Attribute*> m_dynamicByName;

    std::vector<Connection> m_incoming;
    std::vector<Connection> m_outgoing;
    /// Per attribute index (top-level ones used); null while the node has no connection.
    std::unique_ptr<ConnectionCounts[]> m_connectionCounts;
};

class NodeKeeper {
public:
    explicit NodeKeeper(std::shared_ptr<Node> node) : m_node(std::move(node)) { }
    ~NodeKeeper();
    NodeKeeper(const NodeKeeper&) = delete;
    NodeKeeper& operator=(const NodeKeeper&) = delete;
    const std::shared_ptr<Node>& node() const { return m_node; }

private:
    std::shared_ptr<Node> m_node;
};

} // namespace vnhost
