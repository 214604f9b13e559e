// MItGeometry: iteration over the points of a mesh shape or of the mesh in a data handle.
#include "base/output.h"
#include "geometry/component.h"
#include "geometry/deformerAlgo.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MDagPath.h>
#include <maya/MDataHandle.h>
#include <maya/MItGeometry.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>

#include <vector>

namespace vnhost::geometry {

/// The state behind one MItGeometry.
class GeometryIteration {
public:
    /// The geometry iterated: a data object (a copy of the shape's output over a path).
    MObject holder;
    // Points into the data kept by `holder`, so `holder` has to be assigned first and must live as
    // long as this pointer is used.
    MeshData* mesh = nullptr;
    // Starts true, so nothing can be written until overPath() or overHandle() has decided
    // otherwise.
    bool readOnly = true;
    /// Set over a DAG path: writes go to this shape.
    MObject shape;
    // Both matrices stay identity when a handle is iterated outside a deformer, and world space
    // then equals object space.
    MMatrix toWorld;
    MMatrix toObject;
    /// Whether every point is iterated, in order: then `indices` stays empty (position p is
    /// vertex p), which spares building and reading an index per point of a large mesh.
    bool everyPoint = false;
    // Used only together with `everyPoint`; with chosen points the size of `indices` is the count.
    int pointCount = 0;
    /// The iterated points, in order, with their weights (empty: all weights are 1).
    std::vector<int> indices;
    // Runs parallel to `indices`, so it is read by position and not by vertex number.
    std::vector<float> weights;
    // Counts through the iterated points: with `indices` {4, 9}, position 1 is vertex 9. A value
    // equal to count() is the end state.
    int position = 0;
    // One normal per mesh vertex, filled on the first request for a normal. Mutable because that
    // request comes through a const method.
    mutable std::vector<MVector> normals;
    mutable bool normalsReady = false;

    int count() const { return everyPoint ? pointCount : static_cast<int>(indices.size()); }
    bool inRange() const { return position >= 0 && position < count(); }
    int vertexAt(size_t p) const { return everyPoint ? static_cast<int>(p) : indices[p]; }
    int vertex() const { return vertexAt(static_cast<size_t>(position)); }
    /// Whether the iterated points are exactly the mesh's points in order, so whole-array
    /// reads and writes can work on the point buffer directly.
    bool coversMesh() const { return everyPoint && pointCount == mesh->numVertices(); }

    // Needs `mesh` to be set. No component, or a complete one, selects every vertex; otherwise the
    // component's elements are taken in their own order. A component without elements leaves
    // nothing to iterate.
    void choosePoints(const MObject& component)
    {
        const int total = mesh ? mesh->numVertices() : 0;
        const Component* chosen = Component::from(component);
        if (!chosen || chosen->isComplete()) {
            everyPoint = true;
            pointCount = total;
            return;
        }
        const int listed = chosen->elementCount();
        indices.reserve(static_cast<size_t>(listed));
        for (int p = 0; p < listed; ++p) {
            const int index = chosen->element(p);
            // Elements the mesh does not have are dropped: {2, 9, 5} on a mesh of 8 vertices gives
            // `indices` {2, 5}.
            if (index < 0 || index >= total)
                continue;
            indices.push_back(index);
            // Added only for an element that was kept, so that weights[p] still belongs to
            // indices[p] after others were dropped.
            if (chosen->hasWeights())
                weights.push_back(chosen->weight(p));
        }
    }

    // Adds each face's unnormalised normal to its corner vertices and normalises the sums at the
    // end, so a large face turns a shared vertex's normal more than a small one.
    void computeNormals() const
    {
        const std::vector<MPoint>& points = mesh->points();
        normals.assign(points.size(), MVector(0, 0, 0));
        const std::vector<int>& counts = mesh->faceCounts();
        const std::vector<int>& connects = mesh->faceConnects();
        // Offset of the current face's first corner in the flat connection list: face counts {4,
        // 3} give offsets 0 and 4.
        size_t start = 0;
        for (int faceCount : counts) {
            // Newell's method: the face's normal scaled by twice its area.
            MVector faceNormal(0, 0, 0);
            const size_t n = static_cast<size_t>(faceCount);
            for (size_t k = 0; k < n; ++k) {
                const MPoint& a = points[static_cast<size_t>(connects[start + k])];
                // The modulo closes the outline: in a quad the edge from corner 3 runs back to
                // corner 0.
                const MPoint& b = points[static_cast<size_t>(connects[start + (k + 1) % n])];
                // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane, the four z terms
                // are 0, 0, 2 and 0 and the x and y sums are 0. The result is (0, 0, 2), twice the
                // area of 1.
                faceNormal.x += (a.y - b.y) * (a.z + b.z);
                faceNormal.y += (a.z - b.z) * (a.x + b.x);
                faceNormal.z += (a.x - b.x) * (a.y + b.y);
            }
            for (size_t k = 0; k < n; ++k)
                normals[static_cast<size_t>(connects[start + k])] += faceNormal;
            start += n;
        }
        // A vertex without faces, or one whose face normals cancel out, keeps the zero vector
        // instead of being divided by a zero length.
        for (MVector& normal : normals)
            if (normal.length() > 0)
                normal.normalize();
        normalsReady = true;
    }

    /// Moves point `index` to `point` (object space) where the geometry's edits are kept.
    MStatus write(int index, const MPoint& point)
    {
        if (readOnly) {
            output::error("MItGeometry: the geometry is read-only; the point was not set.");
            return MStatus::kFailure;
        }
        std::vector<MPoint>& points = mesh->editPoints();
        // Taken by value before the next line overwrites the point, since the tweak is computed
        // from the difference.
        const MPoint previous = points[static_cast<size_t>(index)];
        // The iterated mesh is updated as well as the shape, so position() returns the new point
        // straight away.
        points[static_cast<size_t>(index)] = point;
        if (shape.isNull())
            return MStatus::kSuccess;
        // A shape keeps edits made from outside as point tweaks on top of its input.
        MPlug tweak
            = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(static_cast<unsigned>(index));
        // Only the movement is added to the tweak already stored: with a y tweak of 1, moving the
        // point from y = 3 to y = 5 makes the tweak 3.
        const MVector delta = point - previous;
        for (unsigned int axis = 0; axis < 3; ++axis) {
            MPlug component = tweak.child(axis);
            const MStatus status = component.setValue(component.asDouble() + delta[axis]);
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }

    /// Replaces all iterated points at once. A shape without an input takes them into its own
    /// geometry in one write; otherwise they become tweaks.
    MStatus writeAll(const std::vector<MPoint>& objectPoints)
    {
        if (readOnly) {
            output::error("MItGeometry: the geometry is read-only; the points were not set.");
            return MStatus::kFailure;
        }
        // With a connected input this branch is skipped, and the points go through write() as
        // tweaks on top of that input.
        if (!shape.isNull() && !MPlug(shape, MeshNode::inMesh).isConnected()) {
            MPlug stored(shape, MeshNode::cachedInMesh);
            // The clone is edited and then set back through the plug as one value, so the data
            // held by the plug is not changed behind its back.
            MObject storedData = Data::cloneObject(stored.asMObject());
            MeshData* storedMesh = MeshData::from(storedData);
            // The same vertex number must mean the same point in both meshes. If the counts
            // differ, or there is no stored mesh, the loop at the end is used.
            if (storedMesh && storedMesh->numVertices() == mesh->numVertices()) {
                std::vector<MPoint>& storedPoints = storedMesh->editPoints();
                std::vector<MPoint>& points = mesh->editPoints();
                const size_t n = static_cast<size_t>(count());
                for (size_t p = 0; p < n; ++p) {
                    const size_t v = static_cast<size_t>(vertexAt(p));
                    // The stored point may differ from the iterated one, so it gets the movement
                    // and not the new position: stored y = 1, iterated y = 3 and wanted y = 5
                    // store 3. The iterated point may be overwritten only after this, because the
                    // movement is measured from its old value.
                    storedPoints[v] += objectPoints[p] - points[v];
                    points[v] = objectPoints[p];
                }
                return stored.setValue(storedData);
            }
        }
        // Each point here costs three plug writes on a shape. The first failure ends the loop, and
        // points written before it keep their new values.
        const size_t n = static_cast<size_t>(count());
        for (size_t p = 0; p < n; ++p) {
            const MStatus status = write(vertexAt(p), objectPoints[p]);
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }
};

namespace {

// Accepts a null pointer, so the methods below can pass on their optional status argument
// untested.
bool setStatus(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
    return code == MStatus::kSuccess;
}

// Builds an iteration over a copy of the shape's output mesh. Reads come from that copy, and
// writes go to the copy and to the shape.
std::unique_ptr<GeometryIteration> overPath(
    const MDagPath& given, const MObject& component, MStatus* status)
{
    MDagPath path(given);
    if (path.isValid() && !path.hasFn(MFn::kMesh))
        path.extendToShape();
    // Tested again after the extension, because extending may fail or end at a shape that is not a
    // mesh.
    if (!path.isValid() || !path.hasFn(MFn::kMesh)) {
        output::error("MItGeometry: '" + given.partialPathName().str()
            + "' is not a mesh or a transform of one.");
        setStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    auto it = std::make_unique<GeometryIteration>();
    it->shape = path.node();
    MObject output;
    if (!MeshNode::outputOf(it->shape, output)) {
        setStatus(status, MStatus::kFailure);
        return nullptr;
    }
    // write() and writeAll() change this mesh in place, so it has to be a clone and not the
    // shape's own output.
    it->holder = Data::cloneObject(output);
    it->mesh = MeshData::from(it->holder);
    it->readOnly = false;
    it->toWorld = path.inclusiveMatrix();
    it->toObject = path.inclusiveMatrixInverse();
    // Comes after `mesh` is set, since choosePoints() takes the vertex total from it and would
    // find 0 without it.
    it->choosePoints(component);
    setStatus(status, MStatus::kSuccess);
    return it;
}

// Works on the mesh in the handle itself and not on a clone, so edits land directly in the data
// the caller passed. `shape` stays null, which sends the write methods down the path without
// tweaks.
std::unique_ptr<GeometryIteration> overHandle(
    MDataHandle& handle, const MObject* component, bool readOnly, MStatus* status)
{
    MObject data = handle.asMesh();
    MeshData* mesh = MeshData::from(data);
    if (!mesh) {
        output::error("MItGeometry: the data handle holds no mesh.");
        setStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    auto it = std::make_unique<GeometryIteration>();
    it->holder = data;
    it->mesh = mesh;
    it->readOnly = readOnly;
    const DeformContext* deform = currentDeform(mesh);
    if (deform) {
        it->toWorld = deform->worldMatrix;
        it->toObject = deform->worldMatrix.inverse();
    }
    // A null pointer means the caller named no component, so the running deformer's component
    // applies, if there is a deformer. A pointer to a null object is an explicit request for every
    // point and overrides the deformer's choice.
    it->choosePoints(component ? *component : (deform ? deform->component : MObject()));
    setStatus(status, MStatus::kSuccess);
    return it;
}

} // namespace

} // namespace vnhost::geometry

using vnhost::geometry::GeometryIteration;

MItGeometry::MItGeometry(const MDagPath& dagPath, MStatus* ReturnStatus)
    : m_impl(vnhost::geometry::overPath(dagPath, MObject(), ReturnStatus))
{
}

MItGeometry::MItGeometry(const MDagPath& dagPath, MObject& component, MStatus* ReturnStatus)
    : m_impl(vnhost::geometry::overPath(dagPath, component, ReturnStatus))
{
}

MItGeometry::MItGeometry(MObject& dagObject, MStatus* ReturnStatus)
{
    // An instanced object has several paths; world space then follows the one that getAPathTo()
    // returns.
    MDagPath path;
    if (!MDagPath::getAPathTo(dagObject, path)) {
        vnhost::output::error("MItGeometry: the object is not a DAG node.");
        vnhost::geometry::setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    m_impl = vnhost::geometry::overPath(path, MObject(), ReturnStatus);
}

// The unnamed number is ignored. Inside a deformer only the points of its component are visited,
// because no component is passed on.
MItGeometry::MItGeometry(
    MDataHandle& dataHandle, unsigned int, bool readOnly, MStatus* ReturnStatus)
    : m_impl(vnhost::geometry::overHandle(dataHandle, nullptr, readOnly, ReturnStatus))
{
}

MItGeometry::MItGeometry(MDataHandle& dataHandle, bool readOnly, MStatus* ReturnStatus)
{
    // Passed by address to ask for every point even inside a deformer, unlike the null pointer in
    // the constructor above.
    static const MObject kEveryPoint;
    m_impl = vnhost::geometry::overHandle(dataHandle, &kEveryPoint, readOnly, ReturnStatus);
}

MItGeometry::MItGeometry(
    MDataHandle& dataHandle, MObject& component, bool readOnly, MStatus* ReturnStatus)
    : m_impl(vnhost::geometry::overHandle(dataHandle, &component, readOnly, ReturnStatus))
{
}

MItGeometry::~MItGeometry() = default;

namespace {

using vnhost::geometry::setStatus;

/// The iteration when it is positioned on a point; otherwise sets the failure.
const GeometryIteration* atPoint(const GeometryIteration* it, MStatus* status)
{
    // Covers an iterator whose construction failed as well as one that has moved past its last
    // point.
    if (!it || !it->inRange()) {
        setStatus(status, MStatus::kFailure);
        return nullptr;
    }
    setStatus(status, MStatus::kSuccess);
    return it;
}

} // namespace

bool MItGeometry::isDone(MStatus* ReturnStatus) const
{
    if (!m_impl) {
        setStatus(ReturnStatus, MStatus::kFailure);
        // Answering true lets a loop on isDone() end at once when construction failed.
        return true;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_impl->position >= m_impl->count();
}

MStatus MItGeometry::next()
{
    // The step onto the end position is still allowed: with 3 points, three calls succeed and the
    // fourth fails.
    if (!m_impl || m_impl->position >= m_impl->count())
        return MStatus::kFailure;
    ++m_impl->position;
    return MStatus::kSuccess;
}

MStatus MItGeometry::reset()
{
    if (!m_impl)
        return MStatus::kFailure;
    // Only the position goes back; the chosen points and the edits made so far stay.
    m_impl->position = 0;
    return MStatus::kSuccess;
}

int MItGeometry::count(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, m_impl ? MStatus::kSuccess : MStatus::kFailure);
    return m_impl ? m_impl->count() : 0;
}

int MItGeometry::exactCount(MStatus* ReturnStatus)
{
    // The points are chosen at construction, so count() is already exact.
    return count(ReturnStatus);
}

// Gives the vertex number in the mesh, while positionIndex() gives the place in the iteration:
// with `indices` {4, 9}, the second point has index 9 and position 1.
int MItGeometry::index(MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    return it ? it->vertex() : -1;
}

int MItGeometry::positionIndex(MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    return it ? it->position : -1;
}

MPoint MItGeometry::position(MSpace::Space space, MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    if (!it)
        return MPoint();
    const MPoint& point = it->mesh->points()[static_cast<size_t>(it->vertex())];
    // Any space other than kWorld is answered in object space.
    return space == MSpace::kWorld ? point * it->toWorld : point;
}

MStatus MItGeometry::setPosition(const MPoint& point, MSpace::Space space)
{
    MStatus status;
    if (!atPoint(m_impl.get(), &status))
        return status;
    // write() takes object space, so a world-space point goes through the inverse matrix first. A
    // read-only geometry is refused there.
    return m_impl->write(
        m_impl->vertex(), space == MSpace::kWorld ? point * m_impl->toObject : point);
}

MVector MItGeometry::normal(MSpace::Space space, MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    if (!it)
        return MVector();
    if (!it->normalsReady)
        it->computeNormals();
    MVector normal = it->normals[static_cast<size_t>(it->vertex())];
    // `toObject` is already the inverse, so only the transpose is left to do. With x scaled by 2,
    // a normal along (1, 1, 0) turns towards (0.5, 1, 0) and needs normalising again. A zero
    // normal is returned as it is.
    if (space == MSpace::kWorld && normal.length() > 0) {
        // Normals follow the inverse transpose, so they stay perpendicular under shear and
        // uneven scale.
        normal = normal * it->toObject.transpose();
        normal.normalize();
    }
    return normal;
}

MWeight MItGeometry::weight(MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    if (!it || it->weights.empty())
        return MWeight();
    // Looked up by position and not by vertex, because the weights run parallel to the chosen
    // points.
    return MWeight(it->weights[static_cast<size_t>(it->position)]);
}

MObject MItGeometry::currentItem(MStatus* ReturnStatus) const
{
    const GeometryIteration* it = atPoint(m_impl.get(), ReturnStatus);
    if (!it)
        return MObject();
    // A new component holding this one vertex is made for each call, so it does not follow the
    // iterator when it moves on.
    MObject item = vnhost::geometry::Component::create(MFn::kMeshVertComponent);
    vnhost::geometry::Component::from(item)->addElement(it->vertex());
    return item;
}

MObject MItGeometry::component(MStatus* ReturnStatus) const
{
    return currentItem(ReturnStatus);
}

MStatus MItGeometry::allPositions(MPointArray& points, MSpace::Space space) const
{
    if (!m_impl)
        return MStatus::kFailure;
    const std::vector<MPoint>& source = m_impl->mesh->points();
    std::vector<MPoint>& target = points.items();
    // World space needs a multiplication for each point, so only object space can be copied as one
    // block.
    if (space != MSpace::kWorld && m_impl->coversMesh()) {
        target.resize(source.size());
        vnhost::geometry::copyPoints(source.data(), source.size(), target.data());
        return MStatus::kSuccess;
    }
    const size_t n = static_cast<size_t>(m_impl->count());
    // One entry per iterated point: entry p belongs to position p, which is vertex p only when
    // every point is iterated.
    target.resize(n);
    const bool world = space == MSpace::kWorld;
    for (size_t p = 0; p < n; ++p) {
        const MPoint& point = source[static_cast<size_t>(m_impl->vertexAt(p))];
        target[p] = world ? point * m_impl->toWorld : point;
    }
    return MStatus::kSuccess;
}

MStatus MItGeometry::setAllPositions(const MPointArray& points, MSpace::Space space)
{
    if (!m_impl)
        return MStatus::kFailure;
    const size_t n = static_cast<size_t>(m_impl->count());
    // Refused before anything is written, since the loops below read one given point for each
    // iterated one.
    if (points.length() != n) {
        vnhost::output::error("MItGeometry::setAllPositions: " + std::to_string(points.length())
            + " points given for " + std::to_string(n) + " iterated.");
        return MStatus::kInvalidParameter;
    }
    const bool world = space == MSpace::kWorld;
    const std::vector<MPoint>& given = points.items();
    // Read-only data also skips this block and reaches writeAll(), which prints the error and
    // returns the failure.
    if (m_impl->shape.isNull() && !m_impl->readOnly) {
        vnhost::geometry::MeshData& mesh = *m_impl->mesh;
        if (m_impl->coversMesh()) {
            // Inside a deformer, over every point: the given points become the mesh's buffer
            // in one pass; the buffer it still shares with its input is not copied first.
            mesh.assignPoints(given.data(), n);
            // The world points were copied in unchanged, so they are turned into object space in
            // place.
            if (world)
                for (MPoint& point : mesh.editPoints())
                    point = point * m_impl->toObject;
            return MStatus::kSuccess;
        }
        // Inside a deformer, over some points: straight into the mesh's own buffer.
        std::vector<MPoint>& target = mesh.editPoints();
        for (size_t p = 0; p < n; ++p)
            target[static_cast<size_t>(m_impl->vertexAt(p))]
                = world ? given[p] * m_impl->toObject : given[p];
        return MStatus::kSuccess;
    }
    // writeAll() expects object-space points in iteration order, so they are converted into an
    // array of their own and the caller's array stays as it was.
    std::vector<MPoint> objectPoints(n);
    for (size_t p = 0; p < n; ++p)
        objectPoints[p] = world ? given[p] * m_impl->toObject : given[p];
    return m_impl->writeAll(objectPoints);
}
