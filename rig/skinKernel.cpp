// Linear blend skinning on plain arrays: the weight table, the task split and the range kernel.
#include "rig/skinKernel.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>

namespace tolvane::skin {

void WeightTable::clear()
{
    m_offsets.assign(1, 0);
    m_influences.clear();
    m_weights.clear();
}

void WeightTable::add(std::int32_t influence, double weight)
{
    m_influences.push_back(influence);
    m_weights.push_back(weight);
}

void WeightTable::endPoint()
{
    m_offsets.push_back(m_weights.size());
}

int taskChunk(int pointCount, int taskCount)
{
    assert(taskCount >= 1);
    return static_cast<int>(
        std::ceil(static_cast<float>(pointCount) / static_cast<float>(taskCount)));
}

void splitTasks(ThreadData* records, int count, int pointCount, SharedData* shared)
{
    const std::int64_t chunk = taskChunk(pointCount, count);
    auto held = [](std::int64_t value) {
        return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
    };
    for (int i = 0; i < count; ++i) {
        ThreadData& record = records[i];
        record.start = held(i * chunk);
        record.end = i + 1 == count ? pointCount : held((i + 1) * chunk);
        record.count = count;
        record.shared = shared;
    }
}

namespace {

#if defined(__GNUC__)
// The helpers below pass four-lane vectors by value; they have internal linkage and are
// inlined, so the note that such passing differs between instruction sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = double __attribute__((vector_size(32)));
#else
#error "the skinning kernel needs the GCC vector extensions (GCC or Clang)"
#endif

static_assert(sizeof(MMatrix) == 16 * sizeof(double), "matrices are read as sixteen doubles");

inline void storePoint(MPoint& point, Lanes lanes)
{
    point.x = lanes[0];
    point.y = lanes[1];
    point.z = lanes[2];
    point.w = lanes[3];
}

inline Lanes loadRow(const MMatrix& matrix, int row)
{
    Lanes lanes;
    std::memcpy(&lanes, matrix.matrix[row], sizeof lanes);
    return lanes;
}

/// The envelope's blend of input p towards skinned o, with the Cartesian forms when either
/// point is not one already.
inline MPoint blend(MPoint p, MPoint o, double e)
{
    if (p.w != 1.0 || o.w != 1.0) {
        p.cartesianize();
        o.cartesianize();
    }
    return MPoint(p.x + e * (o.x - p.x), p.y + e * (o.y - p.y), p.z + e * (o.z - p.z), 1.0);
}

} // namespace

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones) && !defined(__SANITIZE_THREAD__)
#define TOLVANE_SKIN_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef TOLVANE_SKIN_CLONES
#define TOLVANE_SKIN_CLONES
#endif

TOLVANE_SKIN_CLONES void skinRange(const ThreadData& record)
{
    SharedData& shared = *record.shared;
    const MMatrix inverse = shared.inverseGeomMatrix;
    if (record.start >= record.end)
        return;
    const int pointCount = static_cast<int>(shared.outputPoints.length());
    const int start = std::max(record.start, 0);
    const int end = std::min(record.end, pointCount);
    if (start >= end)
        return;

    const WeightTable& table = *shared.weights;
    const int weighted = static_cast<int>(std::min<std::size_t>(table.pointCount(), end));
    const std::size_t* offsets = table.offsets().data();
    const std::int32_t* influences = table.influences().data();
    const double* weights = table.weights().data();
    const MMatrix* skin = shared.skinTable.data();
    const MPoint* in = &shared.inputPoints[0];
    MPoint* out = &shared.outputPoints[0];

    const Lanes g0 = loadRow(inverse, 0);
    const Lanes g1 = loadRow(inverse, 1);
    const Lanes g2 = loadRow(inverse, 2);
    const Lanes g3 = loadRow(inverse, 3);
    const bool blending = shared.envelope < 1.0f;
    const double e = shared.envelope;

    for (int i = start; i < end; ++i) {
        Lanes sum = {0.0, 0.0, 0.0, 0.0};
        if (i < weighted) {
            // The weighted sum of the point's skin matrices, row by row (four independent
            // chains), then the point times it.
            Lanes r0 = sum, r1 = sum, r2 = sum, r3 = sum;
            const std::size_t last = offsets[i + 1];
            for (std::size_t j = offsets[i]; j < last; ++j) {
                const MMatrix& m = skin[influences[j]];
                const double w = weights[j];
                r0 += w * loadRow(m, 0);
                r1 += w * loadRow(m, 1);
                r2 += w * loadRow(m, 2);
                r3 += w * loadRow(m, 3);
            }
            const MPoint& p = in[i];
            sum = p.x * r0 + p.y * r1 + p.z * r2 + p.w * r3;
        }
        // (x, y, z, 1) × G⁻¹; the fourth component of the sum is not part of the point.
        const Lanes skinned = sum[0] * g0 + sum[1] * g1 + sum[2] * g2 + g3;
        if (blending) {
            MPoint o;
            storePoint(o, skinned);
            out[i] = blend(in[i], o, e);
        } else {
            storePoint(out[i], skinned);
        }
    }
}

} // namespace tolvane::skin
