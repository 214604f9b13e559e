// The component object behind the component function sets.
#include "geometry/component.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>

namespace vnhost::geometry {

namespace {

/// The selection-string name of each component kind this host knows.
struct ComponentKind {
    MFn::Type type;
    const char* name;
};
// The table is read both ways: kindName searches it by type when printing, splitSuffix by name
// when parsing, so a row added here serves both. A parsed result keeps a pointer to its row, which
// stays valid because the array lives as long as the program.
constexpr ComponentKind kKinds[] = {
    {MFn::kMeshVertComponent, "vtx"},
    {MFn::kMeshEdgeComponent, "e"},
    {MFn::kMeshPolygonComponent, "f"},
};

const char* kindName(MFn::Type type)
{
    for (const ComponentKind& kind : kKinds)
        if (kind.type == type)
            return kind.name;
    return nullptr;
}

/// A whole non-negative decimal number that fits an int, or nothing.
std::optional<int> parseIndex(const std::string& text)
{
    // Nine digits cap the value at 999999999, below the 32-bit int limit of 2147483647, so
    // std::atoi below cannot overflow. Longer text is refused even when it is just padded with
    // zeros.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return std::atoi(text.c_str());
}

} // namespace

Component::Component(MFn::Type type) : m_type(type) { }

bool Component::hasFn(MFn::Type type) const
{
    return type == m_type || type == MFn::kComponent || type == MFn::kSingleIndexedComponent
        || Object::hasFn(type);
}

Component* Component::from(const MObject& object)
{
    return dynamic_cast<Component*>(object.get());
}

MObject Component::create(MFn::Type type)
{
    return MObject(std::make_shared<Component>(type));
}

MObject Component::copy(const MObject& object)
{
    const Component* component = from(object);
    if (!component)
        return MObject();
    return MObject(std::make_shared<Component>(*component));
}

void Component::setComplete(bool complete, int count)
{
    m_complete = complete;
    // Counts below -1 fold into -1, the one mark for an unknown count. isEqual compares the stored
    // numbers directly, so two complete components of unknown count must hold the same mark.
    m_completeCount = complete ? std::max(count, -1) : -1;
    // The three vectors describe the same elements and have to be cleared together. A flag left
    // behind in m_present would make addElement take an index for a duplicate and skip it.
    m_elements.clear();
    m_present.clear();
    m_weights.clear();
}

bool Component::addElement(int index)
{
    if (index < 0)
        return false;
    if (m_complete || contains(index))
        return true;
    // The flags grow with the highest index, not with the number of elements: adding 5000 to an
    // empty component makes 5001 flags and one list entry.
    if (static_cast<size_t>(index) >= m_present.size())
        m_present.resize(static_cast<size_t>(index) + 1, false);
    m_present[static_cast<size_t>(index)] = true;
    m_elements.push_back(index);
    // Once weights exist they run parallel to m_elements, so the new element needs its default 1
    // at the same position.
    if (!m_weights.empty())
        m_weights.push_back(1.0f);
    return true;
}

bool Component::contains(int index) const
{
    if (index < 0)
        return false;
    if (m_complete)
        return m_completeCount < 0 || index < m_completeCount;
    return static_cast<size_t>(index) < m_present.size() && m_present[static_cast<size_t>(index)];
}

void Component::removeElement(int index)
{
    if (m_complete) {
        // Without a known count there is no finite list to turn into, so the component stays
        // complete and the removal has no effect.
        if (m_completeCount < 0)
            return;
        // The count is saved first because setComplete(false) resets it to -1. With a count of 4
        // and index 2, the loop leaves the list 0, 1, 3.
        int count = m_completeCount;
        setComplete(false);
        for (int i = 0; i < count; ++i)
            if (i != index)
                addElement(i);
        return;
    }
    if (!contains(index))
        return;
    m_present[static_cast<size_t>(index)] = false;
    auto found = std::find(m_elements.begin(), m_elements.end(), index);
    assert(found != m_elements.end());
    // The weight goes first, while found is still valid: erasing from m_elements invalidates the
    // iterator that gives the offset.
    if (!m_weights.empty())
        m_weights.erase(m_weights.begin() + (found - m_elements.begin()));
    m_elements.erase(found);
}

int Component::elementCount() const
{
    if (m_complete)
        return std::max(m_completeCount, 0);
    return static_cast<int>(m_elements.size());
}

int Component::element(int position) const
{
    if (position < 0 || position >= elementCount())
        return -1;
    return m_complete ? position : m_elements[static_cast<size_t>(position)];
}

int Component::elementMax() const
{
    if (m_complete)
        return m_completeCount - 1 < 0 ? -1 : m_completeCount - 1;
    if (m_elements.empty())
        return -1;
    return *std::max_element(m_elements.begin(), m_elements.end());
}

std::vector<int> Component::indicesWithin(int count) const
{
    std::vector<int> indices;
    if (m_complete) {
        // An unknown count covers the caller's whole geometry, a known one is cut to the smaller
        // of the two: complete with 8 against a count of 5 gives 0 to 4. A negative bound skips
        // the loop, and std::max keeps it from turning into a huge reserve.
        int last = m_completeCount < 0 ? count : std::min(count, m_completeCount);
        indices.reserve(static_cast<size_t>(std::max(last, 0)));
        for (int i = 0; i < last; ++i)
            indices.push_back(i);
        return indices;
    }
    indices.reserve(m_elements.size());
    for (int index : m_elements)
        if (index < count)
            indices.push_back(index);
    return indices;
}

float Component::weight(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_weights.size())
        return 1.0f;
    return m_weights[static_cast<size_t>(position)];
}

void Component::setWeight(int position, float influence)
{
    // A complete component of unknown count has elementCount() 0, so every position is refused and
    // no weight is stored.
    if (position < 0 || position >= elementCount())
        return;
    // The first weight set fills the other positions with the default: 0.5 at position 2 of 4
    // gives 1, 1, 0.5, 1.
    if (m_weights.size() < static_cast<size_t>(elementCount()))
        m_weights.resize(static_cast<size_t>(elementCount()), 1.0f);
    m_weights[static_cast<size_t>(position)] = influence;
}

bool Component::isEqual(const Component& other) const
{
    if (m_type != other.m_type || m_complete != other.m_complete)
        return false;
    if (m_complete)
        return m_completeCount == other.m_completeCount;
    // Neither the stored order nor the weights count. Both lists hold distinct indices, so equal
    // lengths and each index of one found in the other prove the sets equal without searching the
    // other way.
    if (m_elements.size() != other.m_elements.size())
        return false;
    for (int index : m_elements)
        if (!other.contains(index))
            return false;
    return true;
}

std::vector<std::string> Component::suffixStrings() const
{
    const char* name = kindName(m_type);
    assert(name && "a component of a kind without a selection name");
    std::vector<std::string> suffixes;
    if (m_complete) {
        suffixes.push_back(std::string(name) + "[*]");
        return suffixes;
    }
    // The list is not sorted first, and a run must rise by one: 0, 1, 2, 3, 7 gives "[0:3]" and
    // "[7]", while 3, 2, 1 gives three single suffixes.
    for (size_t i = 0; i < m_elements.size();) {
        size_t end = i;
        while (end + 1 < m_elements.size() && m_elements[end + 1] == m_elements[end] + 1)
            ++end;
        std::string text = std::string(name) + "[" + std::to_string(m_elements[i]);
        if (end > i)
            text += ":" + std::to_string(m_elements[end]);
        suffixes.push_back(text + "]");
        i = end + 1;
    }
    return suffixes;
}

namespace {

/// What a suffix names, without making anything: its kind and index range (or every index).
struct SuffixParts {
    const ComponentKind* kind = nullptr;
    bool complete = false;
    int first = 0;
    int last = 0;
};

std::optional<SuffixParts> splitSuffix(const std::string& suffix)
{
    size_t open = suffix.find('[');
    // The test on open comes first, so back() is not called on an empty string. Past this point
    // ']' stands after '[', which keeps the length below from wrapping: "vtx[0:3]" has 8
    // characters and its bracket at 3, leaving 3 for "0:3".
    if (open == std::string::npos || suffix.back() != ']')
        return std::nullopt;
    std::string name = suffix.substr(0, open);
    std::string inside = suffix.substr(open + 1, suffix.size() - open - 2);
    SuffixParts parts;
    for (const ComponentKind& candidate : kKinds)
        if (name == candidate.name)
            parts.kind = &candidate;
    if (!parts.kind)
        return std::nullopt;
    if (inside == "*") {
        parts.complete = true;
        return parts;
    }
    size_t colon = inside.find(':');
    std::optional<int> first = parseIndex(inside.substr(0, colon));
    // A single index becomes a range with equal ends, so "vtx[3]" gives 3 and 3. An open range
    // such as "vtx[2:]" fails, as parseIndex refuses empty text.
    std::optional<int> last
        = colon == std::string::npos ? first : parseIndex(inside.substr(colon + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    parts.first = *first;
    parts.last = *last;
    return parts;
}

} // namespace

bool Component::isSuffix(const std::string& suffix)
{
    const std::optional<SuffixParts> parts = splitSuffix(suffix);
    return parts && parts->kind->type == MFn::kMeshVertComponent;
}

std::optional<MFn::Type> Component::meshSuffixType(const std::string& suffix)
{
    const std::optional<SuffixParts> parts = splitSuffix(suffix);
    if (!parts)
        return std::nullopt;
    return parts->kind->type;
}

std::optional<MObject> Component::parseSuffix(
    const std::string& suffix, int count, std::string* why)
{
    if (!isSuffix(suffix))
        return std::nullopt;
    return parseMeshSuffix(suffix, count, why);
}

std::optional<MObject> Component::parseMeshSuffix(
    const std::string& suffix, int count, std::string* why)
{
    const std::optional<SuffixParts> parts = splitSuffix(suffix);
    if (!parts)
        return std::nullopt;
    MObject object = create(parts->kind->type);
    Component* component = from(object);
    if (parts->complete) {
        // The count is left unknown and not checked, so "vtx[*]" parses even for a shape with 0
        // components; indicesWithin applies the real count later.
        component->setComplete(true);
        return object;
    }
    // Checked before anything is made: a short text may name a billion indices.
    if (parts->last >= count) {
        if (why)
            *why = "'" + suffix + "' lies beyond the " + std::to_string(count) + " "
                + (count == 1 ? "component" : "components") + " of the shape";
        return std::nullopt;
    }
    for (int index = parts->first; index <= parts->last; ++index)
        component->addElement(index);
    return object;
}

} // namespace vnhost::geometry
