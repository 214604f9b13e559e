// The pose deformer's per-point work: gathered sparse deltas added to the points and blended in.
#include "pose/poseDeltas.h"

namespace tolvane::pose {

void PointSet::add(int index, const MPoint& world, float paintWeight)
{
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        if (at >= slotOf.size())
            slotOf.resize(at + 1, -1);
        slotOf[at] = static_cast<int>(input.size());
    }
    input.push_back(world);
    moved.push_back(world);
    weight.push_back(paintWeight);
}

void addDeltas(const std::vector<GatheredRecord>& records, PointSet& points)
{
    const std::size_t indexCount = points.slotOf.size();
    const int* slotOf = points.slotOf.data();
    const float* weight = points.weight.data();
    MPoint* moved = points.moved.data();
    for (const GatheredRecord& record : records) {
        const double factor = record.factor;
        for (const auto& [index, d] : record.deltas) {
            if (index >= indexCount)
                continue;
            const int slot = slotOf[index];
            if (slot < 0 || !(weight[slot] > 0.0f))
                continue;
            MPoint& P = moved[slot];
            if (P.w != 1.0)
                P = MPoint(P.x / P.w, P.y / P.w, P.z / P.w, 1.0);
            P.x += d.x * factor;
            P.y += d.y * factor;
            P.z += d.z * factor;
        }
    }
}

} // namespace tolvane::pose
