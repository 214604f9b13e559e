// The internal form of a plug: node, attribute and logical indices of its arrays.
#pragma once

#include <maya/MPlug.h>

#include <memory>
#include <string>

namespace vnhost {

class Attribute;
class Node;

/// What an MPlug names, without ownership: valid while the node is alive. `indices` hold the
/// logical index of each array from the top of the attribute's hierarchy down (the attribute
/// itself included when the plug is one of its elements); `count` says how many are given.
struct PlugAddress {
    Node* node = nullptr;
    Attribute* attribute = nullptr;
    unsigned int indices[MPlug::kMaxArrayDepth]
        = {MPlug::kNoIndex, MPlug::kNoIndex, MPlug::kNoIndex, MPlug::kNoIndex};
    unsigned char count = 0;

    bool isNull() const { return !node || !attribute; }
    /// An element of an array attribute (rather than the array plug).
    bool isElement() const;
    /// An array plug (not an element).
    bool isArray() const;
    /// Every array above (and, for elements, at) the attribute has its index.
    bool isComplete() const;
    bool operator==(const PlugAddress& other) const;
    bool operator!=(const PlugAddress& other) const { return !(*this == other); }
    /// Whether `other` is this plug or lies below it (a child, an element, ...).
    bool contains(const PlugAddress& other) const;

    /// "node.attr[2].child" (long names), or the short form without the node.
    std::string name(bool longNames = true, bool withNode = true) const;
};

/// Conversion between MPlug and PlugAddress (host side only).
struct PlugAccess {
    static PlugAddress address(const MPlug& plug);
    static MPlug plug(const PlugAddress& address);
    /// A plug that does not hold its node and attribute, for a call the host makes while both
    /// stay alive (a compute): making it touches no reference count. Copies of it hold them as
    /// any plug does.
    static MPlug borrowed(const PlugAddress& address)
    {
        MPlug p;
        if (address.isNull())
            return p;
        // Aliasing pointers without an owner: no reference count is touched.
        p.m_node = std::shared_ptr<Node>(std::shared_ptr<Node>(), address.node);
        p.m_attribute = std::shared_ptr<Attribute>(std::shared_ptr<Attribute>(), address.attribute);
        p.m_indexCount = address.count;
        for (unsigned int k = 0; k < MPlug::kMaxArrayDepth; ++k)
            p.m_indices[k] = k < address.count ? address.indices[k] : MPlug::kNoIndex;
        return p;
    }
    /// The parts of a plug, read without making its address.
    static Node* node(const MPlug& plug) { return plug.m_node.get(); }
    static Attribute* attribute(const MPlug& plug) { return plug.m_attribute.get(); }
    static unsigned int indexCount(const MPlug& plug) { return plug.m_indexCount; }
};

} // namespace vnhost
