// The pose deformer's per-point work: gathered sparse deltas added to the points and blended in.
#pragma once

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <utility>
#include <vector>

namespace tolvane::pose {

/// One transform record that moves points this evaluation: its deltas already carried into
/// world space and scaled, by point index, and the factor strength × pose weight.
struct GatheredRecord {
    double factor = 0.0;
    std::vector<std::pair<unsigned int, MVector>> deltas; // point index, world delta
};

/// The points of one geometry in iteration order, and where each point index sits in that
/// order (-1 for an index the iteration does not visit).
struct PointSet {
    std::vector<MPoint> input; // world position before deformation
    std::vector<MPoint> moved; // world position with every delta added
    std::vector<float> weight; // paint weight
    std::vector<int> slotOf; // by point index

    /// Appends a point; a negative index is kept in order but no delta can reach it.
    void add(int index, const MPoint& world, float paintWeight);
    std::size_t size() const { return input.size(); }
};

/// Adds each record's deltas, times its factor, to the moved positions of the points they name,
/// records in order, so every point takes its deltas in record order. Points with a paint weight
/// of 0 or less and indices the set does not hold are left alone. A moved position whose w is not
/// 1 is made Cartesian before its first delta is added.
///
/// Cost: one pass over the deltas present; nothing per point and record.
void addDeltas(const std::vector<GatheredRecord>& records, PointSet& points);

/// The deformed position of point `slot`: t·moved + (1 − t)·input on x, y, z with w = 1, where
/// t = paint weight × envelope multiplied in single precision.
inline MPoint blendedPoint(const PointSet& points, std::size_t slot, float envelope)
{
    const float blendFactor = points.weight[slot] * envelope;
    const double t = static_cast<double>(blendFactor);
    const MPoint& P = points.moved[slot];
    const MPoint& p = points.input[slot];
    return MPoint(
        t * P.x + (1.0 - t) * p.x, t * P.y + (1.0 - t) * p.y, t * P.z + (1.0 - t) * p.z, 1.0);
}

} // namespace tolvane::pose
