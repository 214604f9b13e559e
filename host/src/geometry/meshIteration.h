// The state shared by the mesh component iterators (vertices, faces, edges).
#pragma once

#include "geometry/meshData.h"
#include "geometry/meshTopology.h"

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>

#include <memory>
#include <vector>

namespace vnhost::geometry {

/// What one MItMeshVertex / MItMeshPolygon / MItMeshEdge walks: a mesh (a shape's evaluated
/// output, or a mesh data object itself), its topology, and the elements chosen (every
/// element in order, or a component's elements in its order).
///
/// Writes go through MFnMesh on the object or path the iterator was given (a data object is
/// edited in place, a shape as MFnMesh edits shapes); the mesh is read again after each one so
/// positions read back what was written. The topology is fixed at reset: geomChanged() or
/// reset() takes a new one after edits of the faces.
class MeshIteration {
public:
    /// Sets the iteration up; fails (kInvalidParameter) for an object that is no mesh, or a
    /// component of another kind than `kind`.
    MStatus reset(
        const MObject& object, const MDagPath* path, const MObject& component, MFn::Type kind);
    /// Reads the mesh again (after a write); with `topologyToo` its topology as well.
    void reread(bool topologyToo);

    bool ready() const { return mesh != nullptr; }
    int count() const { return everything ? total() : static_cast<int>(chosen.size()); }
    bool isDone() const { return !mesh || position >= count(); }
    int index() const { return everything ? position : chosen[static_cast<size_t>(position)]; }
    /// One element on; kFailure past the end (what every mesh iterator's next() answers).
    MStatus step()
    {
        if (isDone())
            return MStatus::kFailure;
        ++position;
        return MStatus::kSuccess;
    }
    /// Reads the mesh and its topology again after edits of its faces, staying at the same
    /// place; kInvalidParameter when nothing was set up.
    MStatus geomChanged();
    /// Tells the host the mesh was edited through the iterator.
    MStatus updateSurface() const;
    /// Back to the first element; kInvalidParameter when nothing was set up.
    MStatus rewind()
    {
        if (!ready())
            return MStatus::kInvalidParameter;
        position = 0;
        return MStatus::kSuccess;
    }
    /// Moves to mesh element `index`: its place among the chosen elements (false when it is
    /// not one of them).
    bool setIndex(int index);

    /// The matrix from object space to `space` (false: world space of mesh data).
    bool matrixFor(MSpace::Space space, MMatrix& matrix) const;
    /// A component of the iterated kind holding the current element.
    MObject currentItem() const;
    /// Function set over what the iterator was given, for reads and writes of the mesh.
    MObject object;
    MDagPath path;
    bool hasPath = false;

    MObject holder;
    const MeshData* mesh = nullptr;
    std::shared_ptr<const MeshTopology> topology;
    MFn::Type kind = MFn::kMeshVertComponent;
    bool everything = true;
    std::vector<int> chosenSource; ///< the component's elements as given
    std::vector<int> chosen;
    int position = 0;

private:
    int total() const;
    void choose();
};

/// Sets *status when status is given; answers code.
inline MStatus reportStatus(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
    return code;
}

/// The iteration when it stands on an element; otherwise null with kFailure (past the end) or
/// kInvalidParameter (an iterator over no mesh) reported.
MeshIteration* current(const std::unique_ptr<MeshIteration>& state, MStatus* status);
/// A function set over what the iterator was given, for writes.
MFnMesh writerOf(const MeshIteration& it);
/// The UV set named (the first for null or ""), or null.
const MeshUVSet* uvSetOf(const MeshIteration& it, const MString* name);
/// A unit normal taken from object space by `matrix`.
MVector inSpace(const MVector& normal, const MMatrix& matrix);

} // namespace vnhost::geometry
