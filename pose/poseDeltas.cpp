// The pose deformer's per-point work: gathered sparse deltas added to the points and blended in.
#include "pose/poseDeltas.h"

namespace tolvane::pose {

// Keeps a geometry's points in iteration order and adds scaled deltas to them by point index,
// either through a queue or straight from gathered records. Both routes drop a delta whose point
// movingSlot() refuses, so points and paint weights must be in place first.
void PointSet::add(int index, const MPoint& world, float paintWeight)
{
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        // Filling with -1 marks skipped indices as absent: a first index of 5 leaves 0 to 4 at -1.
        if (at >= slotOf.size())
            slotOf.resize(at + 1, -1);
        // Read before the push_back calls below, so it is the new point's slot.
        slotOf[at] = static_cast<int>(input.size());
    }
    input.push_back(world);
    moved.push_back(world);
    weight.push_back(paintWeight);
}

void PointSet::reserve(std::size_t count)
{
    input.reserve(count);
    moved.reserve(count);
    weight.reserve(count);
    slotOf.reserve(count);
}

void DeltaBatch::flush()
{
    for (const Item& item : m_items) {
        const int slot = m_points.movingSlot(item.index);
        if (slot >= 0)
            m_points.addDelta(slot, item.delta);
    }
    m_items.clear();
}

void addDeltas(const std::vector<GatheredRecord>& records, PointSet& points)
{
    for (const GatheredRecord& record : records) {
        const double factor = record.factor;
        for (const auto& [index, d] : record.deltas) {
            const int slot = points.movingSlot(index);
            if (slot >= 0)
                points.addDelta(slot, MVector(d.x * factor, d.y * factor, d.z * factor));
        }
    }
}

} // namespace tolvane::pose
