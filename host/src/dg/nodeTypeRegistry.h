// The registry of node types: host built-ins and plug-in types.
#pragma once

#include "dg/nodeType.h"

#include <maya/MFn.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <memory>
#include <string>
#include <vector>

namespace vnhost {

/// Owns every node type. Registration runs the type's initialize function, during which
/// MPxNode::addAttribute / attributeAffects / inheritAttributesFrom apply to that type; a
/// failing initialize leaves nothing of the type registered. A duplicate name or id is refused
/// with an error line naming the clash. Main thread only.
class NodeTypeRegistry {
public:
    static NodeTypeRegistry& instance();

    struct BuiltinType {
        std::string name;
        MTypeId id;
        MFn::Type apiType = MFn::kDependencyNode;
        std::vector<MFn::Type> alsoHasFn;
        MPxNode::Type kind = MPxNode::kDependNode;
        bool isDag = false;
        bool isShape = false;
        bool isAbstract = false;
        /// The type attributes are inherited from ("dependNode" when empty, except for
        /// "dependNode" itself).
        std::string parentType;
        /// Makes the node's MPxNode; null for a type whose nodes need no object of their own
        /// (a plain MPxNode is made).
        MCreatorFunction creator = nullptr;
        /// Adds the type's own attributes through MPxNode::addAttribute (may be null).
        MInitializeFunction initialize = nullptr;
    };

    MStatus registerBuiltin(const BuiltinType& type);
    /// Plug-in types inherit "dependNode" (and the DAG layer's base types for locators, shapes,
    /// deformers and transforms, when those are registered). apiType follows the kind:
    /// kPluginDependNode, kPluginLocatorNode, kPluginDeformerNode, kPluginShape,
    /// kPluginTransformNode, kPluginManipContainer; all answer hasFn(kDependencyNode).
    MStatus registerPluginNode(const MString& typeName, const MTypeId& id, MCreatorFunction creator,
        MInitializeFunction initialize, MPxNode::Type kind, const std::string& pluginName,
        MCreatorFunction uiCreator = nullptr);
    /// Removes a type of that plug-in; refuses (error naming it) a type still used by nodes in
    /// the scene, an unknown id, or a type of another plug-in.
    MStatus deregisterNode(const MTypeId& id, const std::string& pluginName);

    const NodeType* find(const std::string& typeName) const;
    const NodeType* find(const MTypeId& id) const;
    std::vector<std::string> typesOfPlugin(const std::string& pluginName) const;
    /// Every registered type name, in registration order.
    std::vector<std::string> typeNames() const;

    /// The type whose initialize is running, or null (MPxNode's static calls use it).
    NodeType* initializing() const { return m_initializing; }

    /// The base type a plug-in type of that kind inherits: "dependNode", or the DAG layer's
    /// type registered for the kind (it calls setKindBase, e.g. kLocatorNode → "locator").
    void setKindBase(MPxNode::Type kind, const std::string& typeName);

private:
    MStatus registerType(std::unique_ptr<NodeType> type, const std::string& parentType);

    std::vector<std::unique_ptr<NodeType>> m_types;
    std::vector<std::pair<MPxNode::Type, std::string>> m_kindBases;
    NodeType* m_initializing = nullptr;
};

} // namespace vnhost
