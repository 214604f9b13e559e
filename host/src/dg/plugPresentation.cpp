// The plugs' own keyable and channel-box states, kept beside the nodes.
#include "dg/plugPresentation.h"

#include "dg/attribute.h"
#include "dg/node.h"
#include "dg/plugAddress.h"

#include <memory>
#include <unordered_map>

namespace vnhost {

namespace {

/// Per node, the plugs with a state of their own. A node's entry is found by address and
/// checked against the node it was made for, so a node made later at the same address does
/// not inherit it.
struct NodeStates {
    // Weak, so a state kept here does not keep its node alive.
    std::weak_ptr<Node> node;
    std::vector<PlugPresentation> plugs;
};

std::unordered_map<const Node*, NodeStates>& states()
{
    static std::unordered_map<const Node*, NodeStates> map;
    return map;
}

const NodeStates* statesOf(const Node* node)
{
    auto found = states().find(node);
    if (found == states().end())
        return nullptr;
    // A node that is gone locks to null, which differs from the address asked for, so the stale
    // entry is dropped by the lookup that meets it.
    if (found->second.node.lock().get() != node) {
        states().erase(found);
        return nullptr;
    }
    return &found->second;
}

// The key leaves out the node's name, so renaming the node does not lose its states.
std::string pathOf(const MPlug& plug)
{
    return PlugAccess::address(plug).name(true, false);
}

PlugPresentation* entryFor(const MPlug& plug, bool make)
{
    const std::shared_ptr<Node> node = Node::sharedFrom(plug.node());
    if (!node)
        return nullptr;
    // Points into the map, whose elements stay where they are when others are added. Null means
    // the node has no entry yet.
    NodeStates* held = const_cast<NodeStates*>(statesOf(node.get()));
    if (!held) {
        if (!make)
            return nullptr;
        held = &states()[node.get()];
        held->node = node;
    }
    const std::string path = pathOf(plug);
    for (PlugPresentation& entry : held->plugs)
        if (entry.path == path)
            return &entry;
    if (!make)
        return nullptr;
    // Both states start at -1, so a new entry changes nothing until a setter writes to it. The
    // returned pointer goes into a vector and lasts only until the next plug of this node is
    // added; callers use it at once.
    held->plugs.push_back({path, -1, -1});
    return &held->plugs.back();
}

} // namespace

bool plugKeyable(const MPlug& plug)
{
    // Reading passes make as false, so a query adds no entry. The entry may exist for the
    // channel-box state alone, hence the test for a value of 0 or 1.
    if (const PlugPresentation* own = entryFor(plug, false); own && own->keyable >= 0)
        return own->keyable == 1;
    const Attribute* attribute = plug.attributeObject();
    return attribute && attribute->flags.keyable;
}

bool plugChannelBox(const MPlug& plug)
{
    if (const PlugPresentation* own = entryFor(plug, false); own && own->channelBox >= 0)
        return own->channelBox == 1;
    const Attribute* attribute = plug.attributeObject();
    return attribute && attribute->flags.channelBox;
}

void setPlugKeyable(const MPlug& plug, bool keyable)
{
    if (PlugPresentation* own = entryFor(plug, true))
        own->keyable = keyable ? 1 : 0;
}

void setPlugChannelBox(const MPlug& plug, bool channelBox)
{
    if (PlugPresentation* own = entryFor(plug, true))
        own->channelBox = channelBox ? 1 : 0;
}

PlugPresentation ownPresentation(const MPlug& plug)
{
    const PlugPresentation* own = entryFor(plug, false);
    // A plug without an entry still gets its path filled in, with both states following the
    // attribute.
    return own ? *own : PlugPresentation{pathOf(plug), -1, -1};
}

void setOwnPresentation(const MPlug& plug, int keyable, int channelBox)
{
    // Setting both states to -1 makes no entry, but resets an existing one in place. It keeps its
    // position in the list, and plugPresentations passes over it.
    if (PlugPresentation* own = entryFor(plug, keyable >= 0 || channelBox >= 0)) {
        own->keyable = keyable;
        own->channelBox = channelBox;
    }
}

std::vector<PlugPresentation> plugPresentations(const Node& node)
{
    const NodeStates* held = statesOf(&node);
    std::vector<PlugPresentation> out;
    if (held)
        for (const PlugPresentation& entry : held->plugs)
            if (entry.keyable >= 0 || entry.channelBox >= 0)
                out.push_back(entry);
    return out;
}

} // namespace vnhost
