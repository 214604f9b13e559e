// MFnMesh over mesh shapes and mesh data.
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "dg/scene.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <vector>

using vnhost::geometry::MeshData;
using vnhost::geometry::MeshNode;

namespace {

void setStatus(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

/// The mesh the set reads: the data object itself, or the shape's evaluated outMesh (kept
/// alive by `holder`).
const MeshData* readable(const MObject& object, MObject& holder)
{
    if (MeshData* data = MeshData::from(object))
        return data;
    return MeshNode::outputOf(object, holder);
}

MPoint tweakOf(const MObject& shape, unsigned int index)
{
    MPlug element = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(index);
    return MPoint(element.child(MeshNode::pntx).asDouble(),
        element.child(MeshNode::pnty).asDouble(), element.child(MeshNode::pntz).asDouble(), 0.0);
}

/// Makes the shape's output show `targets` at the vertices `indices` (see the class comment).
MStatus writeShapePoints(
    const MObject& shape, const std::vector<int>& indices, const std::vector<MPoint>& targets)
{
    const bool driven = MPlug(shape, MeshNode::inMesh).isConnected();
    MPlug sourcePlug(shape, driven ? MeshNode::inMesh : MeshNode::cachedInMesh);
    const MObject sourceObject = sourcePlug.asMObject();
    const MeshData* source = MeshData::from(sourceObject);
    if (!source)
        return MStatus::kFailure;
    if (!driven) {
        auto own = std::static_pointer_cast<MeshData>(source->clone());
        std::vector<MPoint>& points = own->editPoints();
        for (size_t i = 0; i < indices.size(); ++i) {
            const unsigned int index = static_cast<unsigned int>(indices[i]);
            const MPoint tweak = tweakOf(shape, index);
            points[index]
                = MPoint(targets[i].x - tweak.x, targets[i].y - tweak.y, targets[i].z - tweak.z);
        }
        return sourcePlug.setMObject(MObject(own));
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        const unsigned int index = static_cast<unsigned int>(indices[i]);
        const MPoint& base = source->points()[index];
        MPlug element = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(index);
        element.child(MeshNode::pntx).setDouble(targets[i].x - base.x);
        element.child(MeshNode::pnty).setDouble(targets[i].y - base.y);
        element.child(MeshNode::pntz).setDouble(targets[i].z - base.z);
    }
    return MStatus::kSuccess;
}

} // namespace

MFnMesh::MFnMesh() = default;

MFnMesh::MFnMesh(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::MFnMesh(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::MFnMesh(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::~MFnMesh() = default;

MFn::Type MFnMesh::type() const
{
    return MFn::kMesh;
}

MStatus MFnMesh::setObject(MObject& object)
{
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnMesh::setObject(const MObject& object)
{
    // Mesh data answers hasFn(kMesh) too; it simply has no DAG path.
    return MFnDagNode::setObject(object);
}

MStatus MFnMesh::setObject(const MDagPath& path)
{
    return MFnDagNode::setObject(path);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
    MStatus* ReturnStatus)
{
    if (numVertices < 0 || numPolygons < 0
        || vertexArray.length() != static_cast<unsigned int>(numVertices)
        || polygonCounts.length() != static_cast<unsigned int>(numPolygons)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    MeshData mesh;
    std::vector<MPoint> points = vertexArray.items();
    for (MPoint& point : points)
        point.w = 1.0;
    MStatus status
        = mesh.setMesh(std::move(points), polygonCounts.items(), polygonConnects.items());
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    if (MeshData* owner = MeshData::from(parentOrOwner)) {
        *owner = mesh;
        setObject(parentOrOwner);
        setStatus(ReturnStatus, MStatus::kSuccess);
        return parentOrOwner;
    }
    if (!parentOrOwner.isNull() && !parentOrOwner.hasFn(MFn::kTransform)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Without a parent the new transform and shape are named as the host names a mesh made
    // from nothing: polySurface1 and polySurfaceShape1.
    MObject made;
    if (parentOrOwner.isNull()) {
        made = vnhost::dag::createDagNode("transform", "", MObject(), &status);
        if (status)
            status = vnhost::Scene::instance().renameNode(made, "polySurface#", nullptr);
        if (status) {
            const std::string shapeName
                = vnhost::dag::shapeNameFor(MFnDependencyNode(made).name().asChar());
            vnhost::dag::createDagNode("mesh", shapeName, made, &status);
        }
    } else {
        made = vnhost::dag::createDagNode("mesh", "", parentOrOwner, &status);
    }
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    const MObject shape = made.hasFn(MFn::kMesh) ? made : vnhost::dag::childrenOf(made).front();
    MPlug(shape, MeshNode::cachedInMesh).setMObject(MObject(mesh.clone()));
    setObject(shape);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return made;
}

int MFnMesh::numVertices(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numVertices() : 0;
}

int MFnMesh::numPolygons(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numPolygons() : 0;
}

int MFnMesh::numFaceVertices(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numFaceVertices() : 0;
}

namespace {

/// The matrix from object space to `space` for the set's path; false when world space is
/// asked of mesh data.
bool spaceMatrix(const MDagPath& path, const MObject& object, MSpace::Space space, MMatrix& matrix)
{
    matrix = MMatrix::identity;
    if (space != MSpace::kWorld)
        return true;
    if (MeshData::from(object))
        return false;
    matrix = path.isValid() ? path.inclusiveMatrix() : vnhost::dag::worldMatrixOf(object);
    return true;
}

} // namespace

MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    vertexArray.items() = mesh->points();
    if (space == MSpace::kWorld)
        for (MPoint& point : vertexArray.items())
            point = point * matrix;
    return MStatus::kSuccess;
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& pos, MSpace::Space space) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexId < 0 || vertexId >= mesh->numVertices())
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    pos = mesh->points()[static_cast<size_t>(vertexId)] * matrix;
    return MStatus::kSuccess;
}

MStatus MFnMesh::setPoints(MPointArray& vertexArray, MSpace::Space space)
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexArray.length() != static_cast<unsigned int>(mesh->numVertices()))
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    std::vector<MPoint> targets = vertexArray.items();
    const MMatrix inverse = matrix.inverse();
    for (MPoint& point : targets) {
        point = point * inverse;
        point.w = 1.0;
    }
    if (MeshData* data = MeshData::from(m_object)) {
        data->editPoints() = std::move(targets);
        return MStatus::kSuccess;
    }
    std::vector<int> indices(targets.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    return writeShapePoints(m_object, indices, targets);
}

MStatus MFnMesh::setPoint(int vertexId, const MPoint& pos, MSpace::Space space)
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexId < 0 || vertexId >= mesh->numVertices())
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    MPoint target = pos * matrix.inverse();
    target.w = 1.0;
    if (MeshData* data = MeshData::from(m_object)) {
        data->editPoints()[static_cast<size_t>(vertexId)] = target;
        return MStatus::kSuccess;
    }
    return writeShapePoints(m_object, {vertexId}, {target});
}

MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    vertexCount.items() = mesh->faceCounts();
    vertexList.items() = mesh->faceConnects();
    return MStatus::kSuccess;
}
