// A node type: identity, creator, attributes and the precomputed affects table.
#pragma once

#include "dg/attribute.h"
#include "dg/value.h"

#include <maya/MFn.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vnhost {

/// Everything the host knows of one node type. Built by NodeTypeRegistry while the type's
/// initialize function runs; constant once registered (nodes hold a pointer to it, so a type is
/// only removed when no node uses it).
class NodeType {
public:
    std::string name;
    MTypeId id;
    MFn::Type apiType = MFn::kDependencyNode;
    /// Further function-set types hasFn accepts (kBase, kDependencyNode and apiType always).
    std::vector<MFn::Type> alsoHasFn;
    MPxNode::Type kind = MPxNode::kDependNode;
    std::string pluginName; ///< "" for host types
    bool isDag = false;
    bool isShape = false;
    bool isAbstract = false;
    const NodeType* parent = nullptr; ///< the type attributes were inherited from
    MCreatorFunction creator = nullptr;
    MCreatorFunction uiCreator = nullptr;
    MInitializeFunction initialize = nullptr;

    bool hasFn(MFn::Type type) const;
    /// Whether this type is `typeName` or derives from it.
    bool isA(const std::string& typeName) const;

    /// Every attribute, children included, in index order (inherited ones first).
    const std::vector<Attribute*>& attributes() const { return m_ordered; }
    /// The attribute of that long or short name, or null.
    Attribute* attribute(const std::string& name) const;
    /// Attributes that are not children of a compound, in order.
    const std::vector<Attribute*>& topLevel() const { return m_topLevel; }
    /// What an attribute dirties when it changes: indices of the attributes of this type,
    /// closed over attributeAffects chains and compound parents and children. Empty for an
    /// attribute that affects nothing.
    const std::vector<int>& affects(int attributeIndex) const
    {
        if (attributeIndex < 0 || static_cast<size_t>(attributeIndex) >= m_affects.size())
            return none();
        return m_affects[static_cast<size_t>(attributeIndex)];
    }
    /// The reverse of affects(): the attributes whose change dirties this one.
    const std::vector<int>& affectedBy(int attributeIndex) const
    {
        if (attributeIndex < 0 || static_cast<size_t>(attributeIndex) >= m_affectedBy.size())
            return none();
        return m_affectedBy[static_cast<size_t>(attributeIndex)];
    }
    /// The declared affects pairs (whenChanges, isAffected) as attribute indices.
    const std::vector<std::pair<int, int>>& declaredAffects() const { return m_declared; }

    /// The slot each attribute (by index) starts with in a node made now: its default value
    /// and initial dirty state (Slot::reset). Shared by the type's nodes, which read it until
    /// they make a slot of their own. Made on first use; once a default or the writable flag of
    /// a placed attribute changed (see attributeDefaultsChanged), the next node gets a block
    /// made anew, while the nodes made before keep the block they started with.
    std::shared_ptr<const std::vector<Slot>> defaultSlots() const;

    // --- building (registry only) --------------------------------------------------------
    /// Adds an attribute (and its children); kFailure with `error` on a name clash or an
    /// attribute that belongs elsewhere. An attribute already in this type is accepted as is.
    bool addAttribute(const std::shared_ptr<Attribute>& attribute, std::string* error);
    /// Starts the attribute list with all of `parentType`'s.
    bool inheritFrom(const NodeType& parentType, std::string* error);
    /// As inheritFrom, but also allowed when the list holds only what was inherited so far
    /// (from an ancestor of `parentType`): it is replaced by `parentType`'s list.
    bool replaceInheritance(const NodeType& parentType, std::string* error);
    void declareAffects(int whenChanges, int isAffected);
    /// Records an affects pair whose attributes may be added later in initialize; finish()
    /// resolves it.
    void declareAffects(const std::shared_ptr<Attribute>& whenChanges,
        const std::shared_ptr<Attribute>& isAffected);
    /// Resolves pending affects pairs and computes the affects table and the attributes'
    /// affected flags; false with `error` when an affects pair names an attribute that was
    /// never added to the type.
    bool finish(std::string* error);

private:
    static const std::vector<int>& none();

    std::vector<std::shared_ptr<Attribute>> m_owned; ///< keeps every attribute alive
    std::vector<Attribute*> m_ordered;
    std::vector<Attribute*> m_topLevel;
    std::unordered_map<std::string, Attribute*> m_byName;
    std::vector<std::pair<int, int>> m_declared;
    std::vector<std::pair<std::shared_ptr<Attribute>, std::shared_ptr<Attribute>>> m_pending;
    std::vector<std::vector<int>> m_affects;
    std::vector<std::vector<int>> m_affectedBy;
    mutable std::shared_ptr<const std::vector<Slot>> m_defaultSlots;
    mutable unsigned long m_defaultsEpoch = 0; ///< the defaults epoch m_defaultSlots was made at
};

} // namespace vnhost
