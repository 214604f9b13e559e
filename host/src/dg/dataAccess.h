// Host-side construction of and access to data handles, array handles and builders.
#pragma once

#include "dg/evaluation.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>

#include <memory>

namespace vnhost {

/// Friend of the data handle classes: builds them over stored values and reads their parts.
struct HandleAccess {
    /// A handle on a located value of `attribute` in a node's storage.
    static MDataHandle handle(
        Node* node, Storage* storage, Attribute* attribute, const Location& location)
    {
        MDataHandle h;
        h.m_slot = location.slot;
        h.m_attribute = attribute;
        h.m_node = node;
        h.m_element = location.element;
        h.m_storage = storage;
        h.m_component = static_cast<signed char>(location.component);
        return h;
    }
    /// A handle holding its own value (a copy, or a default).
    static MDataHandle owned(Attribute* attribute, std::shared_ptr<Slot> slot, int component);
    static MArrayDataHandle arrayHandle(
        Node* node, Storage* storage, Attribute* attribute, Slot* slot, bool input)
    {
        MArrayDataHandle h;
        h.m_node = node;
        h.m_storage = storage;
        h.m_attribute = attribute;
        h.m_slot = slot;
        h.m_input = input;
        return h;
    }

    static MArrayDataBuilder builder(
        Node* node, Storage* storage, Attribute* attribute, std::unique_ptr<ElementArray> elements);
    static ElementArray* elements(MArrayDataBuilder& builder);
    static Attribute* builderAttribute(const MArrayDataBuilder& builder);

    static Slot* slot(const MDataHandle& handle) { return handle.m_slot; }
    static Slot* slot(const MArrayDataHandle& handle) { return handle.m_slot; }
    static int component(const MDataHandle& handle) { return handle.m_component; }
    static Attribute* attribute(const MDataHandle& handle) { return handle.m_attribute; }
    static Node* node(const MDataBlock& block) { return block.m_node; }
    static Storage* storage(const MDataBlock& block) { return block.m_storage; }
};

} // namespace vnhost
