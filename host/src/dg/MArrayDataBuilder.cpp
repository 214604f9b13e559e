// MArrayDataBuilder: builds the elements of an array value.
#include "dg/dataAccess.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>

using vnhost::Attribute;
using vnhost::Element;
using vnhost::ElementArray;
using vnhost::HandleAccess;
using vnhost::Location;

namespace vnhost {

// Collects elements in an array of its own, apart from the data block, until MArrayDataHandle::set
// copies them in. HandleAccess::builder wraps a given element array for that class, while the
// public constructors start empty. addElement hands out handles that write straight into the
// builder's array. The attribute decides whether elements can be added at all, and the node and
// storage are carried along for the handles.
MArrayDataBuilder HandleAccess::builder(
    Node* node, Storage* storage, Attribute* attribute, std::unique_ptr<ElementArray> elements)
{
    MArrayDataBuilder b(attribute ? attribute->object() : MObject(), 0);
    b.m_node = node;
    b.m_storage = storage;
    // Without given elements the builder keeps the empty array its constructor made, so the other
    // methods can use m_elements without a null test.
    if (elements)
        b.m_elements = std::shared_ptr<ElementArray>(std::move(elements));
    return b;
}

ElementArray* HandleAccess::elements(MArrayDataBuilder& builder)
{
    return builder.m_elements.get();
}

Attribute* HandleAccess::builderAttribute(const MArrayDataBuilder& builder)
{
    return builder.m_attribute.get();
}

} // namespace vnhost

MArrayDataBuilder::MArrayDataBuilder(
    MDataBlock* block, const MObject& attribute, unsigned int numElements, MStatus* ReturnStatus)
    : MArrayDataBuilder(attribute, numElements, ReturnStatus)
{
    // A null block is accepted; the node and storage are needed just for the handles addElement
    // makes.
    if (block) {
        m_node = HandleAccess::node(*block);
        m_storage = HandleAccess::storage(*block);
    }
}

MArrayDataBuilder::MArrayDataBuilder(const MObject& attribute, unsigned int, MStatus* ReturnStatus)
    : m_elements(std::make_shared<ElementArray>()), m_attribute(Attribute::sharedFrom(attribute))
{
    // An attribute that is not an array is dropped again, and the missing attribute is what makes
    // addElement refuse later. The requested element count is ignored: the builder starts empty.
    const bool ok = m_attribute && m_attribute->flags.array;
    if (!ok)
        m_attribute.reset();
    if (ReturnStatus)
        *ReturnStatus = ok ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// Copies share one element array, so an element added through one copy shows up in the other.
MArrayDataBuilder::MArrayDataBuilder(const MArrayDataBuilder& other) = default;
MArrayDataBuilder& MArrayDataBuilder::operator=(const MArrayDataBuilder& other) = default;
MArrayDataBuilder::~MArrayDataBuilder() = default;

MDataHandle MArrayDataBuilder::addElement(unsigned int index, MStatus* ReturnStatus)
{
    if (!m_attribute || index == MPlug::kNoIndex) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return MDataHandle();
    }
    Element* element = m_elements->findOrCreate(index, *m_attribute, nullptr);
    Location location;
    // The handle refers to the element inside this builder, so writing through it changes the
    // builder and not the data block.
    location.slot = &element->value;
    location.element = element;
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return HandleAccess::handle(m_node, m_storage, m_attribute.get(), location);
}

MDataHandle MArrayDataBuilder::addLast(MStatus* ReturnStatus)
{
    // Relies on the last item having the highest logical index. With elements 0, 2 and 5 the new
    // one gets 6, not 3; an empty array starts at 0.
    const unsigned int next = m_elements->items.empty() ? 0 : m_elements->items.back()->logical + 1;
    return addElement(next, ReturnStatus);
}

MArrayDataHandle MArrayDataBuilder::addElementArray(unsigned int, MStatus* ReturnStatus)
{
    // Elements are single values here (see MArrayDataHandle::inputArrayValue).
    if (ReturnStatus)
        *ReturnStatus = MStatus::kNotImplemented;
    return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, false);
}

MArrayDataHandle MArrayDataBuilder::addLastArray(MStatus* ReturnStatus)
{
    return addElementArray(0, ReturnStatus);
}

MStatus MArrayDataBuilder::removeElement(unsigned int index)
{
    return m_elements->remove(index) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

unsigned int MArrayDataBuilder::elementCount(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    // Counts the elements present: 0, 2 and 5 give 3.
    return static_cast<unsigned int>(m_elements->items.size());
}

MStatus MArrayDataBuilder::growArray(unsigned int amount)
{
    // Makes room beyond the current size without adding elements, so elementCount stays the same.
    m_elements->reserve(m_elements->items.size() + amount);
    return MStatus::kSuccess;
}

MStatus MArrayDataBuilder::setGrowSize(unsigned int)
{
    return MStatus::kSuccess;
}
