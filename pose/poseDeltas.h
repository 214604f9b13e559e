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
    void reserve(std::size_t count);
    std::size_t size() const { return input.size(); }

    /// The slot of point `index` when a delta moves it (the set holds it with a paint weight
    /// above 0), else -1.
    int movingSlot(unsigned int index) const
    {
        if (index >= slotOf.size())
            return -1;
        const int slot = slotOf[index];
        return slot >= 0 && weight[static_cast<std::size_t>(slot)] > 0.0f ? slot : -1;
    }

    /// Adds a delta already times its factor to the moved position of `slot` (a
    /// movingSlot()), first making it Cartesian when its w is not 1.
    void addDelta(int slot, const MVector& scaled)
    {
        MPoint& P = moved[static_cast<std::size_t>(slot)];
        if (P.w != 1.0)
            P = MPoint(P.x / P.w, P.y / P.w, P.z / P.w, 1.0);
        P.x += scaled.x;
        P.y += scaled.y;
        P.z += scaled.z;
    }
};

/// Deltas on their way to the points, added a batch at a time in their order: the batch stays in
/// cache and the tight loop that adds it overlaps the scattered point reads, which adding each
/// delta as it is read would wait for one by one.
class DeltaBatch {
public:
    explicit DeltaBatch(PointSet& points) : m_points(points) { m_items.reserve(kCapacity); }
    DeltaBatch(const DeltaBatch&) = delete;
    DeltaBatch& operator=(const DeltaBatch&) = delete;

    /// Queues `d` × `factor` for point `index`; an index that movingSlot() refuses is dropped
    /// when the batch is added.
    void add(unsigned int index, const MVector& d, double factor)
    {
        m_items.push_back({index, MVector(d.x * factor, d.y * factor, d.z * factor)});
        if (m_items.size() == kCapacity)
            flush();
    }
    /// Adds every queued delta to its point; call it once the last delta is queued.
    void flush();

private:
    static constexpr std::size_t kCapacity = 4096;
    struct Item {
        unsigned int index;
        MVector delta; // already times its factor
    };
    PointSet& m_points;
    std::vector<Item> m_items;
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
