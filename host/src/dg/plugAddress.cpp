// The internal form of a plug.
#include "dg/plugAddress.h"

#include "dg/attribute.h"
#include "dg/node.h"
#include "dg/scene.h"

#include <vector>

namespace vnhost {

// Works out what a plug address stands for by comparing the number of given indices with the
// attribute's arrayDepth, which counts the attribute itself when it is an array. Containment and
// the text form read the same indices, from the top of the hierarchy down. An unset index,
// kNoIndex, makes an address incomplete, matches any index in contains and is written as [-1] by
// name.
bool PlugAddress::isElement() const
{
    return attribute && attribute->flags.array && count == attribute->arrayDepth();
}

bool PlugAddress::isArray() const
{
    return attribute && attribute->flags.array && count < attribute->arrayDepth();
}

bool PlugAddress::isComplete() const
{
    if (!attribute)
        return false;
    // An array attribute inside one other array has depth 2 but needs one index, since the array
    // plug itself is complete without its own. The loop below also checks the second index when
    // the plug is an element.
    const int needed = attribute->arrayDepth() - (attribute->flags.array ? 1 : 0);
    if (count < needed)
        return false;
    for (int k = 0; k < count; ++k)
        if (indices[k] == MPlug::kNoIndex)
            return false;
    return true;
}

bool PlugAddress::operator==(const PlugAddress& other) const
{
    if (node != other.node || attribute != other.attribute || count != other.count)
        return false;
    for (int k = 0; k < count; ++k)
        if (indices[k] != other.indices[k])
            return false;
    return true;
}

bool PlugAddress::contains(const PlugAddress& other) const
{
    if (node != other.node || !attribute || !other.attribute
        || !attribute->contains(other.attribute))
        return false;
    if (attribute == other.attribute && count > other.count)
        return false; // an element does not contain its array plug
    // Only indices given on both sides are compared. So a[2].b contains a[2].b[5] but not
    // a[3].b[5].
    const int shared = count < other.count ? count : other.count;
    for (int k = 0; k < shared; ++k)
        if (indices[k] != other.indices[k] && indices[k] != MPlug::kNoIndex
            && other.indices[k] != MPlug::kNoIndex)
            return false;
    return true;
}

std::string PlugAddress::name(bool longNames, bool withNode) const
{
    if (isNull())
        return std::string();
    std::vector<const Attribute*> chain;
    for (const Attribute* a = attribute; a; a = a->parent())
        chain.insert(chain.begin(), a);
    // A node named by its unique text: "b|ctrl.tx" where two nodes are called ctrl.
    std::string text = withNode ? Scene::instance().uniqueNameOf(*node) + "." : std::string();
    int arrayIndex = 0;
    bool first = true;
    // Children of a packed numeric compound (and other compound children outside arrays) are
    // named by themselves: "node.tx", "node.input[0].weight".
    size_t start = 0;
    // Ends at the innermost array. With input (an array) above weight, start is 0 and both are
    // shown; with translate above translateX there is no array, and the test below moves start to
    // translateX alone.
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->flags.array)
            start = i;
    if (!chain.empty() && !chain[start]->flags.array)
        start = chain.size() - 1;
    for (size_t i = 0; i < chain.size(); ++i) {
        const Attribute* a = chain[i];
        // Arrays further up are shown as well, since their indices are part of the address; plain
        // compounds above start are left out.
        const bool shown = i >= start || a->flags.array;
        if (shown) {
            if (!first)
                text += ".";
            text += longNames ? a->longName() : a->shortName();
            first = false;
        }
        // An array on the way without an index gets [-1], but the plug's own array gets no
        // brackets, which is how the array plug differs from its elements.
        if (a->flags.array) {
            if (arrayIndex < count) {
                const unsigned int index = indices[arrayIndex];
                text += index == MPlug::kNoIndex ? std::string("[-1]")
                                                 : "[" + std::to_string(index) + "]";
            } else if (a != attribute) {
                text += "[-1]";
            }
            ++arrayIndex;
        }
    }
    return text;
}

} // namespace vnhost
