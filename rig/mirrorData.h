// A deformer that computes the mirror map of the geometry it deforms.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

/// Stores in `mirrorIndex` the mirror map of its geometry: element i is the index of the point at
/// the mirror position of point i across the plane normal to `mirrorAxis` (0 X, 1 Y, any other
/// value Z) through the origin, or i when no point lies within `threshold` of that position (or
/// every point is 1e8 or more away). Among equally near points the lowest index wins; points on
/// the plane map to themselves. `mirrorSpace` 0 mirrors in the object's own space, 1 in world
/// space. Points with NaN or infinite coordinates map to themselves. See rig/mirrorMap.h for the
/// search and its cost.
///
/// The geometry passes through unchanged. The map is recomputed whenever the deformer evaluates
/// with an envelope above 0; with an envelope of 0 or less it is left as it was, and an empty
/// geometry writes nothing. Elements beyond the current point count are left as they were.
class mirrorData : public MPxDeformerNode {
public:
    mirrorData() = default;
    ~mirrorData() override;

    MStatus deform(
        MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int multiIndex) override;

    static void* creator();
    static MStatus initialize();

    static MTypeId id;

    static MObject aMirrorIndex;
    static MObject aThreshold;
    static MObject aMirrorAxis;
    static MObject aMirrorSpace;
};
