// The registry of node types.
#include "dg/nodeTypeRegistry.h"

#include "base/output.h"
#include "dg/builtinStoredAttributes.h"
#include "dg/scene.h"

#include <algorithm>

namespace vnhost {

namespace {

// Keeps the node types that nodes are made from and decides which may join or leave. Built-in and
// plug-in registration both fill in a NodeType and hand it to registerType, which refuses clashes,
// inherits from the parent, runs initialize and finishes the type before the list takes ownership.
// m_initializing is set only around the initialize step, so calls made from inside it can reach
// the type being built. A parent has to be registered before the types that derive from it and can
// leave only after them. Lookups walk the list in registration order.
std::string describe(const NodeType& type)
{
    return "'" + type.name + "' (id " + std::to_string(type.id.id()) + ")";
}

// The three deforming kinds share one API type. A kind without a case of its own counts as a plain
// plug-in dependency node.
MFn::Type pluginApiType(MPxNode::Type kind)
{
    switch (kind) {
    case MPxNode::kLocatorNode: return MFn::kPluginLocatorNode;
    case MPxNode::kDeformerNode:
    case MPxNode::kGeometryFilter:
    case MPxNode::kSkinCluster: return MFn::kPluginDeformerNode;
    case MPxNode::kSurfaceShape: return MFn::kPluginShape;
    case MPxNode::kTransformNode: return MFn::kPluginTransformNode;
    case MPxNode::kManipContainer: return MFn::kPluginManipContainer;
    default: return MFn::kPluginDependNode;
    }
}

} // namespace

NodeTypeRegistry& NodeTypeRegistry::instance()
{
    static NodeTypeRegistry s_registry;
    return s_registry;
}

MStatus NodeTypeRegistry::registerType(
    std::unique_ptr<NodeType> type, const std::string& parentType)
{
    // The name and the id must each be unique, because either one alone is used to find a type.
    // Nothing has changed yet, so a refusal only destroys the candidate along with its unique_ptr.
    for (const auto& existing : m_types) {
        if (existing->name == type->name || existing->id == type->id) {
            output::error("Node type " + describe(*type) + " clashes with the registered type "
                + describe(*existing) + ".");
            return MStatus::kFailure;
        }
    }
    // Inheritance comes before initialize, so initialize works on a type that already has what its
    // parent passes on. Only a type given no parent name skips this step.
    if (!parentType.empty()) {
        const NodeType* parent = find(parentType);
        std::string error;
        if (!parent) {
            output::error("Node type '" + type->name + "' inherits from the unknown type '"
                + parentType + "'.");
            return MStatus::kFailure;
        }
        if (!type->inheritFrom(*parent, &error)) {
            output::error("Node type '" + type->name + "': " + error + ".");
            return MStatus::kFailure;
        }
    }
    MStatus status;
    // An empty pluginName is what marks a built-in, and registerBuiltin leaves it empty. A
    // built-in enters the block below even without an initialize function, because its stored
    // attributes are added there.
    const bool builtin = type->pluginName.empty();
    if (type->initialize || builtin) {
        // The previous value is saved and put back rather than reset to null, so an initialize
        // that registers another type still finds its own type current afterwards.
        NodeType* previous = m_initializing;
        m_initializing = type.get();
        try {
            if (type->initialize)
                status = type->initialize();
            // The built-in types also store what scene files set on them.
            if (status && builtin)
                status = addBuiltinStoredAttributes(*type);
        } catch (const std::exception& e) {
            output::error(
                "The initialize function of node type '" + type->name + "' threw: " + e.what());
            status = MStatus::kFailure;
        } catch (...) {
            output::error(
                "The initialize function of node type '" + type->name + "' threw an exception.");
            status = MStatus::kFailure;
        }
        m_initializing = previous;
    }
    // One check covers a failing initialize, failing stored attributes and both kinds of
    // exception. The type is not in m_types yet, so returning drops it.
    if (!status) {
        output::error("The initialize function of node type '" + type->name
            + "' failed; the type is not registered.");
        return status;
    }
    std::string error;
    // Last step that can refuse the type, so the list holds finished types only. Moving the
    // unique_ptr leaves the NodeType at its address, and pointers already taken to it stay valid.
    if (!type->finish(&error)) {
        output::error("Node type '" + type->name + "': " + error + "; the type is not registered.");
        return MStatus::kFailure;
    }
    m_types.push_back(std::move(type));
    return MStatus::kSuccess;
}

MStatus NodeTypeRegistry::registerBuiltin(const BuiltinType& builtin)
{
    auto type = std::make_unique<NodeType>();
    type->name = builtin.name;
    type->id = builtin.id;
    type->apiType = builtin.apiType;
    type->alsoHasFn = builtin.alsoHasFn;
    type->kind = builtin.kind;
    type->isDag = builtin.isDag;
    type->isShape = builtin.isShape;
    type->isAbstract = builtin.isAbstract;
    type->creator = builtin.creator;
    type->initialize = builtin.initialize;
    std::string parent = builtin.parentType;
    // dependNode is the root. Without the name test it would ask for itself as parent and be
    // refused as unknown.
    if (parent.empty() && builtin.name != "dependNode")
        parent = "dependNode";
    return registerType(std::move(type), parent);
}

MStatus NodeTypeRegistry::registerPluginNode(const MString& typeName, const MTypeId& id,
    MCreatorFunction creator, MInitializeFunction initialize, MPxNode::Type kind,
    const std::string& pluginName, MCreatorFunction uiCreator)
{
    // A creator is required here, while a built-in type may leave it null.
    if (!creator) {
        output::error("Node type '" + typeName.str() + "' has no creator function.");
        return MStatus::kInvalidParameter;
    }
    auto type = std::make_unique<NodeType>();
    type->name = typeName.str();
    type->id = id;
    type->apiType = pluginApiType(kind);
    type->kind = kind;
    type->pluginName = pluginName;
    type->creator = creator;
    type->uiCreator = uiCreator;
    type->initialize = initialize;
    std::string parent = "dependNode";
    // A kind's base counts only if that type is registered by now. With the entry kLocatorNode →
    // "locator" but no such type in the list, the parent stays "dependNode".
    for (const auto& [k, base] : m_kindBases)
        if (k == kind && find(base))
            parent = base;
    // A missing parent is not reported here; registerType looks it up again and gives the error.
    if (const NodeType* base = find(parent)) {
        type->isDag = base->isDag;
        type->isShape = base->isShape;
    }
    return registerType(std::move(type), parent);
}

MStatus NodeTypeRegistry::deregisterNode(const MTypeId& id, const std::string& pluginName)
{
    auto it = std::find_if(
        m_types.begin(), m_types.end(), [&](const auto& type) { return type->id == id; });
    if (it == m_types.end()) {
        output::error("No node type with id " + std::to_string(id.id()) + " is registered.");
        return MStatus::kInvalidParameter;
    }
    NodeType& type = **it;
    // This also keeps a plug-in from removing a built-in type, whose pluginName is empty.
    if (type.pluginName != pluginName) {
        output::error(
            "Node type " + describe(type) + " was not registered by '" + pluginName + "'.");
        return MStatus::kInvalidParameter;
    }
    // The body returns at once, so the error names the first derived type in registration order.
    // Looking at direct children is enough: a type in between could not have left while others
    // derived from it.
    for (const NodeType* other : [&] {
             std::vector<const NodeType*> derived;
             for (const auto& t : m_types)
                 if (t.get() != &type && t->parent == &type)
                     derived.push_back(t.get());
             return derived;
         }()) {
        output::error("Cannot deregister node type " + describe(type) + ": the type '" + other->name
            + "' derives from it.");
        return MStatus::kFailure;
    }
    // Only nodes now in the scene block the removal. Deleted nodes held by a record are not listed
    // here, which is why the type is retired below and not destroyed.
    for (const MObject& object : Scene::instance().nodes()) {
        const Node* node = Node::from(object);
        if (node && &node->type() == &type) {
            output::error("Cannot deregister node type " + describe(type)
                + " while nodes of that type exist ('" + node->name() + "').");
            return MStatus::kFailure;
        }
    }
    // Handles to deleted nodes may still point at the type: keep it, out of the lookup.
    static std::vector<std::unique_ptr<NodeType>> s_retired;
    // The move leaves a null entry in m_types that the lookups would dereference, so the erase has
    // to follow directly. Afterwards the name and the id are free for a new registration.
    s_retired.push_back(std::move(*it));
    m_types.erase(it);
    return MStatus::kSuccess;
}

const NodeType* NodeTypeRegistry::find(const std::string& typeName) const
{
    for (const auto& type : m_types)
        if (type->name == typeName)
            return type.get();
    return nullptr;
}

const NodeType* NodeTypeRegistry::find(const MTypeId& id) const
{
    for (const auto& type : m_types)
        if (type->id == id)
            return type.get();
    return nullptr;
}

std::vector<std::string> NodeTypeRegistry::typesOfPlugin(const std::string& pluginName) const
{
    std::vector<std::string> names;
    // Built-in types have an empty pluginName, so an empty argument would otherwise match them.
    if (pluginName.empty())
        return names;
    for (const auto& type : m_types)
        if (type->pluginName == pluginName)
            names.push_back(type->name);
    return names;
}

std::vector<std::string> NodeTypeRegistry::typeNames() const
{
    std::vector<std::string> names;
    for (const auto& type : m_types)
        names.push_back(type->name);
    return names;
}

// One entry is kept per kind, and a later call replaces its name. Types already registered keep
// the base they got, since the table is read only while a plug-in type registers.
void NodeTypeRegistry::setKindBase(MPxNode::Type kind, const std::string& typeName)
{
    for (auto& entry : m_kindBases) {
        if (entry.first == kind) {
            entry.second = typeName;
            return;
        }
    }
    m_kindBases.emplace_back(kind, typeName);
}

} // namespace vnhost
