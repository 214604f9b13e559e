// A node type.
#include "dg/nodeType.h"

#include <algorithm>

namespace vnhost {

namespace {

// Builds a node type's attribute list and works out from it what a change to each attribute
// dirties. Attributes are inherited or added first, affects pairs are recorded as indices or
// pointers, and finish() then expands the pairs into the tables behind affects() and affectedBy().
// An attribute's index is its position in m_ordered, and the affects tables and default slots are
// addressed by that same index. Default slots are made on demand and remade once a shared epoch
// counter moves on or the attribute count differs.
const std::vector<int> kNone;

} // namespace

bool NodeType::hasFn(MFn::Type type) const
{
    if (type == MFn::kBase || type == MFn::kNamedObject || type == MFn::kDependencyNode
        || type == apiType)
        return true;
    if (std::find(alsoHasFn.begin(), alsoHasFn.end(), type) != alsoHasFn.end())
        return true;
    // The parent's answer is not inherited for kPluginDependNode: a type has that function set
    // only through its own apiType or alsoHasFn.
    return parent && parent->hasFn(type) && type != MFn::kPluginDependNode;
}

bool NodeType::isA(const std::string& typeName) const
{
    for (const NodeType* t = this; t; t = t->parent)
        if (t->name == typeName)
            return true;
    return false;
}

Attribute* NodeType::attribute(const std::string& attributeName) const
{
    auto it = m_byName.find(attributeName);
    return it == m_byName.end() ? nullptr : it->second;
}

// The shared empty list outlives the call, so affects() and affectedBy() can return a reference
// for an index out of range.
const std::vector<int>& NodeType::none()
{
    return kNone;
}

bool NodeType::addAttribute(const std::shared_ptr<Attribute>& attribute, std::string* error)
{
    if (!attribute) {
        *error = "the attribute is null";
        return false;
    }
    if (attribute->isPlaced()) {
        const size_t index = static_cast<size_t>(attribute->index());
        // The index alone proves nothing, since another type may use the same number; the pointer
        // comparison decides. Inherited attributes are shared with the parent type, so adding one
        // again passes here too.
        if (index < m_ordered.size() && m_ordered[index] == attribute.get())
            return true; // already added (directly or through its parent)
        *error = "the attribute '" + attribute->longName()
            + "' already belongs to another node type or node";
        return false;
    }
    if (attribute->parent())
        return true; // placed with its parent when that is added
    // The whole subtree's names are checked before anything is placed, so a clash leaves the type
    // unchanged.
    std::vector<Attribute*> all{attribute.get()};
    attribute->collectDescendants(all);
    std::vector<std::string> names;
    for (const Attribute* a : all) {
        for (const std::string* n : {&a->longName(), &a->shortName()}) {
            if (!Attribute::isValidName(*n)) {
                *error = "'" + *n + "' is not a valid attribute name";
                return false;
            }
            // m_byName knows only attributes already placed; `names` catches two members of the
            // new subtree that share a name.
            if (m_byName.count(*n) || std::count(names.begin(), names.end(), *n)) {
                *error
                    = "the attribute name '" + *n + "' is already used in node type '" + name + "'";
                return false;
            }
            if (a->shortName() == a->longName())
                break;
        }
        names.push_back(a->longName());
        if (a->shortName() != a->longName())
            names.push_back(a->shortName());
    }
    int next = 0;
    std::vector<Attribute*> placed;
    // Numbering starts at the current length: with 12 attributes present, it starts at 12. The
    // loop below relies on `placed` being in index order, so that m_ordered[a->index()] == a
    // holds.
    attribute->place(static_cast<int>(m_ordered.size()), &next, placed);
    for (Attribute* a : placed) {
        m_ordered.push_back(a);
        m_byName[a->longName()] = a;
        m_byName[a->shortName()] = a;
    }
    m_topLevel.push_back(attribute.get());
    m_owned.push_back(attribute);
    return true;
}

bool NodeType::inheritFrom(const NodeType& parentType, std::string* error)
{
    if (!m_ordered.empty()) {
        *error = "inheritAttributesFrom must come before the type's own attributes";
        return false;
    }
    // The Attribute objects are shared with the parent, not cloned, and keep their indices, so the
    // parent's declared index pairs stay valid here. The affects tables are not copied; finish()
    // computes them for this type.
    m_owned = parentType.m_owned;
    m_ordered = parentType.m_ordered;
    m_topLevel = parentType.m_topLevel;
    m_byName = parentType.m_byName;
    m_declared = parentType.m_declared;
    parent = &parentType;
    return true;
}

bool NodeType::replaceInheritance(const NodeType& parentType, std::string* error)
{
    // Equal counts mean nothing was added since inheriting: with a parent of 20 attributes, a list
    // of 21 is refused. The isA test also demands that the new parent is the old one or derives
    // from it.
    const bool onlyInherited = m_ordered.empty()
        || (parent && m_ordered.size() == parent->m_ordered.size() && parentType.isA(parent->name));
    if (!onlyInherited) {
        *error = "inheritAttributesFrom must come before the type's own attributes";
        return false;
    }
    // Clearing m_ordered is enough to pass inheritFrom's check; the other lists are overwritten
    // there.
    m_ordered.clear();
    return inheritFrom(parentType, error);
}

void NodeType::declareAffects(int whenChanges, int isAffected)
{
    const std::pair<int, int> pair{whenChanges, isAffected};
    if (std::find(m_declared.begin(), m_declared.end(), pair) == m_declared.end())
        m_declared.push_back(pair);
}

void NodeType::declareAffects(
    const std::shared_ptr<Attribute>& whenChanges, const std::shared_ptr<Attribute>& isAffected)
{
    m_pending.emplace_back(whenChanges, isAffected);
}

bool NodeType::finish(std::string* error)
{
    // Rejects null, an attribute not yet placed, and one whose index belongs to a different
    // attribute here.
    auto inType = [&](const Attribute* a) {
        return a && a->index() >= 0 && static_cast<size_t>(a->index()) < m_ordered.size()
            && m_ordered[static_cast<size_t>(a->index())] == a;
    };
    for (const auto& [source, target] : m_pending) {
        for (const Attribute* a : {source.get(), target.get()}) {
            if (!inType(a)) {
                *error = "attributeAffects names '" + (a ? a->longName() : std::string("?"))
                    + "', which was never added to the type";
                return false;
            }
        }
        // If a later pair fails, m_pending is kept whole; running finish() again adds no
        // duplicates, because declareAffects skips known pairs.
        declareAffects(source->index(), target->index());
    }
    m_pending.clear();
    const size_t n = m_ordered.size();
    // The family of an attribute: itself, its ancestors and its descendants. A change anywhere
    // in the family of a declared source changes the source; the whole family of a declared
    // target is dirtied with it.
    auto family = [&](int index) {
        std::vector<int> out;
        Attribute* a = m_ordered[static_cast<size_t>(index)];
        for (Attribute* p = a; p; p = p->parent())
            out.push_back(p->index());
        std::vector<Attribute*> below;
        a->collectDescendants(below);
        for (Attribute* d : below)
            out.push_back(d->index());
        return out;
    };
    // Direct edges only, possibly repeated. If child 3 of compound 2 affects a plain attribute 7,
    // both direct[2] and direct[3] receive 7, but a sibling 4 does not.
    std::vector<std::vector<int>> direct(n);
    for (const auto& [source, target] : m_declared) {
        const std::vector<int> targets = family(target);
        for (int s : family(source))
            for (int t : targets)
                direct[static_cast<size_t>(s)].push_back(t);
    }
    // The node state (and freezing) changes what every computed output holds, so each of them
    // dirties every attribute some input affects.
    for (const char* switchName : {"nodeState", "frozen"}) {
        Attribute* nodeSwitch = attribute(switchName);
        if (!nodeSwitch || !inType(nodeSwitch))
            continue;
        for (const auto& [source, target] : m_declared)
            for (int t : family(target))
                direct[static_cast<size_t>(nodeSwitch->index())].push_back(t);
    }
    m_affects.assign(n, {});
    m_affectedBy.assign(n, {});
    std::vector<char> seen(n);
    for (size_t a = 0; a < n; ++a) {
        if (direct[a].empty())
            continue;
        std::fill(seen.begin(), seen.end(), 0);
        std::vector<int> pending(direct[a].begin(), direct[a].end());
        std::vector<int>& out = m_affects[a];
        // Follows edges until nothing new turns up: with 0 to 1 and 1 to 2, attribute 0 gets {1,
        // 2}. `seen` ends cycles, and the test against `a` keeps an attribute out of its own list
        // even if 2 leads back to 0.
        while (!pending.empty()) {
            const int t = pending.back();
            pending.pop_back();
            if (seen[static_cast<size_t>(t)] || static_cast<size_t>(t) == a)
                continue;
            seen[static_cast<size_t>(t)] = 1;
            out.push_back(t);
            for (int next : direct[static_cast<size_t>(t)])
                pending.push_back(next);
        }
        std::sort(out.begin(), out.end());
        for (int t : out) {
            m_affectedBy[static_cast<size_t>(t)].push_back(static_cast<int>(a));
            // The flag sits on the shared Attribute, so marking an inherited one is visible to
            // every type that holds it.
            m_ordered[static_cast<size_t>(t)]->setAffected(true);
        }
    }
    // Attributes this type shares with others may have become computed: every type's next node
    // starts from default slots made anew.
    ++detail::g_defaultsEpoch;
    return true;
}

std::shared_ptr<const std::vector<Slot>> NodeType::defaultSlots() const
{
    if (!m_defaultSlots || m_defaultsEpoch != detail::g_defaultsEpoch
        || m_defaultSlots->size() != m_ordered.size()) {
        // One slot per attribute, including those skipped below, so that attribute indices address
        // the block directly.
        auto block = std::make_shared<std::vector<Slot>>(m_ordered.size());
        for (size_t i = 0; i < m_ordered.size(); ++i) {
            const Attribute* a = m_ordered[i];
            // Values inside array elements and packed components live elsewhere.
            if (!a->owningArray() && a->component() < 0)
                (*block)[i].reset(*a);
        }
        m_defaultSlots = std::move(block);
        m_defaultsEpoch = detail::g_defaultsEpoch;
    }
    return m_defaultSlots;
}

} // namespace vnhost
