// A handle to the elements of an array value in a data block.
#pragma once

#include <maya/MStatus.h>

#include <memory>

class MArrayDataBuilder;
class MDataHandle;

namespace vnhost {
class Attribute;
class Node;
class Storage;
struct Element;
struct Slot;
struct HandleAccess;
} // namespace vnhost

/// Walks the existing elements of an array value in physical (ascending logical) order.
/// The current position starts at the first element. inputValue/outputValue give the current
/// element; jumpToElement moves by logical index, jumpToArrayElement by physical position.
class OPENMAYA_EXPORT MArrayDataHandle {
public:
    MArrayDataHandle(const MDataHandle& in, MStatus* ReturnStatus = nullptr);
    MArrayDataHandle(const MArrayDataHandle& other);
    MArrayDataHandle& operator=(const MArrayDataHandle& other);
    ~MArrayDataHandle();

    MDataHandle inputValue(MStatus* ReturnStatus = nullptr);
    MDataHandle outputValue(MStatus* ReturnStatus = nullptr);
    MArrayDataHandle inputArrayValue(MStatus* ReturnStatus = nullptr);
    MArrayDataHandle outputArrayValue(MStatus* ReturnStatus = nullptr);
    /// Moves to the next element; kFailure past the last one.
    MStatus next();
    unsigned int elementCount(MStatus* ReturnStatus = nullptr);
    unsigned int elementIndex(MStatus* ReturnStatus = nullptr);
    /// kInvalidParameter when no element has that logical index (the position stays).
    MStatus jumpToElement(unsigned int index);
    MStatus jumpToArrayElement(unsigned int position);
    MStatus setClean();
    MStatus setAllClean();
    /// A builder holding a copy of the current elements; set() puts it back.
    MArrayDataBuilder builder(MStatus* ReturnStatus = nullptr);
    /// Replaces the elements by the builder's.
    MStatus set(MArrayDataBuilder& builder);

private:
    friend struct vnhost::HandleAccess;
    MArrayDataHandle() = default;
    vnhost::Slot* m_slot = nullptr; ///< the array's slot
    vnhost::Attribute* m_attribute = nullptr; ///< the array attribute
    vnhost::Node* m_node = nullptr;
    vnhost::Storage* m_storage = nullptr;
    unsigned int m_position = 0;
    bool m_input = false; ///< elements are evaluated before they are read
    std::shared_ptr<vnhost::Slot> m_owned; ///< an array the handle holds itself
};

inline MArrayDataHandle::~MArrayDataHandle() = default;
