// Registration of the geometry node types and commands.
#include "dag/dagBounds.h"
#include "dg/nodeTypeRegistry.h"
#include "geometry/componentSelection.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/objectSetNode.h"
#include "geometry/polyCommands.h"
#include "geometry/polyCreatorNode.h"
#include "geometry/polyHistoryNode.h"
#include "geometry/surfaceComponentEdit.h"
#include "geometry/surfaceShapeAccess.h"
#include "scene/session.h"

#include <maya/MFn.h>
#include <maya/MPxSurfaceShape.h>

namespace vnhost {

namespace {

// Host type ids, four-character codes of our own.
constexpr unsigned int kMeshId = 0x4D455348; // MESH

} // namespace

// Registers the node types and supplies two shape-bounds callbacks, one for the mesh type
// registered here and one for shapes backed by an MPxSurfaceShape. Each callback returns false for
// a shape of the other kind and leaves the box alone.
void registerGeometryNodeTypes()
{
    NodeTypeRegistry::BuiltinType mesh;
    mesh.name = "mesh";
    mesh.id = MTypeId(kMeshId);
    mesh.apiType = MFn::kMesh;
    // Makes hasFn answer for shapes and DAG nodes in general as well as for kMesh, the node's own
    // API type.
    mesh.alsoHasFn = {MFn::kShape, MFn::kDagNode};
    mesh.isDag = true;
    mesh.isShape = true;
    mesh.parentType = "shape";
    mesh.creator = geometry::MeshNode::creator;
    mesh.initialize = geometry::MeshNode::initialize;
    NodeTypeRegistry::instance().registerBuiltin(mesh);
    geometry::registerSetNodeType();
    geometry::PolyCreatorNode::registerTypes();
    geometry::PolyHistoryNode::registerTypes();
    dag::addShapeBounds([](const MObject& shape, MBoundingBox& box) {
        if (!shape.hasFn(MFn::kMesh))
            return false;
        // Receives the data object the mesh pointer comes from, so it is declared here to live as
        // long as the pointer is used.
        MObject holder;
        const geometry::MeshData* mesh = geometry::MeshNode::outputOf(shape, holder);
        if (mesh && mesh->numVertices() > 0)
            box = mesh->boundingBox();
        // A mesh with no output or no points still counts as handled; the box then keeps whatever
        // the caller put in it.
        return true;
    });
    dag::addShapeBounds([](const MObject& shape, MBoundingBox& box) {
        MPxSurfaceShape* surface = MPxSurfaceShapeAccess::shapeOf(shape);
        if (!surface)
            return false;
        // An unbounded shape is handled too, but its box is left as passed in.
        if (surface->isBounded())
            box = surface->boundingBox();
        return true;
    });
    geometry::registerSurfaceShapeType();
}

void registerGeometryCommands()
{
    geometry::registerPolyCommands();
    geometry::installComponentSelection();
    geometry::installShapeComponentEditing();
    geometry::registerSetsCommand();
}

} // namespace vnhost
