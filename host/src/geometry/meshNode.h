// The polygon mesh shape node.
#pragma once

#include "dag/shapeNode.h"

#include <maya/MObject.h>

class MDataBlock;
class MPlug;

namespace vnhost::geometry {

class MeshData;

/// "mesh": a polygon mesh shape under a transform.
///
/// Where the geometry comes from: inMesh (i) when it is connected (deformers and other
/// generators feed it), otherwise the shape's own geometry kept in cachedInMesh (cim, stored;
/// the creation commands bake their geometry there instead of keeping a creation node).
/// outMesh (o) = that geometry plus the point tweaks pnts (pt[i] = pntx/pnty/pntz, added to
/// point i in object space). worldMesh (w[0]) is outMesh with its points multiplied by the
/// shape's world matrix. vrts (vt[i] = vtx/vty/vtz, floats) reads back the outMesh points, one
/// element per vertex. Reading any of them pulls the chain upstream.
class MeshNode : public dag::ShapeNode {
public:
    static MObject inMesh;
    static MObject outMesh;
    static MObject cachedInMesh;
    static MObject worldMesh;
    static MObject pnts, pntx, pnty, pntz;
    static MObject vrts, vtx, vty, vtz;

    static void* creator();
    static MStatus initialize();

    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// The shape's output geometry (outMesh, evaluated), or null when `shape` is no mesh.
    static MeshData* outputOf(const MObject& shape, MObject& holder);
};

} // namespace vnhost::geometry
