// Helpers of the deformer evaluation: the deformation under way, and how deformers, shapes and
// deformer sets are connected.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

namespace vnhost::geometry {

class MeshData;

/// What the host tells the iterators of one deform() call: the mesh being deformed, the points
/// chosen for it (a vertex component; null for every point) and its local-to-world matrix.
/// DeformScope makes it current on this thread for its lifetime; scopes nest.
struct DeformContext {
    const MeshData* mesh = nullptr;
    MObject component;
    MMatrix worldMatrix;
};

class DeformScope {
public:
    explicit DeformScope(const DeformContext& context);
    ~DeformScope();
    DeformScope(const DeformScope&) = delete;
    DeformScope& operator=(const DeformScope&) = delete;

private:
    DeformContext m_context;
    const DeformScope* m_previous;
    friend const DeformContext* currentDeform(const MeshData* mesh);
};

/// The innermost current deformation of `mesh` on this thread, or null.
const DeformContext* currentDeform(const MeshData* mesh);

/// Init functions of the abstract deformer base types (their attributes).
MStatus initializeGeometryFilter();
MStatus initializeWeightGeometryFilter();

/// The deformer set of a deformer: the set its message feeds (usedBy); null when none.
MObject deformerSetOf(const MObject& deformer);

/// The shape whose inMesh outputGeometry[index] reaches, directly or through deformers
/// stacked after this one; null when none.
MObject outputShapeOf(const MObject& deformer, unsigned int index);
/// The shape that feeds input[index].inputGeometry, directly or through deformers before this
/// one; null when none.
MObject inputShapeOf(const MObject& deformer, unsigned int index);
/// Logical indices of the connected outputGeometry elements, ascending.
std::vector<unsigned int> connectedOutputIndices(const MObject& deformer);
/// Logical indices of the input elements that exist, ascending.
std::vector<unsigned int> inputIndices(const MObject& deformer);

/// The points of geometry `index` the deformer moves: the deformer set's component for its
/// output shape; null (every point) when the set holds the whole shape or there is no set, and
/// an empty component when the set no longer holds the shape.
MObject deformedComponentOf(const MObject& deformer, unsigned int index);

/// Tells the deformers that use `set` (their message feeds its usedBy) that its members
/// changed: their outputs are dirtied so the shapes pick up the new choice of points.
void deformerSetMembersChanged(const MObject& set);

} // namespace vnhost::geometry
