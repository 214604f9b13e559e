// Linear blend skinning on plain arrays: the weight table, the task split and the range kernel.
#include "rig/skinKernel.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvane::skin {

void WeightTable::clear()
{
    m_offsets.assign(1, 0);
    m_influences.clear();
    m_weights.clear();
    m_uniformCount = -1;
}

void WeightTable::add(std::int32_t influence, double weight)
{
    assert(influence >= 0 && static_cast<std::uint32_t>(influence) < kMaxInfluences);
    m_influences.push_back(static_cast<std::uint16_t>(influence));
    m_weights.push_back(weight);
}

void WeightTable::endPoint()
{
    const std::size_t count = m_weights.size() - m_offsets.back();
    if (m_offsets.size() == 1)
        m_uniformCount = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    else if (m_uniformCount >= 0 && static_cast<std::size_t>(m_uniformCount) != count)
        m_uniformCount = -1;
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
// The helpers below pass four-lane vectors by reference, never by value: passing them by value
// would differ between the AVX2 and the default build of skinRange (clang refuses such calls).
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = double __attribute__((vector_size(32)));
#else
#error "the skinning kernel needs the GCC vector extensions (GCC or Clang)"
#endif

static_assert(sizeof(MMatrix) == 16 * sizeof(double), "matrices are read as sixteen doubles");

inline void storePoint(MPoint& point, const Lanes& lanes)
{
    point.x = lanes[0];
    point.y = lanes[1];
    point.z = lanes[2];
    point.w = lanes[3];
}

inline void loadRow(const MMatrix& matrix, int row, Lanes& lanes)
{
    std::memcpy(&lanes, matrix.matrix[row], sizeof lanes);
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
// The per-point helpers are inlined into each build of skinRange, so they take its instruction
// set.
#define TOLVANE_SKIN_INLINE inline __attribute__((always_inline))
#define TOLVANE_SKIN_INLINE_LAMBDA __attribute__((always_inline))

namespace {

/// Everything one range of points reads, unpacked once per task.
struct RangeInputs {
    const std::size_t* offsets;
    const std::uint16_t* influences;
    const double* weights;
    const MMatrix* skin;
    const MPoint* in;
    MPoint* out;
    Lanes g0, g1, g2, g3; // the rows of G⁻¹
    double e;
    bool blending;
};

/// The skinned position of point i: the weighted sum of its skin matrices row by row (four
/// independent chains, in table order), the point times it, then (x, y, z, 1) × G⁻¹. `first`
/// and `last` bound its weights; with `Fixed` influences per point they are i·Fixed and the
/// loop below is unrolled.
template <int Fixed>
TOLVANE_SKIN_INLINE void skinnedPoint(
    const RangeInputs& r, int i, std::size_t first, std::size_t last, Lanes& skinned)
{
    Lanes sum = {0.0, 0.0, 0.0, 0.0};
    Lanes r0 = sum, r1 = sum, r2 = sum, r3 = sum;
    auto add = [&](std::size_t j) TOLVANE_SKIN_INLINE_LAMBDA {
        const MMatrix& m = r.skin[r.influences[j]];
        const double w = r.weights[j];
        Lanes row;
        loadRow(m, 0, row);
        r0 += w * row;
        loadRow(m, 1, row);
        r1 += w * row;
        loadRow(m, 2, row);
        r2 += w * row;
        loadRow(m, 3, row);
        r3 += w * row;
    };
    if constexpr (Fixed > 0) {
        for (int j = 0; j < Fixed; ++j)
            add(first + j);
    } else {
        for (std::size_t j = first; j < last; ++j)
            add(j);
    }
    const MPoint& p = r.in[i];
    sum = p.x * r0 + p.y * r1 + p.z * r2 + p.w * r3;
    // The fourth component of the sum is not part of the point.
    skinned = sum[0] * r.g0 + sum[1] * r.g1 + sum[2] * r.g2 + r.g3;
}

TOLVANE_SKIN_INLINE void writePoint(const RangeInputs& r, int i, const Lanes& skinned)
{
    if (r.blending) {
        MPoint o;
        storePoint(o, skinned);
        r.out[i] = blend(r.in[i], o, r.e);
        return;
    }
    storePoint(r.out[i], skinned);
}

} // namespace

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
    RangeInputs r;
    r.offsets = table.offsets().data();
    r.influences = table.influences().data();
    r.weights = table.weights().data();
    r.skin = shared.skinTable.data();
    r.in = &shared.inputPoints[0];
    r.out = &shared.outputPoints[0];
    loadRow(inverse, 0, r.g0);
    loadRow(inverse, 1, r.g1);
    loadRow(inverse, 2, r.g2);
    loadRow(inverse, 3, r.g3);
    r.blending = shared.envelope < 1.0f;
    r.e = shared.envelope;

    int i = start;
    if (table.uniformCount() == 4) {
        // The common rig: every point has four weights, at 4·i, and no offsets are read.
        for (; i < weighted; ++i) {
            const std::size_t first = static_cast<std::size_t>(i) * 4;
            Lanes skinned;
            skinnedPoint<4>(r, i, first, first + 4, skinned);
            writePoint(r, i, skinned);
        }
    } else {
        for (; i < weighted; ++i) {
            Lanes skinned;
            skinnedPoint<0>(r, i, r.offsets[i], r.offsets[i + 1], skinned);
            writePoint(r, i, skinned);
        }
    }
    // Points without weights: a zero sum taken through G⁻¹ as any other (which is not g3
    // itself where G⁻¹ holds an infinity or a negative zero).
    const Lanes zero = {0.0, 0.0, 0.0, 0.0};
    const Lanes unweighted = zero[0] * r.g0 + zero[1] * r.g1 + zero[2] * r.g2 + r.g3;
    for (; i < end; ++i)
        writePoint(r, i, unweighted);
}

} // namespace tolvane::skin
