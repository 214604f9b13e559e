// The pose deformer: corrective shapes recorded per pose, blended in by the pose weights.
#pragma once

#include "pose/poseWeights.h"

#include <maya/MDataBlock.h>
#include <maya/MDoubleArray.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

#include <utility>
#include <vector>

/// Holds any number of poses (`pose`), each with a weight and transform records (`poseXForm`).
/// A record names a driving transform by its index k in `inputData.worldMatrix`, holds a pose
/// matrix R, a read axis and sparse per-point deltas (`poseDelta`, by point index) in that
/// transform's frame. Each evaluation moves every point with a paint weight above 0 by
///     Σ over poses with weight ≠ 0, records with strength ≠ 0 and k ≥ 0 holding a delta d of
///     the point:  (d · M) ⊙ userScale · (strength · pose weight)
/// in world space, M being the current world matrix W[k] ("joint-space"), R ("pose-space") or
/// the identity (any other deformSpace), and blends the result with the undeformed point by
/// paint weight × envelope (multiplied in single precision).
///
/// Pose weights: poseWeight when poseActive, else 0; with isolate > 0 only pose isolate-1 has
/// weight 1 and the rest 0, unblended. Otherwise blendMode 1 normalises them and 2 shapes them
/// by the angle between the current vector and each pose vector (see pose/poseWeights.h), the
/// vectors being the read axis of a pose's first record through R (pose) or W[k] (current, taken
/// from the last pose that has a record).
///
/// Choices where the attributes leave gaps:
/// - A logical pose index without an element has no entry at all: it is left out of the
///   normalise count and sum and of the radial-basis count, cap and sum, and the weights are
///   held by element rather than by logical index, so a pose at a far index costs no memory for
///   the indices below it.
/// - A transform index outside the worldMatrix array (negative, or at or beyond its count) reads
///   the identity when the current vector is formed; in joint-space such a record (k at or
///   beyond the count) contributes nothing, since there is no current matrix to carry its delta.
/// - A pose without a record has a zero pose vector and leaves the current vector unchanged
///   (the zero vector when no pose has a record).
///
/// Passes the geometry through unchanged when nodeState is 1, the envelope is 0 or less, no
/// worldMatrix element or no pose exists. Points with a paint weight of 0 or less are not
/// written. The node keeps nothing between evaluations.
///
/// Cost: each evaluation gathers the deltas of the contributing records once, so the work is
/// proportional to the points plus the deltas present, not to points × records.
class vnPoseDeformer : public MPxDeformerNode {
public:
    vnPoseDeformer() = default;
    ~vnPoseDeformer() override;

    MStatus deform(
        MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int multiIndex) override;

    static void* creator();
    static MStatus initialize();

    /// The driving transforms' current world matrices: only the worldMatrix elements present
    /// are held, so an element at a far logical index costs no memory for the indices below it.
    struct DriverMatrices {
        unsigned int count = 0; ///< 1 + the highest logical index present, 0 when none is
        std::vector<std::pair<unsigned int, MMatrix>> elements; ///< by ascending logical index
        /// The matrix of driver k: the identity for an index below count without an element,
        /// null for an index outside 0 .. count-1. Logarithmic in the number of elements.
        const MMatrix* find(int k) const;
    };

    /// The worldMatrix elements by logical index, identity where an index below the highest has
    /// no element. Fails without a message when the array is empty; when its handle cannot be
    /// had it shows "<name>: Cannot obtain worldMatrix array data handle." and fails.
    MStatus readMatrixArray(MDataBlock& block, const MString& name, DriverMatrices& matrices) const;

    /// The weights and pose vectors of the pose elements, by position in the pose array (the
    /// order deform walks it), with `count` the number of elements, and the current vector.
    /// Every entry holds a pose, so `present` marks them all. Fails without a message when there
    /// is no pose.
    MStatus readPoseWeights(MDataBlock& block, const MString& name, int isolate,
        const DriverMatrices& matrices, unsigned int& count, MDoubleArray& weights,
        MVectorArray& poseVectors, MVector& current, tolvane::pose::Presence& present) const;

    /// See tolvane::pose::normalizeWeights.
    MStatus normalizeWeights(
        MDoubleArray& weights, const tolvane::pose::Presence& present = {}) const;
    /// See tolvane::pose::interpWeights.
    MStatus interpWeights(MDoubleArray& weights, const MVectorArray& poseVectors,
        const MVector& current, double width, const tolvane::pose::Presence& present = {}) const;

    static MTypeId id;

    static MObject aInputSettings;
    static MObject aRBFWidth;
    static MObject aBlendMode;
    static MObject aDeformSpace;
    static MObject aIsolate;
    static MObject aUserScale;
    static MObject aUserScaleX;
    static MObject aUserScaleY;
    static MObject aUserScaleZ;

    static MObject aInputData;
    static MObject aWorldMatrix;

    static MObject aPose;
    static MObject aPoseName;
    static MObject aPoseWeight;
    static MObject aPoseXForm;
    static MObject aPoseXFormStr;
    static MObject aPoseXFormIdx;
    static MObject aPoseXFormWorldMatrix;
    static MObject aPoseXFormReadAxis;
    static MObject aPoseXFormNumPts;
    static MObject aPoseDelta;
    static MObject aPoseDeltaX;
    static MObject aPoseDeltaY;
    static MObject aPoseDeltaZ;
    static MObject aPoseActive;
};
