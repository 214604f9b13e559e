// The construction-history nodes of the primitive meshes: polyCube, polyPlane, polySphere and
// polyCylinder.
#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>

class MDataBlock;
class MPlug;

namespace vnhost::geometry {

class MeshData;

/// Base of the primitive creators. Each type keeps the primitive's values as attributes of the
/// host's names and computes its mesh on output (out), which the creation commands connect to
/// the new shape's inMesh, so setting a value later changes the shape.
///
/// Every primitive has axis (ax = axisX/axisY/axisZ, default (0, 1, 0)): the mesh is built
/// along +Y and turned onto the axis (a zero axis keeps +Y). createUVs (cuv) is stored for the
/// scene files that set it; the meshes carry no texture coordinates. Sizes take any value of 0
/// or more; subdivision counts have hard minimums (setAttr below them fails). A primitive of
/// more than 16M points is refused: the output is the empty mesh, with a warning naming the node.
///
/// Attributes, long (short) names and defaults:
/// - polyCube: width (w) 1, height (h) 1, depth (d) 1, subdivisionsWidth (sw) 1,
///   subdivisionsHeight (sh) 1, subdivisionsDepth (sd) 1 (minimum 1 each).
/// - polyPlane: width (w) 1, height (h) 1 (the plane's extent along Z), subdivisionsWidth (sw)
///   10, subdivisionsHeight (sh) 10 (minimum 1).
/// - polySphere: radius (r) 1, subdivisionsAxis (sa) 20 (minimum 3), subdivisionsHeight (sh) 20
///   (minimum 2).
/// - polyCylinder: radius (r) 1, height (h) 2, subdivisionsAxis (sa) 20 (minimum 3),
///   subdivisionsHeight (sh) 1 (minimum 1), subdivisionsCaps (sc) 0 (0: each cap is one face),
///   roundCap (rcp) false (stored only).
class PolyCreatorNode : public MPxNode {
public:
    static MObject output;
    static MObject axis, axisX, axisY, axisZ;
    static MObject createUVs;

    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// Registers the abstract bases and the four primitive types.
    static void registerTypes();

protected:
    /// The primitive along +Y from the node's values; false (with `points` set) when it would
    /// exceed the size limit.
    virtual bool build(MDataBlock& block, MeshData& mesh, double& points) = 0;
};

} // namespace vnhost::geometry
