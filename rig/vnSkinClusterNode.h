// The skin cluster: a deformer that moves its geometry by linear blend skinning, evaluated in
// parallel on the host's thread pool.
#pragma once

#include "rig/skinKernel.h"

#include <maya/MDataBlock.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MStatus.h>
#include <maya/MThreadPool.h>
#include <maya/MTypeId.h>

#include <memory>
#include <vector>

/// Moves every point p of its geometry to (Σ w·(p × G × bindPreMatrix[k] × matrix[k])) × G⁻¹,
/// G being geomMatrix, over the influences k whose weight w in skinWeightList[i].skinWeights[k]
/// is above 0.001 (see rig/skinKernel.h for the order of the sums). Element i of skinWeightList
/// by array position, not logical index, holds the weights of point i. Weights are used as
/// stored: not normalised, and dropped at 0.001 or below (also when negative or NaN). An
/// envelope below 1 blends the input towards the skinned point by that factor, also when it is
/// negative; an envelope of exactly 0 returns at once without reading anything else.
///
/// Caches: geomMatrix, bindPreMatrix and the weights are read on the first evaluation with a
/// non-zero envelope and whenever `dirty` is true, which the node then sets back to false. Each
/// evaluation reads envelope, dirty, matrix, numTasks and the points.
///
/// Bounds, where the attributes disagree with one another:
/// - The bind table is one entry longer than the highest logical index of bindPreMatrix (at
///   least its element count); entries no element fills are the identity. Logical indices at
///   or beyond 65536 (kMaxInfluences) are ignored with a warning.
/// - The skin table is as long as the bind table. Its entries start as the identity and keep
///   their last value while the influence has no `matrix` element (also after an element is
///   removed). A `matrix` element at or beyond the table's length is ignored.
/// - A weight of an influence at or beyond the skin table's length contributes nothing.
/// - Points beyond the skinWeightList elements have no weights: like a point whose weights were
///   all dropped, they come out at (0, 0, 0, 1) × G⁻¹, the world origin in the geometry's object
///   space, blended by the envelope.
/// No table is ever read or written outside its length.
///
/// Tasks: the points are split into numTasks ranges (below 1, for instance through a
/// connection, it counts as 1; above 65536 as 65536). The task table is rebuilt when that count
/// or the number of points changes, so every point is skinned exactly once.
///
/// Threading: deform runs on the thread the host evaluates on; inside it one parallel region
/// runs the tasks, which read the shared caches and write disjoint ranges of the output points;
/// deform joins them before it writes the points back. Nothing is locked.
///
/// Failures of the host calls are reported with the check diagnostic and returned at once,
/// leaving the caches as far as they were rebuilt and the cached flag unchanged.
class vnSkinCluster : public MPxDeformerNode {
public:
    vnSkinCluster();
    ~vnSkinCluster() override;

    MStatus deform(
        MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int multiIndex) override;

    static void* creator();
    static MStatus initialize();

    /// Rebuilds the caches (geometry matrix, bind table, weight table) from the block.
    MStatus GetInitialData(MDataBlock& block);
    /// Rebuilds the task table for `count` tasks over the current input points.
    void CreateThreadData(int count);
    /// The parallel region's body: one task per record of the table `data` points to (its
    /// first record), then waits for them. Null data does nothing.
    static void CreateTasks(void* data, MThreadRootTask* root);
    /// One task: skins the range of the ThreadData record `data`. Returns null.
    static MThreadRetVal ThreadEvaluate(void* data);

    static MTypeId id;

    static MObject aBindPreMatrix;
    static MObject aGeomMatrix;
    static MObject aMatrix;
    static MObject aSkinWeights;
    static MObject aSkinWeightList;
    static MObject aNumTasks;
    static MObject aDirty;

private:
    bool m_cached = false;
    MMatrix m_geomMatrix;
    std::vector<MMatrix> m_bindTable;
    tolvane::skin::WeightTable m_weights;
    tolvane::skin::SharedData m_shared;
    std::unique_ptr<tolvane::skin::ThreadData[]> m_tasks;
    int m_taskCount = 0; // the count m_tasks was built for
    int m_taskPointCount = 0; // the number of points m_tasks was built for
};
