// Stored values of plugs.
#include "dg/value.h"

#include "dg/data.h"
#include "dg/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace vnhost {

unsigned long detail::g_graphEpoch = 0;
unsigned long detail::g_defaultsEpoch = 0;

// --- the plane of slot states -----------------------------------------------------------------

SlotState* detail::g_stateChunks[size_t(1) << (32 - kStateChunkBits)];

namespace {

// A chunk of the plane: its states, which of them are free (one bit each), which words of those
// bits have a free state (one bit a word) and how many are free, so that finding the lowest
// free state reads a few words whatever the chunk holds.
struct StateChunk {
    static constexpr unsigned int kWords = detail::kStateChunkSize / 64;
    SlotState states[detail::kStateChunkSize];
    std::uint64_t free[kWords] = {};
    std::uint64_t wordsWithFree[kWords / 64] = {};
    unsigned int freeCount = 0;

    // The lowest free state at or after `start` (an offset in the chunk); there is one.
    unsigned int takeFrom(unsigned int start)
    {
        unsigned int word = start / 64;
        std::uint64_t bits = free[word] & (~std::uint64_t(0) << (start % 64));
        if (!bits) {
            // The first word after `word` with a free state, through the word summary.
            unsigned int next = word + 1;
            for (;;) {
                const unsigned int group = next / 64;
                const std::uint64_t groupBits = next % 64 == 0
                    ? wordsWithFree[group]
                    : wordsWithFree[group] & (~std::uint64_t(0) << (next % 64));
                if (groupBits) {
                    word = group * 64 + static_cast<unsigned int>(__builtin_ctzll(groupBits));
                    break;
                }
                next = (group + 1) * 64;
            }
            bits = free[word];
        }
        free[word] &= bits - 1; // the lowest bit taken
        if (!free[word])
            wordsWithFree[word / 64] &= ~(std::uint64_t(1) << (word % 64));
        --freeCount;
        return word * 64 + static_cast<unsigned int>(__builtin_ctzll(bits));
    }

    void give(unsigned int offset)
    {
        const unsigned int word = offset / 64;
        free[word] |= std::uint64_t(1) << (offset % 64);
        wordsWithFree[word / 64] |= std::uint64_t(1) << (word % 64);
        ++freeCount;
    }
};

StateChunk& chunkOf(unsigned int number)
{
    // The states are the chunk's first member: the chunk's address.
    return *reinterpret_cast<StateChunk*>(detail::g_stateChunks[number >> detail::kStateChunkBits]);
}

// The next state never handed out, how many handed out were given back, and a number no free
// state lies below. The lowest free state is taken first, so that after nodes go away (a new
// scene) the slots made next take their states in order again. Chunks are made as the numbers
// reach them and kept for the process's life: states are given back while static objects go.
unsigned int g_nextState = 1;
size_t g_freeCount = 0;
unsigned int g_lowestFree = 0;

} // namespace

unsigned int detail::takeState()
{
    if (g_freeCount != 0) {
        // The lowest free state at or after g_lowestFree (there is one: g_freeCount says so):
        // chunks with none free are passed over whole.
        unsigned int number = g_lowestFree;
        for (;;) {
            StateChunk& chunk = chunkOf(number);
            if (chunk.freeCount != 0) {
                number = (number & ~(kStateChunkSize - 1))
                    + chunk.takeFrom(number & (kStateChunkSize - 1));
                break;
            }
            number = ((number >> kStateChunkBits) + 1) << kStateChunkBits;
        }
        --g_freeCount;
        g_lowestFree = number + 1;
        stateAt(number) = SlotState();
        return number;
    }
    const unsigned int number = g_nextState;
    if (number == 0)
        throw std::bad_alloc(); // every number is in use
    SlotState*& states = g_stateChunks[number >> kStateChunkBits];
    if (!states)
        states = (new StateChunk)->states;
    ++g_nextState;
    return number;
}

void detail::giveState(unsigned int number)
{
    chunkOf(number).give(number & (kStateChunkSize - 1));
    if (g_freeCount++ == 0 || number < g_lowestFree)
        g_lowestFree = number;
}

// --- ElementArray --------------------------------------------------------------------------

namespace {

/// Places per block: a block as large as the array so far (so n elements take about log n
/// blocks), between these bounds. A small array's first block holds one element.
constexpr std::size_t kLargestBlock = 4096;

} // namespace

ElementArray::~ElementArray()
{
    clear();
    graphChanged();
}

void* ElementArray::takePlace()
{
    if (m_reusable) {
        void* place = m_reusable;
        m_reusable = *static_cast<void**>(place);
        return place;
    }
    if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity)
        addBlock(std::clamp<std::size_t>(m_capacity, 1, kLargestBlock));
    Block& block = m_blocks.back();
    return block.storage + block.used++;
}

void ElementArray::dropElement(Element* element) noexcept
{
    element->~Element();
    void* place = element;
    *static_cast<void**>(place) = m_reusable;
    m_reusable = place;
}

void ElementArray::addBlock(std::size_t capacity)
{
    static_assert(sizeof(Element) >= sizeof(void*), "a free place links to the next one");
    // Room in the block list first, so that a failed allocation leaves nothing behind.
    if (m_blocks.size() == m_blocks.capacity())
        m_blocks.reserve(std::max<std::size_t>(4, 2 * m_blocks.size()));
    Block block;
    block.storage = static_cast<Element*>(::operator new(capacity * sizeof(Element)));
    block.capacity = capacity;
    // Places the last block has not handed out yet are reused first: only the newest block
    // hands out places in order.
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        while (last.used < last.capacity) {
            void* place = last.storage + last.used++;
            *static_cast<void**>(place) = m_reusable;
            m_reusable = place;
        }
    }
    m_blocks.push_back(block);
    m_capacity += capacity;
}

void ElementArray::freeBlocks() noexcept
{
    for (const Block& block : m_blocks)
        ::operator delete(block.storage);
    m_blocks.clear();
    m_reusable = nullptr;
    m_capacity = 0;
}

void ElementArray::clear() noexcept
{
    for (Element* element : items.m_items)
        element->~Element();
    items.m_items.clear();
    freeBlocks();
}

void ElementArray::reserve(std::size_t count)
{
    if (count > items.m_items.capacity())
        items.m_items.reserve(count);
    // The places not yet handed out, plus reusable ones, may already be enough; a block for
    // the rest otherwise.
    std::size_t free = m_capacity - items.size();
    if (count > items.size() + free)
        addBlock(count - items.size() - free);
}

void ElementArray::reserveEntry()
{
    std::vector<Element*>& list = items.m_items;
    if (list.size() == list.capacity())
        list.reserve(std::max<std::size_t>(4, 2 * list.capacity()));
}

int ElementArray::position(unsigned int logical) const
{
    if (logical < items.size() && items[logical]->logical == logical)
        return static_cast<int>(logical);
    auto it = std::lower_bound(items.begin(), items.end(), logical,
        [](const Element* e, unsigned int l) { return e->logical < l; });
    if (it == items.end() || (*it)->logical != logical)
        return -1;
    return static_cast<int>(it - items.begin());
}

Element* ElementArray::find(unsigned int logical) const
{
    const int p = position(logical);
    return p < 0 ? nullptr : items[static_cast<size_t>(p)];
}

Element* ElementArray::findOrCreate(unsigned int logical, const Attribute& array, bool* created)
{
    // Arrays mostly grow at the end (keys added in order, a file's elements): no search then.
    auto it = !items.empty() && items.back()->logical < logical
        ? items.end()
        : std::lower_bound(items.begin(), items.end(), logical,
            [](const Element* e, unsigned int l) { return e->logical < l; });
    if (it != items.end() && (*it)->logical == logical) {
        if (created)
            *created = false;
        return *it;
    }
    const auto at = static_cast<std::size_t>(it - items.begin());
    reserveEntry();
    Element* element = new (takePlace()) Element();
    try {
        element->logical = logical;
        element->value.reset(array, true);
        const auto& owned = array.elementSlotAttributes();
        if (!owned.empty()) {
            element->slots.assign(owned.size());
            for (size_t i = 0; i < owned.size(); ++i)
                element->slots[i].reset(*owned[i]);
        }
    } catch (...) {
        dropElement(element);
        throw;
    }
    if (created)
        *created = true;
    // The list has room: inserting a pointer cannot fail.
    items.m_items.insert(items.m_items.begin() + static_cast<std::ptrdiff_t>(at), element);
    return element;
}

bool ElementArray::remove(unsigned int logical)
{
    const int p = position(logical);
    if (p < 0)
        return false;
    Element* element = items[static_cast<size_t>(p)];
    items.m_items.erase(items.m_items.begin() + p);
    dropElement(element);
    return true;
}

std::unique_ptr<ElementArray> ElementArray::clone() const
{
    auto copy = std::make_unique<ElementArray>();
    copy->reserve(items.size());
    for (const Element* e : items) {
        Element* element = new (copy->takePlace()) Element();
        try {
            element->logical = e->logical;
            element->value = e->value;
            element->slots = e->slots;
        } catch (...) {
            copy->dropElement(element);
            throw;
        }
        copy->items.m_items.push_back(element);
    }
    return copy;
}

std::unique_ptr<Element> Element::clone() const
{
    auto copy = std::make_unique<Element>();
    copy->logical = logical;
    copy->value = value;
    copy->slots = slots;
    return copy;
}

// --- SlotList ------------------------------------------------------------------------------

template <typename Make> SlotList::Header* SlotList::makeBlock(std::size_t count, Make make)
{
    void* memory = ::operator new(sizeof(Header) + count * sizeof(Slot));
    auto* block = new (memory) Header{0};
    Slot* slots = reinterpret_cast<Slot*>(block + 1);
    try {
        for (; block->count < count; ++block->count)
            make(slots + block->count, block->count);
    } catch (...) {
        freeBlock(block);
        throw;
    }
    return block;
}

void SlotList::freeBlock(Header* block) noexcept
{
    if (!block)
        return;
    Slot* slots = std::launder(reinterpret_cast<Slot*>(block + 1));
    for (std::size_t i = block->count; i > 0; --i)
        slots[i - 1].~Slot();
    ::operator delete(block);
}

SlotList::SlotList(const SlotList& other)
{
    if (other.m_block) {
        const Slot* from = other.data();
        m_block = makeBlock(
            other.size(), [from](Slot* place, std::size_t i) { new (place) Slot(from[i]); });
    }
}

SlotList& SlotList::operator=(const SlotList& other)
{
    if (this != &other) {
        SlotList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SlotList& SlotList::operator=(SlotList&& other) noexcept
{
    if (this != &other) {
        freeBlock(m_block);
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

SlotList::~SlotList()
{
    freeBlock(m_block);
}

void SlotList::assign(std::size_t count)
{
    Header* block = count > 0
        ? makeBlock(count, [](Slot* place, std::size_t) { new (place) Slot(); })
        : nullptr;
    freeBlock(m_block);
    m_block = block;
}

// --- Slot ------------------------------------------------------------------------------------

Slot::Slot(const Slot& other) : type(other.type), number(other.number)
{
    state().dirty = other.dirty();
    if (other.heavy) {
        heavy = std::make_unique<HeavyValue>(*other.heavy);
        heavy->data = Data::cloneObject(other.heavy->data);
    }
    if (other.elements)
        elements = other.elements->clone();
}

Slot& Slot::operator=(const Slot& other)
{
    if (this != &other) {
        Slot copy(other);
        *this = std::move(copy);
    }
    return *this;
}

HeavyValue& Slot::heavyValue()
{
    if (!heavy)
        heavy = std::make_unique<HeavyValue>();
    return *heavy;
}

namespace {

/// A number held by an integer attribute: truncated toward zero and, beyond the type's range,
/// its nearest end (NaN is 0); converting such a double directly is undefined.
template <typename T> T integral(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

void setComponent(Slot& slot, ValueType type, int c, double value)
{
    switch (type) {
    case ValueType::Bool: slot.number.b = value != 0.0; break;
    case ValueType::Char: slot.number.c = integral<char>(value); break;
    case ValueType::Short: slot.number.s[c] = integral<short>(value); break;
    case ValueType::Int: slot.number.i[c] = integral<int>(value); break;
    case ValueType::Int64: slot.number.l = integral<MInt64>(value); break;
    case ValueType::Float: slot.number.f[c] = static_cast<float>(value); break;
    case ValueType::Double: slot.number.d[c] = value; break;
    default: break;
    }
}

double getComponent(const Slot& slot, ValueType type, int c)
{
    switch (type) {
    case ValueType::Bool: return slot.number.b ? 1.0 : 0.0;
    case ValueType::Char: return static_cast<double>(slot.number.c);
    case ValueType::Short: return slot.number.s[c];
    case ValueType::Int: return slot.number.i[c];
    case ValueType::Int64: return static_cast<double>(slot.number.l);
    case ValueType::Float: return slot.number.f[c];
    case ValueType::Double: return slot.number.d[c];
    default: return 0.0;
    }
}

MMatrix matrixFrom(const double m[16])
{
    MMatrix matrix;
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c)
            matrix(r, c) = m[r * 4 + c];
    return matrix;
}

} // namespace

void Slot::reset(const Attribute& attribute, bool asElement)
{
    number = Number{};
    heavy.reset();
    elements.reset();
    type = attribute.valueType();
    // Computed values (affected or output-only attributes) start dirty: never computed yet.
    state().dirty = attribute.isAffected() || !attribute.flags.writable ? kAllDirty : 0;
    if (attribute.flags.array && !asElement) {
        elements = std::make_unique<ElementArray>();
        return;
    }
    const unsigned int n = componentCount(type);
    if (n > 0) {
        const ValueType ct = componentType(type);
        if (attribute.isPacked() && attribute.children().size() >= n) {
            for (unsigned int c = 0; c < n; ++c)
                setComponent(
                    *this, ct, static_cast<int>(c), attribute.children()[c]->numericDefault[0]);
        } else if (type == ValueType::Addr) {
            number.addr = nullptr;
        } else {
            for (unsigned int c = 0; c < n; ++c)
                setComponent(*this, ct, static_cast<int>(c), attribute.numericDefault[c]);
        }
        return;
    }
    switch (type) {
    case ValueType::Matrix: heavyValue().matrix = matrixFrom(attribute.matrixDefault); break;
    case ValueType::FloatMatrix: {
        MMatrix m = matrixFrom(attribute.matrixDefault);
        float f[4][4];
        m.get(f);
        heavyValue().floatMatrix = MFloatMatrix(f);
        break;
    }
    case ValueType::String: {
        HeavyValue& h = heavyValue();
        if (auto* s = dynamic_cast<StringData*>(Data::from(attribute.dataDefault)))
            h.string = s->string;
        break;
    }
    case ValueType::Data:
        if (!attribute.dataDefault.isNull())
            heavyValue().data = Data::cloneObject(attribute.dataDefault);
        break;
    default: break;
    }
}

void Slot::copyValueFrom(const Slot& other)
{
    if (this == &other)
        return;
    const ValueType keepType = type;
    const ValueType fromType = other.type;
    if (keepType == fromType || keepType == ValueType::None) {
        number = other.number;
        if (other.heavy) {
            HeavyValue& h = heavyValue();
            h.matrix = other.heavy->matrix;
            h.floatMatrix = other.heavy->floatMatrix;
            h.string = other.heavy->string;
            h.data = Data::cloneObject(other.heavy->data);
        } else {
            heavy.reset();
        }
        if (other.elements)
            elements = other.elements->clone();
        else if (elements && !other.elements)
            elements->clear();
        type = keepType == ValueType::None ? fromType : keepType;
    } else if (componentCount(keepType) > 0 && componentCount(fromType) > 0) {
        // Numbers convert between types; tuples copy component by component.
        const unsigned int n = std::min(componentCount(keepType), componentCount(fromType));
        for (unsigned int c = 0; c < n; ++c)
            setNumber(other.asDouble(static_cast<int>(c)), static_cast<int>(c));
    } else if (keepType == ValueType::Matrix && fromType == ValueType::FloatMatrix) {
        float f[4][4];
        other.heavy->floatMatrix.get(f);
        heavyValue().matrix = MMatrix(f);
    } else if (keepType == ValueType::FloatMatrix && fromType == ValueType::Matrix) {
        float f[4][4];
        other.heavy->matrix.get(f);
        heavyValue().floatMatrix = MFloatMatrix(f);
    } else if (keepType == ValueType::Data || fromType == ValueType::Data) {
        // Typed values of one data type but kept in different forms (string or matrix data).
        if (other.heavy) {
            HeavyValue& h = heavyValue();
            h.matrix = other.heavy->matrix;
            h.string = other.heavy->string;
            h.data = Data::cloneObject(other.heavy->data);
        }
    }
}

double Slot::asDouble(int component) const
{
    const ValueType ct = componentType(type);
    const int n = static_cast<int>(componentCount(type));
    if (component < 0)
        component = 0;
    if (component >= n)
        return 0.0;
    return getComponent(*this, ct, component);
}

MInt64 Slot::asInt64(int component) const
{
    if (type == ValueType::Int64 && component <= 0)
        return number.l;
    return static_cast<MInt64>(asDouble(component));
}

void Slot::setNumber(double value, int component)
{
    const ValueType ct = componentType(type);
    if (component < 0)
        component = 0;
    if (component >= static_cast<int>(componentCount(type)))
        return;
    setComponent(*this, ct, component, value);
}

void Slot::setInteger(MInt64 value, int component)
{
    if (type == ValueType::Int64 && component <= 0) {
        number.l = value;
        return;
    }
    setNumber(static_cast<double>(value), component);
}

// --- Storage ---------------------------------------------------------------------------------

namespace {

// Whether something below this attribute is computed (affected, or an output), or, with
// `internal`, answered by the node itself.
bool computedBelow(const Attribute& attribute, bool internal)
{
    if (attribute.isAffected() || !attribute.flags.writable
        || (internal && attribute.flags.internal))
        return true;
    for (const auto& child : attribute.children())
        if (computedBelow(*child, internal))
            return true;
    return false;
}

// Marks a copied value and everything in its array elements dirty, so each is evaluated again
// for the context's time. Values nest only as deep as their attributes do.
void markForContext(Slot& slot)
{
    slot.state().dirty = Slot::kAllDirty;
    slot.state().evaluating = 0;
    if (slot.elements)
        for (Element* e : slot.elements->items) {
            markForContext(e->value);
            for (Slot& child : e->slots)
                markForContext(child);
        }
}

} // namespace

bool Storage::holdsStoredValues(const Node& node, const Attribute& attribute)
{
    const Attribute* root = attribute.root();
    return !node.isDestinationRoot(root->index()) && !computedBelow(*root, false);
}

bool Storage::sharesNormalSlot(const Node& node, int index)
{
    // A stored value that no connection feeds and nothing computes (a key list, a rest pose,
    // a setting) holds the same in every context: the context reads the node's own slot rather
    // than a copy that it would evaluate again element by element. The time node's output is
    // the one value that is the context's own without being computed.
    // (Nothing computed below the root, internal values counted, covers holdsStoredValues().)
    const Attribute* attribute = node.attribute(static_cast<size_t>(index));
    if (!attribute)
        return false;
    const Attribute* root = attribute->root();
    return !node.isDestinationRoot(root->index()) && !computedBelow(*root, true)
        && node.type().name != "time";
}

Storage::Entry& Storage::entry(const Node& node, int index)
{
    auto place = [](const Node* n, int i, size_t mask) {
        const size_t h = (reinterpret_cast<size_t>(n) >> 4) * 0x9E3779B97F4A7C15ull
            + static_cast<size_t>(i) * 0xC2B2AE3D27D4EB4Full;
        return (h >> 20) & mask;
    };
    if (m_table.empty())
        m_table.resize(64);
    while (true) {
        const size_t mask = m_table.size() - 1;
        size_t at = place(&node, index, mask);
        while (m_table[at].node) {
            if (m_table[at].node == &node && m_table[at].index == index)
                return m_table[at];
            at = (at + 1) & mask;
        }
        if (2 * (m_used + 1) <= m_table.size()) {
            ++m_used;
            m_table[at].node = &node;
            m_table[at].index = index;
            return m_table[at];
        }
        // Grow: the copies stay where they are, only the entries move.
        std::vector<Entry> old(m_table.size() * 2);
        old.swap(m_table);
        const size_t bigger = m_table.size() - 1;
        for (Entry& e : old) {
            if (!e.node)
                continue;
            size_t to = place(e.node, e.index, bigger);
            while (m_table[to].node)
                to = (to + 1) & bigger;
            m_table[to] = std::move(e);
        }
    }
}

Slot& Storage::slot(Node& node, int index)
{
    Entry& entry = this->entry(node, index);
    if (entry.slot && (entry.copy || entry.epoch == detail::g_graphEpoch))
        return *entry.slot;
    // New, or a shared slot whose node may have moved its slots or gained a connection since.
    entry.epoch = detail::g_graphEpoch;
    if (sharesNormalSlot(node, index)) {
        entry.slot = &node.slot(index);
        return *entry.slot;
    }
    entry.slot = &m_copies.emplace_back(node.storedSlot(index));
    entry.copy = true;
    markForContext(*entry.slot);
    return *entry.slot;
}

} // namespace vnhost
