// MArrayDataHandle: the elements of an array value in a data block.
#include "dg/dataAccess.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>

using vnhost::Element;
using vnhost::HandleAccess;
using vnhost::Location;
using vnhost::Slot;

// Walks the elements of an array slot with a cursor, m_position, which is a place in the item list
// and not a logical index. next and the two jumps move the cursor, and the value and index getters
// read the element under it, failing when it is past the end. Edits that add or remove elements go
// through a builder: builder() copies the elements out and set() copies them back in. The handle
// points at the slot itself, so what it changes is changed for every holder of that slot.
MArrayDataHandle::MArrayDataHandle(const MDataHandle& in, MStatus* ReturnStatus)
{
    Slot* slot = HandleAccess::slot(in);
    // A slot without elements is not an array value. Returning before the members are assigned
    // leaves a handle whose methods report failure.
    if (!slot || !slot->elements) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return;
    }
    m_slot = slot;
    m_attribute = HandleAccess::attribute(in);
    m_node = nullptr;
    MDataBlock block = in.datablock();
    m_node = HandleAccess::node(block);
    m_storage = HandleAccess::storage(block);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
}

MArrayDataHandle::MArrayDataHandle(const MArrayDataHandle& other) = default;
MArrayDataHandle& MArrayDataHandle::operator=(const MArrayDataHandle& other) = default;

namespace {

Element* current(Slot* slot, unsigned int position)
{
    // Covers a cursor that next() has left one past the end, as well as an empty array.
    if (!slot || !slot->elements || position >= slot->elements->items.size())
        return nullptr;
    return slot->elements->items[position];
}

/// Elements a walk by position will read a few steps from now.
constexpr unsigned int kReadAhead = 8;

/// Asks for the element a walk by position reads kReadAhead steps after `position`, for the
/// read only: a large array walked once lies in memory in order (its blocks), and is fetched
/// without pushing what the compute works on out of the caches.
inline void readingAhead(const vnhost::ElementList& items, unsigned int position)
{
    // With 10 items, position 1 asks for item 9, and from position 2 on there is nothing left to
    // ask for.
    if (position + kReadAhead < items.size()) {
        const char* ahead = reinterpret_cast<const char*>(items[position + kReadAhead]);
        __builtin_prefetch(ahead, 0, 0);
        // The last byte is asked for too, because an Element may reach into a further cache line.
        __builtin_prefetch(ahead + sizeof(Element) - 1, 0, 0);
    }
}

// Hands back ok, so a caller can fill the optional status and test for failure in one expression.
bool report(MStatus* status, bool ok, MStatus::MStatusCode failure = MStatus::kFailure)
{
    // Each branch writes a constant status: one store (see MStatus).
    if (status) {
        if (ok)
            *status = MStatus::kSuccess;
        else
            *status = failure;
    }
    return ok;
}

} // namespace

MDataHandle MArrayDataHandle::inputValue(MStatus* ReturnStatus)
{
    Element* element = current(m_slot, m_position);
    if (!report(ReturnStatus, element != nullptr))
        return MDataHandle();
    Location location;
    location.slot = &element->value;
    location.element = element;
    // -1 stands for the whole value rather than one number within it.
    location.component = -1;
    return HandleAccess::handle(m_node, m_storage, m_attribute, location);
}

MDataHandle MArrayDataHandle::outputValue(MStatus* ReturnStatus)
{
    // The input handle already refers to the stored element, so it serves for writing too.
    return inputValue(ReturnStatus);
}

MArrayDataHandle MArrayDataHandle::inputArrayValue(MStatus* ReturnStatus)
{
    // Elements of an array attribute are single values here; arrays nest only through
    // compound children (MDataHandle::child, then MArrayDataHandle(handle)).
    report(ReturnStatus, false, MStatus::kNotImplemented);
    return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, m_input);
}

MArrayDataHandle MArrayDataHandle::outputArrayValue(MStatus* ReturnStatus)
{
    return inputArrayValue(ReturnStatus);
}

MStatus MArrayDataHandle::next()
{
    if (!m_slot || !m_slot->elements)
        return MStatus::kInvalidParameter;
    // At the end the cursor moves one past the last element, so a later inputValue fails instead
    // of giving the last element again. With 3 elements, two calls from the start succeed and the
    // third fails, leaving position 3. The first element is current without a call to next().
    if (m_position + 1 >= m_slot->elements->items.size()) {
        m_position = static_cast<unsigned int>(m_slot->elements->items.size());
        return MStatus::kFailure;
    }
    ++m_position;
    readingAhead(m_slot->elements->items, m_position);
    return MStatus::kSuccess;
}

unsigned int MArrayDataHandle::elementCount(MStatus* ReturnStatus)
{
    if (!report(ReturnStatus, m_slot && m_slot->elements, MStatus::kInvalidParameter))
        return 0;
    return static_cast<unsigned int>(m_slot->elements->items.size());
}

unsigned int MArrayDataHandle::elementIndex(MStatus* ReturnStatus)
{
    Element* element = current(m_slot, m_position);
    if (!report(ReturnStatus, element != nullptr))
        return 0;
    // The logical index, which differs from the cursor in a sparse array: with elements 0, 2 and
    // 5, position 1 gives 2.
    return element->logical;
}

MStatus MArrayDataHandle::jumpToElement(unsigned int index)
{
    if (!m_slot || !m_slot->elements)
        return MStatus::kInvalidParameter;
    // Takes a logical index: with elements 0, 2 and 5, index 5 moves to position 2, while index 1
    // fails and leaves the cursor where it was.
    const int position = m_slot->elements->position(index);
    if (position < 0)
        return MStatus::kInvalidParameter;
    m_position = static_cast<unsigned int>(position);
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned int position)
{
    // Takes a place in the list instead, so with the same three elements 2 is the highest
    // accepted.
    if (!m_slot || !m_slot->elements || position >= m_slot->elements->items.size())
        return MStatus::kInvalidParameter;
    m_position = position;
    readingAhead(m_slot->elements->items, position);
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::setClean()
{
    if (!m_slot)
        return MStatus::kInvalidParameter;
    // Marks the array slot alone; the elements keep their own dirty state, which setAllClean
    // clears.
    m_slot->state().dirty = 0;
    return MStatus::kSuccess;
}

MStatus MArrayDataHandle::setAllClean()
{
    if (!m_slot || !m_slot->elements)
        return MStatus::kInvalidParameter;
    m_slot->state().dirty = 0;
    for (auto& element : m_slot->elements->items) {
        element->value.state().dirty = 0;
        // An element can hold further slots besides its value, each with a state of its own.
        for (Slot& s : element->slots)
            s.state().dirty = 0;
    }
    return MStatus::kSuccess;
}

MArrayDataBuilder MArrayDataHandle::builder(MStatus* ReturnStatus)
{
    // The builder gets a copy, so its edits do not reach the slot before set(). On a handle
    // without an array it comes back empty and the status says so.
    MArrayDataBuilder result = HandleAccess::builder(m_node, m_storage, m_attribute,
        m_slot && m_slot->elements ? m_slot->elements->clone() : nullptr);
    report(ReturnStatus, m_slot && m_slot->elements, MStatus::kInvalidParameter);
    return result;
}

MStatus MArrayDataHandle::set(MArrayDataBuilder& builder)
{
    vnhost::ElementArray* elements = HandleAccess::elements(builder);
    // The builder must be for the very same attribute object, since its elements were created for
    // that attribute.
    if (!m_slot || !m_slot->elements || !elements
        || HandleAccess::builderAttribute(builder) != m_attribute)
        return MStatus::kInvalidParameter;
    // Copying leaves the builder usable, and later changes to it do not touch the slot. Element
    // handles taken before this still refer to the replaced elements.
    m_slot->elements = elements->clone();
    // The old position may not exist in the new list.
    m_position = 0;
    return MStatus::kSuccess;
}
