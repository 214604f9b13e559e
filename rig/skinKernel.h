// Linear blend skinning on plain arrays: the per-point weight table, the split of the points
// into tasks and the skinning of one task's range, as the skin cluster runs them on the pool.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPointArray.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvane::skin {

/// Weights above this are kept; this value and anything below it (negative weights, and NaN,
/// which compares false) are dropped when the table is built.
constexpr double kWeightThreshold = 0.001;

/// The most influences a skin cluster supports: bind and skin tables never grow beyond this
/// many entries, so a stray logical index (pm[4000000000]) cannot make a huge allocation.
constexpr unsigned int kMaxInfluences = 1u << 16;

/// The most task records one table holds; a larger task count is used as this.
constexpr int kMaxTasks = 1 << 16;

/// The significant weights of every point in compressed rows: the weights of point i are
/// weights()[offsets()[i]] up to (not including) weights()[offsets()[i + 1]], and each one
/// belongs to the influence at the same place in influences(). Built point after point;
/// points from pointCount() on have no weights.
///
/// One block per array instead of one array per point keeps the inner loop on contiguous
/// memory and the evaluation free of per-point indirection.
class WeightTable {
public:
    WeightTable() { clear(); }

    /// Removes every point.
    void clear();
    /// Appends a weight to the point being built (the one at index pointCount()); the
    /// influence is in [0, kMaxInfluences).
    void add(std::int32_t influence, double weight);
    /// Closes the point being built; the next add() starts the next point.
    void endPoint();

    std::size_t pointCount() const { return m_offsets.size() - 1; }
    /// The number of weights every point has when it is the same for all of them; -1 when
    /// they differ or there are no points.
    int uniformCount() const { return m_uniformCount; }
    const std::vector<std::size_t>& offsets() const { return m_offsets; }
    const std::vector<std::uint16_t>& influences() const { return m_influences; }
    const std::vector<double>& weights() const { return m_weights; }

private:
    std::vector<std::size_t> m_offsets; // pointCount() + 1 entries, the first 0
    std::vector<std::uint16_t> m_influences; // below kMaxInfluences, so two bytes each
    std::vector<double> m_weights;
    int m_uniformCount = -1;
};

/// What every task of one evaluation reads; tasks write only their own range of
/// outputPoints. Invariants while tasks run: every influence in *weights is below
/// skinTable.size(), and outputPoints has as many points as inputPoints.
struct SharedData {
    float envelope = 1.0f;
    MPointArray inputPoints;
    MPointArray outputPoints;
    const WeightTable* weights = nullptr;
    /// Per influence: the geometry's bind matrix × the bind-pose inverse × the current matrix.
    std::vector<MMatrix> skinTable;
    MMatrix inverseGeomMatrix;
};

/// One task: the points [start, end) of shared; count is the number of records of its table.
struct ThreadData {
    int start = 0;
    int end = 0;
    int count = 0;
    SharedData* shared = nullptr;
};

/// ceil(pointCount / taskCount) computed in single precision and truncated, as the records'
/// ranges use it. taskCount must be at least 1.
int taskChunk(int pointCount, int taskCount);

/// Fills records[0 .. count) for pointCount points: record i covers [i·chunk, (i+1)·chunk),
/// the last one ends at pointCount. Ranges past the points are empty or start after their end;
/// the starts are computed in 64 bits and held at INT_MAX, so no count overflows. The ranges
/// are disjoint and together cover [0, pointCount) exactly once.
void splitTasks(ThreadData* records, int count, int pointCount, SharedData* shared);

/// Skins the points of one record's range (clipped to the output points), reading only
/// shared data and writing only those output points.
///
/// Point i with weights w_j of influences k_j (from the weight table; none for points beyond
/// it) and input p becomes o = ((p × Σ_j w_j · skinTable[k_j]) restricted to x, y, z, 1) × G⁻¹;
/// the weights are used as stored, not normalised. The weighted matrices are summed first, in
/// table order, and the point multiplied once by the sum, where the plain formula multiplies
/// the point by each weighted matrix and sums the products: the same value, regrouped, which
/// moves a result by a few ulps of the magnitudes involved. With an envelope
/// e below 1 the result is p + e·(o − p) on x, y, z with w 1; when p or o has a w other than 1
/// both are made Cartesian first (w 0 is left as it is).
///
/// When every point of the table has four weights (uniformCount() 4) the per-point loop is
/// unrolled and the offsets are not read; the sums are the same, in the same order. The loops
/// run on four-lane double vectors; on x86-64 the function is built for AVX2 as well
/// as the base instruction set and the host's loader picks the one the processor runs. No
/// fused multiply-add is used, so both builds give the same bits.
void skinRange(const ThreadData& record);

} // namespace tolvane::skin
