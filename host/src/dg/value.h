// Stored values of plugs: slots, array elements and the per-context storage.
#pragma once

#include "dg/attribute.h"

#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vnhost {

class Node;
struct Element;

namespace detail {
/// Counts changes of the graph's shape and of where values are stored: connections made or
/// broken, nodes brought to life or taken out, node callbacks added or removed, array elements
/// and element lists made or destroyed, a node's slot list moved. Caches of slot addresses and
/// of walks over the graph (evaluation.cpp) hold while it stays the same.
extern unsigned long g_graphEpoch;
} // namespace detail

/// Notes a change of the graph's shape or of where values are stored (see g_graphEpoch).
inline void graphChanged()
{
    ++detail::g_graphEpoch;
}

namespace detail {
/// Counts changes of what a new node's slots start with (see NodeType::defaultSlots).
extern unsigned long g_defaultsEpoch;
} // namespace detail

/// Notes that the default value or the writable flag of an attribute changed. Once it belongs
/// to a node type or node, the nodes made from then on start from the new default, and the
/// ones made before keep the one they started with.
inline void attributeDefaultsChanged(const Attribute& attribute)
{
    if (attribute.index() >= 0)
        ++detail::g_defaultsEpoch;
}

/// Values that do not fit in a few words.
struct HeavyValue {
    MMatrix matrix;
    MFloatMatrix floatMatrix;
    MString string;
    MObject data; ///< a data object (arrays, plug-in data, meshes), or null
};

/// The elements of an array, in ascending logical order (the physical order): a read-only list
/// of their addresses. The array they belong to adds and removes them.
class ElementList {
public:
    using const_iterator = Element* const*;

    std::size_t size() const noexcept { return m_items.size(); }
    bool empty() const noexcept { return m_items.empty(); }
    Element* operator[](std::size_t position) const noexcept { return m_items[position]; }
    Element* front() const noexcept { return m_items.front(); }
    Element* back() const noexcept { return m_items.back(); }
    const_iterator begin() const noexcept { return m_items.data(); }
    const_iterator end() const noexcept { return m_items.data() + m_items.size(); }

private:
    friend struct ElementArray;
    std::vector<Element*> m_items;
};

/// The elements of an array value: sparse by logical index, kept in ascending logical order
/// (the physical order). The elements themselves lie side by side in blocks the array owns,
/// in the order they were made (for arrays filled in index order, their logical order), so a
/// walk over a large array reads memory in sequence rather than one heap block per element.
/// A block never moves: an element keeps its address, and handles to it stay valid, while
/// others are added or removed. A removed element's place is reused by the next one made.
struct ElementArray {
    ElementList items;

    ElementArray() { graphChanged(); }
    ~ElementArray();
    ElementArray(const ElementArray&) = delete;
    ElementArray& operator=(const ElementArray&) = delete;

    /// Physical position of the element with that logical index, or -1.
    int position(unsigned int logical) const;
    Element* find(unsigned int logical) const;
    /// find() for the common dense array, whose element i has logical index i: one comparison
    /// before the search.
    Element* findFast(unsigned int logical) const;
    /// The element, created (with the attribute's defaults) when missing; `created` tells.
    Element* findOrCreate(unsigned int logical, const Attribute& array, bool* created);
    bool remove(unsigned int logical);
    /// Removes every element.
    void clear() noexcept;
    /// Makes room for `count` elements in all, so that making them allocates once.
    void reserve(std::size_t count);
    std::unique_ptr<ElementArray> clone() const;

private:
    struct Block {
        Element* storage = nullptr; ///< room for `capacity` elements
        std::size_t capacity = 0;
        std::size_t used = 0; ///< places handed out, from the front
    };
    /// Room for one element (not constructed): a reused place, or the next of a block.
    void* takePlace();
    /// Destroys an element made in a place of this array and keeps its place for reuse.
    void dropElement(Element* element) noexcept;
    void addBlock(std::size_t capacity);
    void freeBlocks() noexcept;
    /// Makes room for one more entry in the list, so that inserting it cannot fail.
    void reserveEntry();

    std::vector<Block> m_blocks;
    void* m_reusable = nullptr; ///< places of removed elements, linked through their first word
    std::size_t m_capacity = 0; ///< places in all blocks
};

/// The evaluation state of one slot: its dirty mask, the components being evaluated and the
/// visit mark of the upstream walk (evaluation.cpp).
///
/// `dirty` is a mask: bit c for component c of a packed numeric compound, bit 0 for any other
/// value; Slot::kAllDirty covers every component. `evaluating` (same bits) guards against
/// cycles.
///
/// States live apart from their slots, in one plane of fixed chunks taken in the order slots
/// are made (a freed state is reused by the next slot made): the slots along a chain of nodes
/// lie all over the heap, but their states lie nearly in order, so that a dirty propagation
/// sweeps a few cache lines instead of missing once per slot. A state never moves.
struct SlotState {
    unsigned char dirty = 0;
    unsigned char evaluating = 0;
    unsigned int mark = 0;
};

namespace detail {
/// The plane of slot states: chunk k holds the states numbered [k << kStateChunkBits, ...).
/// State 0 is never handed out (a slot moved from holds it). Main thread only, as the nodes.
constexpr unsigned int kStateChunkBits = 16;
constexpr unsigned int kStateChunkSize = 1u << kStateChunkBits;
extern SlotState* g_stateChunks[size_t(1) << (32 - kStateChunkBits)];
/// A fresh (clean) state's number.
unsigned int takeState();
/// Gives a state back for reuse.
void giveState(unsigned int number);
inline SlotState& stateAt(unsigned int number)
{
    return g_stateChunks[number >> kStateChunkBits][number & (kStateChunkSize - 1)];
}
} // namespace detail

/// One stored value with its evaluation state (SlotState, kept in the plane of states). A slot
/// of an array attribute holds the elements.
struct Slot {
    static constexpr unsigned char kAllDirty = 0x0F;

    ValueType type = ValueType::None;

private:
    // Here, in the padding after the type: the slot stays 56 bytes.
    unsigned int m_state = detail::takeState();

public:
    union Number {
        bool b;
        char c;
        short s[4];
        int i[4];
        MInt64 l;
        float f[4];
        double d[4];
        void* addr;
    } number{};
    std::unique_ptr<HeavyValue> heavy;
    std::unique_ptr<ElementArray> elements;

    Slot() = default;
    /// A copy of the value and of the dirty mask, with a state of its own (nothing being
    /// evaluated, no visit mark).
    Slot(const Slot& other);
    Slot& operator=(const Slot& other);
    /// Takes the other slot's state (its address goes with it).
    Slot(Slot&& other) noexcept
        : type(other.type)
        , m_state(other.m_state)
        , number(other.number)
        , heavy(std::move(other.heavy))
        , elements(std::move(other.elements))
    {
        other.m_state = 0;
    }
    /// Takes the value and the state's contents; the state itself stays where it is.
    Slot& operator=(Slot&& other) noexcept
    {
        type = other.type;
        number = other.number;
        heavy = std::move(other.heavy);
        elements = std::move(other.elements);
        if (m_state == 0)
            std::swap(m_state, other.m_state);
        else if (other.m_state != 0)
            state() = other.state();
        return *this;
    }
    ~Slot()
    {
        if (m_state != 0)
            detail::giveState(m_state);
    }

    /// The evaluation state. Const for a const slot: the default slots a node type shares are
    /// never written.
    SlotState& state() { return detail::stateAt(m_state); }
    const SlotState& state() const { return detail::stateAt(m_state); }
    /// The dirty mask (see SlotState).
    unsigned char dirty() const { return state().dirty; }

    /// Makes the slot hold the attribute's default value: for an array attribute an empty
    /// element list, or with `asElement` the default value of one of its elements.
    void reset(const Attribute& attribute, bool asElement = false);
    /// Copies the value (not the dirty state); data objects are copied, not shared.
    void copyValueFrom(const Slot& other);
    HeavyValue& heavyValue();

    // Reading and writing as a number with conversion (component c of tuples).
    double asDouble(int component = 0) const;
    MInt64 asInt64(int component = 0) const;
    void setNumber(double value, int component = 0);
    void setInteger(MInt64 value, int component = 0);
};

/// The slots of an element's child values: a count fixed when they are made, in one heap
/// block with the count at its front (an element without children holds a null pointer).
class SlotList {
public:
    SlotList() noexcept = default;
    SlotList(const SlotList& other);
    SlotList& operator=(const SlotList& other);
    SlotList(SlotList&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    SlotList& operator=(SlotList&& other) noexcept;
    ~SlotList();

    /// Replaces the slots with `count` default ones.
    void assign(std::size_t count);
    std::size_t size() const noexcept { return m_block ? m_block->count : 0; }
    bool empty() const noexcept { return !m_block; }
    Slot& operator[](std::size_t i) noexcept { return data()[i]; }
    const Slot& operator[](std::size_t i) const noexcept { return data()[i]; }
    Slot* begin() noexcept { return data(); }
    Slot* end() noexcept { return data() + size(); }
    const Slot* begin() const noexcept { return data(); }
    const Slot* end() const noexcept { return data() + size(); }

private:
    struct alignas(Slot) Header {
        std::size_t count;
    };
    Slot* data() const noexcept
    {
        return m_block ? std::launder(reinterpret_cast<Slot*>(m_block + 1)) : nullptr;
    }
    /// A block of `count` slots, slot i made in its place by `make(place, i)`.
    template <typename Make> static Header* makeBlock(std::size_t count, Make make);
    static void freeBlock(Header* block) noexcept;

    Header* m_block = nullptr;
};

/// The value of one array element: its own value and the slots of the attributes below it.
struct Element {
    unsigned int logical = 0;
    Slot value;
    SlotList slots; ///< indexed by Attribute::slot() of attributes owned by the array

    Element() { graphChanged(); }
    ~Element() { graphChanged(); }
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    /// Takes another element's values (its slots replace this one's: their addresses change).
    Element& operator=(Element&& other) noexcept
    {
        logical = other.logical;
        value = std::move(other.value);
        slots = std::move(other.slots);
        graphChanged();
        return *this;
    }

    /// A copy held on its own (outside any array).
    std::unique_ptr<Element> clone() const;
};

inline Element* ElementArray::findFast(unsigned int logical) const
{
    if (logical < items.size()) {
        Element* guess = items[logical];
        if (guess->logical == logical)
            return guess;
    }
    return find(logical);
}

/// Storage of one evaluation in a timed context: copies of the top-level slots of the nodes it
/// touched, all dirty at first so every value is evaluated for that time. A top-level value
/// that neither a connection nor a compute can change (see sharesNormalSlot) is the same in
/// every context and is read from the node's own slot instead. Normal-context values are never
/// written while it is in use.
class Storage {
public:
    explicit Storage(double timeSeconds) : m_seconds(timeSeconds) { }
    double timeSeconds() const { return m_seconds; }
    /// The context's copy of a node's top-level slot, made on first use, or the node's own
    /// slot when sharesNormalSlot().
    Slot& slot(Node& node, int index);
    /// Whether that slot holds the same value in every context: holdsStoredValues() and no
    /// attribute in the hierarchy is internal (answered by the node).
    static bool sharesNormalSlot(const Node& node, int index);
    /// Whether the hierarchy of the attribute's top-level attribute holds only stored values:
    /// no connection ends in it and nothing in it is computed (affected or not writable). Such
    /// values depend on nothing upstream.
    static bool holdsStoredValues(const Node& node, const Attribute& attribute);

private:
    struct Entry {
        const Node* node = nullptr; ///< null: a free place of the table
        int index = 0;
        Slot* slot = nullptr; ///< the copy (in m_copies), or the node's own slot
        bool copy = false; ///< whether `slot` is this storage's copy
        unsigned long epoch = 0; ///< graph epoch at which a shared slot was taken
    };
    /// The entry of a node's slot, made empty when missing.
    Entry& entry(const Node& node, int index);

    double m_seconds;
    // An open-addressing table (linear probing, at most half full): one read in a timed context
    // looks slots up at every step and makes a few dozen of them.
    std::vector<Entry> m_table;
    size_t m_used = 0;
    // The copies, side by side in a few blocks rather than a heap block each; their addresses
    // stay fixed while the storage lives.
    std::deque<Slot> m_copies;
};

} // namespace vnhost
