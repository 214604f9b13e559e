// Builds the elements of an array value.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <memory>

class MArrayDataHandle;
class MDataBlock;
class MDataHandle;

namespace vnhost {
class Attribute;
class Node;
class Storage;
struct ElementArray;
struct HandleAccess;
} // namespace vnhost

/// A set of array elements being built for MArrayDataHandle::set. Copies share the elements.
/// Handles returned by addElement stay valid while the builder (or a copy) lives.
class OPENMAYA_EXPORT MArrayDataBuilder {
public:
    MArrayDataBuilder(MDataBlock* block, const MObject& attribute, unsigned int numElements,
        MStatus* ReturnStatus = nullptr);
    MArrayDataBuilder(
        const MObject& attribute, unsigned int numElements, MStatus* ReturnStatus = nullptr);
    MArrayDataBuilder(const MArrayDataBuilder& other);
    MArrayDataBuilder& operator=(const MArrayDataBuilder& other);
    ~MArrayDataBuilder();

    /// A new element after the last one (logical index = last + 1, or 0).
    MDataHandle addLast(MStatus* ReturnStatus = nullptr);
    /// The element of that logical index, created when missing.
    MDataHandle addElement(unsigned int index, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle addLastArray(MStatus* ReturnStatus = nullptr);
    MArrayDataHandle addElementArray(unsigned int index, MStatus* ReturnStatus = nullptr);
    MStatus removeElement(unsigned int index);
    unsigned int elementCount(MStatus* ReturnStatus = nullptr) const;
    MStatus growArray(unsigned int amount);
    MStatus setGrowSize(unsigned int size);

private:
    friend struct vnhost::HandleAccess;
    std::shared_ptr<vnhost::ElementArray> m_elements;
    std::shared_ptr<vnhost::Attribute> m_attribute;
    vnhost::Node* m_node = nullptr;
    vnhost::Storage* m_storage = nullptr;
};
