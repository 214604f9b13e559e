// The rendering and shading nodes every scene has (renderPartition, initialShadingGroup,
// lambert1, defaultRenderGlobals, ...): scene files reach them with `select -ne :NAME` and set
// their values, so they exist here as default nodes that store what files set on them.
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "geometry/objectSetNode.h"
#include "scene/session.h"

#include <string>

namespace vnhost {

namespace {

/// The plain types of the default nodes (their stored attributes come from the built-in table).
const char* const kPlainTypes[] = {"partition", "renderGlobals", "resolution", "renderQuality",
    "defaultShaderList", "defaultTextureList", "defaultLightList", "defaultRenderUtilityList",
    "postProcessList", "renderGlobalsList", "renderingList", "lightList",
    "hardwareRenderingGlobals", "hwRenderGlobals", "colorManagementGlobals", "ikSystem", "lambert",
    "standardSurface", "lightLinker", "materialInfo", "particleCloud"};

struct DefaultNode {
    const char* name;
    const char* type;
};

const DefaultNode kDefaultNodes[] = {
    {"renderPartition", "partition"},
    {"renderGlobalsList1", "renderGlobalsList"},
    {"defaultLightList1", "defaultLightList"},
    {"defaultShaderList1", "defaultShaderList"},
    {"postProcessList1", "postProcessList"},
    {"defaultRenderUtilityList1", "defaultRenderUtilityList"},
    {"defaultRenderingList1", "renderingList"},
    {"lightList1", "lightList"},
    {"defaultTextureList1", "defaultTextureList"},
    {"lambert1", "lambert"},
    {"standardSurface1", "standardSurface"},
    {"particleCloud1", "particleCloud"},
    {"initialShadingGroup", "shadingEngine"},
    {"initialParticleSE", "shadingEngine"},
    {"initialMaterialInfo", "materialInfo"},
    {"defaultRenderGlobals", "renderGlobals"},
    {"defaultRenderQuality", "renderQuality"},
    {"defaultResolution", "resolution"},
    {"defaultLightSet", "objectSet"},
    {"defaultObjectSet", "objectSet"},
    {"hardwareRenderGlobals", "hwRenderGlobals"},
    {"defaultHardwareRenderGlobals", "hwRenderGlobals"},
    {"hardwareRenderingGlobals", "hardwareRenderingGlobals"},
    {"defaultColorMgtGlobals", "colorManagementGlobals"},
    {"ikSystem", "ikSystem"},
    {"lightLinker1", "lightLinker"},
};

/// Type ids of this host's own numbering ('SD' and a count).
constexpr unsigned int kFirstDefaultTypeId = 0x53440000;

} // namespace

void registerSceneDefaultNodeTypes()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find("shadingEngine"))
        return;
    unsigned int id = kFirstDefaultTypeId;
    for (const char* name : kPlainTypes) {
        NodeTypeRegistry::BuiltinType type;
        type.name = name;
        type.id = MTypeId(id++);
        registry.registerBuiltin(type);
    }
    // A shading group is a set of the shapes (or faces) it shades.
    NodeTypeRegistry::BuiltinType shadingEngine;
    shadingEngine.name = "shadingEngine";
    shadingEngine.id = MTypeId(id++);
    shadingEngine.apiType = MFn::kSet;
    shadingEngine.parentType = "objectSet";
    shadingEngine.creator = geometry::ObjectSetNode::creator;
    registry.registerBuiltin(shadingEngine);
}

void createSceneDefaultNodes()
{
    for (const DefaultNode& wanted : kDefaultNodes) {
        if (!NodeTypeRegistry::instance().find(wanted.type))
            continue;
        MStatus status;
        const MObject node
            = Scene::instance().createNode(wanted.type, wanted.name, MObject(), &status);
        // Their values start at the attributes' defaults, so a save writes only what changed.
        if (Node* made = Node::from(node))
            made->isDefaultNode = true;
    }
}

} // namespace vnhost
