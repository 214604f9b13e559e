// Registration of the deformer base types and the deformer command.
#include "dg/nodeTypeRegistry.h"
#include "geometry/deformerAlgo.h"
#include "scene/session.h"

#include <maya/MFn.h>

namespace vnhost {

namespace geometry {
void registerDeformerCommand();
} // namespace geometry

namespace {

// Host type ids, four-character codes of our own.
constexpr unsigned int kGeometryFilterId = 0x4746494C; // GFIL
constexpr unsigned int kWeightGeometryFilterId = 0x5747464C; // WGFL

} // namespace

void registerDeformerNodeTypes()
{
    using Builtin = NodeTypeRegistry::BuiltinType;
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();

    Builtin filter;
    filter.name = "geometryFilter";
    filter.id = MTypeId(kGeometryFilterId);
    filter.apiType = MFn::kGeometryFilt;
    filter.kind = MPxNode::kGeometryFilter;
    filter.isAbstract = true;
    filter.initialize = geometry::initializeGeometryFilter;
    registry.registerBuiltin(filter);

    Builtin weighted;
    weighted.name = "weightGeometryFilter";
    weighted.id = MTypeId(kWeightGeometryFilterId);
    weighted.apiType = MFn::kWeightGeometryFilt;
    weighted.alsoHasFn = {MFn::kGeometryFilt};
    weighted.kind = MPxNode::kDeformerNode;
    weighted.isAbstract = true;
    weighted.parentType = "geometryFilter";
    weighted.initialize = geometry::initializeWeightGeometryFilter;
    registry.registerBuiltin(weighted);

    // Plug-in deformers start from these types' attributes.
    registry.setKindBase(MPxNode::kGeometryFilter, "geometryFilter");
    registry.setKindBase(MPxNode::kDeformerNode, "weightGeometryFilter");
    registry.setKindBase(MPxNode::kSkinCluster, "weightGeometryFilter");
}

void registerDeformerCommands()
{
    geometry::registerDeformerCommand();
}

} // namespace vnhost
