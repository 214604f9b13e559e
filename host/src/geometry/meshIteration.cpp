// The state shared by the mesh component iterators.
#include "geometry/meshIteration.h"

#include "dag/dagAlgo.h"
#include "geometry/component.h"
#include "geometry/meshNode.h"

namespace vnhost::geometry {

// Walks the vertices, edges or faces of a mesh by position, either straight through or along a
// component's chosen elements. A reset settles which object or path is meant, then a reread
// fetches the mesh data, builds its topology and filters the chosen elements against the element
// count. A null mesh pointer means the iteration is not ready, so a failed reset leaves it that
// way. Writes use a function set on the same object or path.
MStatus MeshIteration::reset(
    const MObject& given, const MDagPath* givenPath, const MObject& component, MFn::Type asKind)
{
    mesh = nullptr;
    holder = MObject();
    topology.reset();
    kind = asKind;
    position = 0;
    hasPath = false;
    object = given;
    if (givenPath) {
        path = *givenPath;
        if (!path.hasFn(MFn::kMesh) || !path.extendToShape())
            return MStatus::kInvalidParameter;
        object = path.node();
        hasPath = true;
    } else if (!MeshData::from(given) && given.hasFn(MFn::kMesh)
        && MDagPath::getAPathTo(given, path)) {
        hasPath = true;
    }
    everything = true;
    chosenSource.clear();
    if (!component.isNull()) {
        const Component* elements = Component::from(component);
        if (!elements || elements->componentType() != kind)
            return MStatus::kInvalidParameter;
        if (!elements->isComplete()) {
            everything = false;
            chosenSource = elements->elements();
        }
    }
    reread(true);
    return mesh ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// mesh is a bare pointer, so holder keeps a shape's evaluated output referenced while it is in
// use. Without topologyToo, an existing topology and choice stay as they are, which suits writes
// that only move points.
void MeshIteration::reread(bool topologyToo)
{
    holder = MObject();
    if (MeshData* data = MeshData::from(object))
        mesh = data;
    else
        mesh = MeshNode::outputOf(object, holder);
    if (!mesh) {
        topology.reset();
        return;
    }
    if (topologyToo || !topology) {
        topology = std::make_shared<const MeshTopology>(*mesh);
        choose();
    }
}

int MeshIteration::total() const
{
    if (!topology)
        return 0;
    switch (kind) {
    case MFn::kMeshEdgeComponent: return topology->numEdges();
    case MFn::kMeshPolygonComponent: return topology->numFaces();
    default: return topology->numVertices();
    }
}

// Filters from chosenSource rather than from the last result, so dropped elements can return when
// the mesh grows: {2, 9, 5} gives {2, 5} with 8 vertices and {2, 9, 5} with 10.
void MeshIteration::choose()
{
    chosen.clear();
    const int all = total();
    for (int index : chosenSource)
        if (index >= 0 && index < all)
            chosen.push_back(index);
}

bool MeshIteration::setIndex(int index)
{
    if (!mesh || index < 0 || index >= total())
        return false;
    if (everything) {
        position = index;
        return true;
    }
    // position counts places in chosen, not mesh elements: with chosen {2, 5}, asking for 5 sets
    // it to 1, and asking for 3 leaves it alone.
    for (size_t p = 0; p < chosen.size(); ++p)
        if (chosen[p] == index) {
            position = static_cast<int>(p);
            return true;
        }
    return false;
}

bool MeshIteration::matrixFor(MSpace::Space space, MMatrix& matrix) const
{
    matrix = MMatrix::identity;
    if (space != MSpace::kWorld)
        return true;
    if (!hasPath)
        return false;
    matrix = path.inclusiveMatrix();
    return true;
}

MObject MeshIteration::currentItem() const
{
    MObject item = Component::create(kind);
    if (!isDone())
        Component::from(item)->addElement(index());
    return item;
}

MeshIteration* current(const std::unique_ptr<MeshIteration>& state, MStatus* status)
{
    // Readiness is tested first because isDone() is also true without a mesh and would report
    // kFailure instead.
    if (!state->ready()) {
        reportStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    if (state->isDone()) {
        reportStatus(status, MStatus::kFailure);
        return nullptr;
    }
    reportStatus(status, MStatus::kSuccess);
    return state.get();
}

MStatus MeshIteration::geomChanged()
{
    if (!ready())
        return MStatus::kInvalidParameter;
    const int at = position;
    reread(true);
    position = at;
    return MStatus::kSuccess;
}

MStatus MeshIteration::updateSurface() const
{
    if (!ready())
        return MStatus::kInvalidParameter;
    return writerOf(*this).updateSurface();
}

MFnMesh writerOf(const MeshIteration& it)
{
    return it.hasPath ? MFnMesh(it.path) : MFnMesh(it.object);
}

const MeshUVSet* uvSetOf(const MeshIteration& it, const MString* name)
{
    for (const MeshUVSet& set : it.mesh->uvSets())
        if (!name || name->length() == 0 || set.name == name->asChar())
            return &set;
    return nullptr;
}

MVector inSpace(const MVector& normal, const MMatrix& matrix)
{
    // Uneven scale changes a normal's length as well as its direction: doubling x turns (0.6, 0.8,
    // 0) into (0.3, 0.8, 0), hence the normal() afterwards.
    return matrix == MMatrix::identity ? normal : normal.transformAsNormal(matrix).normal();
}

} // namespace vnhost::geometry
