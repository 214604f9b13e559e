// The host's node.
#include "dg/node.h"

#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/value.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <random>

namespace vnhost {

namespace {

// Holds a node's attributes, value slots, connection lists and MPxNode. The type's attributes are
// numbered first and the dynamic ones after them; the same index addresses the slot table and the
// connection counts, so adding or removing a dynamic attribute must keep all of these in step.
// Slots are copied from the type's defaults when made. Changes to connections or to the set of
// attributes call graphChanged, because caches depend on both. A NodeKeeper decides when the
// MPxNode of a node outside the scene goes; the Node itself may outlast it.
int rootIndex(const PlugAddress& plug)
{
    return plug.attribute->root()->index();
}

} // namespace

Node::Node(const NodeType& type) : m_type(&type)
{
    if (type.isDag)
        m_dag = std::make_unique<DagLinks>();
    m_defaults = type.defaultSlots();
    m_tableSize = static_cast<unsigned int>(attributeCount());
    graphChanged();
}

Node::~Node()
{
    destroyUserNode();
    graphChanged();
}

// Chunks double in size (4, 8, 16 slots) and are never enlarged, so a slot keeps its address and
// m_slotTable can point to it. With k chunks there is room for (4 << k) - 4 slots: the fifth has
// number 4, 4 + 4 reaches 4 << 1, and a chunk of 8 is added.
Slot& Node::MadeSlots::add()
{
    const size_t number = m_size;
    if (number + 4 >= (size_t(4) << m_chunks.size()))
        m_chunks.push_back(std::make_unique<Slot[]>(size_t(4) << m_chunks.size()));
    ++m_size;
    return at(number);
}

// Runs once the new attributes are in m_dynamic: attributeCount includes them, while m_tableSize
// still gives the old length to copy. A table not allocated yet is left so, as it is made at full
// size when needed.
void Node::growStorage()
{
    graphChanged(); // new attributes: connection and storage caches start again
    const size_t n = attributeCount();
    const size_t first = m_tableSize;
    if (m_slotTable) {
        auto table = std::make_unique<Slot*[]>(n);
        std::copy(m_slotTable, m_slotTable + first, table.get());
        m_slotTableOwned = std::move(table);
        m_slotTable = m_slotTableOwned.get();
    }
    if (m_connectionCounts) {
        auto counts = std::make_unique<ConnectionCounts[]>(n);
        std::copy(m_connectionCounts.get(), m_connectionCounts.get() + first, counts.get());
        m_connectionCounts = std::move(counts);
    }
    // Set only after both tables have grown, so an allocation that throws above leaves a length
    // that fits; makeSlot then needs the new one.
    m_tableSize = static_cast<unsigned int>(n);
    // Dynamic attributes get their slots now, holding the default they have when added.
    for (size_t i = first; i < n; ++i) {
        const Attribute* a = attribute(i);
        if (!a->owningArray() && a->component() < 0)
            slot(static_cast<int>(i)).reset(*a);
    }
}

// Meant for an entry that is still null, since an earlier slot would stay behind in m_made with
// its value. A type attribute starts with a copy of its default, a dynamic one with an empty slot
// that growStorage resets.
Slot& Node::makeSlot(int attributeIndex)
{
    const size_t index = static_cast<size_t>(attributeIndex);
    assert(index < m_tableSize);
    if (!m_slotTable) {
        m_slotTableOwned = std::make_unique<Slot*[]>(m_tableSize);
        m_slotTable = m_slotTableOwned.get();
    }
    Slot& made = m_made.add();
    if (index < m_defaults->size())
        made = (*m_defaults)[index];
    m_slotTable[index] = &made;
    return made;
}

const Slot& Node::defaultSlot(int attributeIndex) const
{
    static const Slot s_none;
    const size_t index = static_cast<size_t>(attributeIndex);
    // Dynamic attributes have their slots from the start (or none: array-owned ones).
    return index < m_defaults->size() ? (*m_defaults)[index] : s_none;
}

// Connections are counted under the root attribute: one into translateX adds to translate's entry.
// A single entry thus answers for an attribute and everything below it.
Node::ConnectionCounts& Node::connectionCounts(int rootIndex)
{
    if (!m_connectionCounts)
        m_connectionCounts = std::make_unique<ConnectionCounts[]>(m_tableSize);
    return m_connectionCounts[static_cast<size_t>(rootIndex)];
}

MFn::Type Node::apiType() const
{
    return m_type->apiType;
}

bool Node::hasFn(MFn::Type type) const
{
    return m_type->hasFn(type);
}

Attribute* Node::attribute(size_t index) const
{
    const size_t n = m_type->attributes().size();
    if (index < n)
        return m_type->attributes()[index];
    index -= n;
    return index < m_dynamic.size() ? m_dynamic[index] : nullptr;
}

Attribute* Node::findAttribute(const std::string& attributeName) const
{
    if (Attribute* a = m_type->attribute(attributeName))
        return a;
    auto it = m_dynamicByName.find(attributeName);
    return it == m_dynamicByName.end() ? nullptr : it->second;
}

bool Node::hasAttribute(const Attribute* a) const
{
    // Looking up the attribute's own index and comparing pointers avoids a search. Another node's
    // dynamic attribute fails even when its index is in range here.
    return a && a->index() >= 0 && attribute(static_cast<size_t>(a->index())) == a;
}

// Adds the whole tree or nothing. Refusals come before the first change and set *error; an
// exception later on is rolled back and thrown again.
bool Node::addDynamicAttribute(const std::shared_ptr<Attribute>& attr, std::string* error)
{
    if (!attr) {
        *error = "the attribute is null";
        return false;
    }
    if (attr->parent()) {
        *error = "'" + attr->longName() + "' is a child of '" + attr->parent()->longName()
            + "'; add the compound instead";
        return false;
    }
    if (attr->isPlaced()) {
        *error = "the attribute '" + attr->longName() + "' already belongs to a node type or node";
        return false;
    }
    std::vector<Attribute*> all{attr.get()};
    attr->collectDescendants(all);
    std::vector<std::string> names;
    for (const Attribute* a : all) {
        for (const std::string* n : {&a->longName(), &a->shortName()}) {
            if (!Attribute::isValidName(*n)) {
                *error = "'" + *n + "' is not a valid attribute name";
                return false;
            }
            // New names are checked against the node and against one another, as two children of
            // the compound could clash. An attribute's names join the list after its own check, so
            // it does not clash with itself.
            if (findAttribute(*n) || std::count(names.begin(), names.end(), *n)) {
                *error = "node '" + m_name + "' already has an attribute named '" + *n + "'";
                return false;
            }
            if (a->shortName() == a->longName())
                break;
        }
        names.push_back(a->longName());
        if (a->shortName() != a->longName())
            names.push_back(a->shortName());
    }
    // Out of memory part way leaves the node as it was: nothing of it may point at the
    // attribute, which the caller still owns and frees.
    const size_t dynamicBefore = m_dynamic.size();
    const size_t ownedBefore = m_dynamicOwned.size();
    const unsigned int tableBefore = m_tableSize;
    std::vector<Attribute*> placed;
    try {
        placed.reserve(all.size());
        m_dynamic.reserve(dynamicBefore + all.size());
        m_dynamicOwned.reserve(ownedBefore + 1);
        int next = 0;
        attr->place(static_cast<int>(attributeCount()), &next, placed);
        for (Attribute* a : placed) {
            a->flags.dynamic = true;
            m_dynamic.push_back(a);
        }
        for (Attribute* a : placed) {
            m_dynamicByName[a->longName()] = a;
            m_dynamicByName[a->shortName()] = a;
        }
        m_dynamicOwned.push_back(attr);
        growStorage();
    } catch (...) {
        for (Attribute* a : placed) {
            for (const std::string* n : {&a->longName(), &a->shortName()}) {
                // The exception may have come before this name reached the map, so it is erased
                // only where it points to this very attribute.
                const auto found = m_dynamicByName.find(*n);
                if (found != m_dynamicByName.end() && found->second == a)
                    m_dynamicByName.erase(found);
            }
            a->flags.dynamic = false;
        }
        m_dynamic.resize(dynamicBefore);
        m_dynamicOwned.resize(ownedBefore);
        // Slots made for the new attributes become husks (a table may have grown: only its
        // first m_tableSize entries are in use).
        if (m_slotTable)
            for (size_t i = tableBefore; i < m_tableSize; ++i)
                if (Slot* made = m_slotTable[i]) {
                    *made = Slot();
                    m_slotTable[i] = nullptr;
                }
        // Reset after the loop above, which needs the grown length to reach the new entries.
        m_tableSize = tableBefore;
        attr->unplace();
        graphChanged();
        throw;
    }
    return true;
}

bool Node::removeDynamicAttribute(const Attribute* attr, std::string* error)
{
    auto owned = std::find_if(m_dynamicOwned.begin(), m_dynamicOwned.end(),
        [&](const auto& a) { return a.get() == attr; });
    if (owned == m_dynamicOwned.end()) {
        *error = "'" + (attr ? attr->longName() : std::string("?"))
            + "' is not a dynamic attribute of node '" + m_name + "'";
        return false;
    }
    const int rootIdx = attr->index();
    // Counts sit on the root, so a connection to a child or an element blocks the removal as well.
    if (isSourceRoot(rootIdx) || isDestinationRoot(rootIdx)) {
        *error = "'" + m_name + "." + attr->longName() + "' still has connections";
        return false;
    }
    graphChanged(); // slots after the removed ones move
    std::vector<Attribute*> all{const_cast<Attribute*>(attr)};
    attr->collectDescendants(all);
    // With 10 type attributes, then A (10), B with two children (11 to 13) and C (14), removing B
    // gives begin 11 and count 3. Offsets 1 to 3 leave m_dynamic, C's table entry moves from 14 to
    // 11, and m_tableSize drops from 15 to 12.
    const size_t begin = static_cast<size_t>(rootIdx);
    const size_t count = all.size();
    const size_t typeCount = m_type->attributes().size();
    for (const Attribute* a : all) {
        m_dynamicByName.erase(a->longName());
        m_dynamicByName.erase(a->shortName());
    }
    m_dynamic.erase(m_dynamic.begin() + static_cast<long>(begin - typeCount),
        m_dynamic.begin() + static_cast<long>(begin - typeCount + count));
    // The removed values go now; their slots stay as empty husks, so that no other slot moves.
    if (m_slotTable) {
        for (size_t i = begin; i < begin + count; ++i)
            if (Slot* removed = m_slotTable[i])
                *removed = Slot();
        std::copy(m_slotTable + begin + count, m_slotTable + m_tableSize, m_slotTable + begin);
    }
    if (m_connectionCounts)
        std::copy(m_connectionCounts.get() + begin + count, m_connectionCounts.get() + m_tableSize,
            m_connectionCounts.get() + begin);
    m_tableSize -= static_cast<unsigned int>(count);
    ++m_slotsVersion;
    // The list entry may be the last owner, so this reference keeps the attribute alive until
    // unplace has run.
    std::shared_ptr<Attribute> keep = *owned;
    m_dynamicOwned.erase(owned);
    keep->unplace();
    // The dynamic attributes after the removed one move down: place them again.
    m_dynamic.resize(begin - typeCount);
    // Each later attribute is placed at the current end of m_dynamic, in the order they were
    // added. In the example above C gets 10 + 1 = 11, which matches its moved table entry.
    for (auto& a : m_dynamicOwned) {
        if (a->index() < rootIdx)
            continue;
        int next = 0;
        std::vector<Attribute*> placed;
        a->place(static_cast<int>(typeCount + m_dynamic.size()), &next, placed);
        m_dynamic.insert(m_dynamic.end(), placed.begin(), placed.end());
    }
    return true;
}

void Node::addIncoming(const Connection& connection)
{
    m_incoming.push_back(connection);
    graphChanged();
    ++connectionCounts(rootIndex(connection.destination)).destinations;
}

void Node::addOutgoing(const Connection& connection)
{
    m_outgoing.push_back(connection);
    graphChanged();
    ++connectionCounts(rootIndex(connection.source)).sources;
}

namespace {

bool sameConnection(const Connection& a, const Connection& b)
{
    return a.source == b.source && a.destination == b.destination;
}

} // namespace

bool Node::removeIncoming(const Connection& connection)
{
    auto it = std::find_if(m_incoming.begin(), m_incoming.end(),
        [&](const Connection& c) { return sameConnection(c, connection); });
    if (it == m_incoming.end())
        return false;
    // Counted down before the erase, which invalidates the iterator.
    --connectionCounts(rootIndex(it->destination)).destinations;
    m_incoming.erase(it);
    graphChanged();
    return true;
}

bool Node::removeOutgoing(const Connection& connection)
{
    auto it = std::find_if(m_outgoing.begin(), m_outgoing.end(),
        [&](const Connection& c) { return sameConnection(c, connection); });
    if (it == m_outgoing.end())
        return false;
    --connectionCounts(rootIndex(it->source)).sources;
    m_outgoing.erase(it);
    graphChanged();
    return true;
}

namespace {

void moveInList(std::vector<Connection>& list, const Connection& connection, size_t index)
{
    auto it = std::find_if(list.begin(), list.end(),
        [&](const Connection& c) { return sameConnection(c, connection); });
    if (it == list.end())
        return;
    // An index past the end means the last place; the connection was found, so the list is not
    // empty and size() - 1 cannot wrap. In (A, B, C, D), moving D to 1 gives (A, D, B, C) and
    // moving A to 2 gives (B, C, A, D); the others keep their order.
    const auto to = list.begin() + static_cast<long>(std::min(index, list.size() - 1));
    if (to == it)
        return;
    if (to < it)
        std::rotate(to, it, it + 1);
    else
        std::rotate(it, it + 1, to + 1);
    // Recorded dirty regions may hold the lists' order.
    graphChanged();
}

} // namespace

void Node::moveIncoming(const Connection& connection, size_t index)
{
    moveInList(m_incoming, connection, index);
}

void Node::moveOutgoing(const Connection& connection, size_t index)
{
    moveInList(m_outgoing, connection, index);
}

// Callers share one keeper while any of them holds it; after that a new one is made. The node
// refers to it weakly because the keeper owns the node, and a strong reference back would keep
// both alive for good.
std::shared_ptr<NodeKeeper> Node::keeper()
{
    std::shared_ptr<NodeKeeper> keeper = m_keeper.lock();
    if (!keeper) {
        keeper = std::make_shared<NodeKeeper>(shared());
        m_keeper = keeper;
    }
    return keeper;
}

bool Node::createUserNode(std::string* error)
{
    assert(!m_user);
    void* made = nullptr;
    try {
        made = m_type->creator ? m_type->creator() : new MPxNode();
    } catch (const std::exception& e) {
        output::noteIfOutOfMemory();
        *error = "the creator of node type '" + m_type->name + "' threw: " + e.what();
        return false;
    } catch (...) {
        *error = "the creator of node type '" + m_type->name + "' threw an exception";
        return false;
    }
    if (!made) {
        *error = "the creator of node type '" + m_type->name + "' returned no object";
        return false;
    }
    // The cast adjusts nothing, so the creator's pointer must address the MPxNode part of its
    // object. m_node is set after the constructor has finished, so a constructor cannot reach its
    // node through it.
    m_user = static_cast<MPxNode*>(made);
    m_user->m_node = this;
    return true;
}

void Node::destroyUserNode()
{
    if (!m_user)
        return;
    // The member is cleared before the delete, so a call that comes back here from the destructor
    // returns at once instead of deleting twice.
    MPxNode* user = m_user;
    m_user = nullptr;
    try {
        delete user;
    } catch (...) {
        output::error("The destructor of a '" + m_type->name + "' node threw an exception.");
    }
    if (callbackCount > 0)
        Callbacks::instance().removeNodeCallbacks(this);
}

Node* Node::from(const MObject& object)
{
    return dynamic_cast<Node*>(object.get());
}

std::shared_ptr<Node> Node::sharedFrom(const MObject& object)
{
    return std::dynamic_pointer_cast<Node>(object.shared());
}

Node* Node::of(const MPxNode* user)
{
    return user ? user->m_node : nullptr;
}

MObject Node::object()
{
    return MObject(shared_from_this());
}

std::shared_ptr<Node> Node::shared()
{
    return std::static_pointer_cast<Node>(shared_from_this());
}

NodeKeeper::~NodeKeeper()
{
    // The last keeper of a node that left the scene for good: its MPxNode goes now (the Node
    // itself stays, dead, while handles refer to it).
    if (m_node && !m_node->inScene()) {
        // The node is marked dead first, and the destroyed message goes out before
        // destroyUserNode, which also removes the callbacks that are to receive it.
        m_node->setAlive(false);
        if (m_node->callbackCount > 0)
            messages::nodeDestroyed(*m_node);
        m_node->destroyUserNode();
        // A node without an MPxNode drops its callbacks here.
        if (m_node->callbackCount > 0)
            Callbacks::instance().removeNodeCallbacks(m_node.get());
    }
}

const std::string& Node::uuidText()
{
    if (!uuid.empty())
        return uuid;
    static std::mt19937_64 s_random{std::random_device{}()};
    const unsigned long long high = s_random();
    const unsigned long long low = s_random();
    // Version 4 (random), variant 10xx.
    char text[37];
    // 32 digits and 4 dashes make 36 characters, which with the terminator fill text exactly. The
    // literal 4 stands in for four bits of high, and 0x8000 over 14 random bits keeps the fourth
    // group between 8000 and BFFF.
    std::snprintf(text, sizeof text, "%08llX-%04llX-4%03llX-%04llX-%012llX", high >> 32,
        (high >> 16) & 0xffff, high & 0xfff, 0x8000 | ((low >> 48) & 0x3fff),
        low & 0xffffffffffffull);
    uuid = text;
    return uuid;
}

bool Node::isUuidText(const std::string& text)
{
    // Only the shape is checked, with hex digits of either case. The version and variant digits
    // are not tested, so ids that uuidText would not make pass too.
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for the negative values a plain char
        // can hold.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace vnhost
