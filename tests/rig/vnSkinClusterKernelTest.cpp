// The skin cluster's computation on plain arrays: the task split and the range kernel against
// the plain formula, including homogeneous points and a projective geometry matrix.
#include "rig/skinKernel.h"

#include <maya/MThreadPool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace tolvane::skin {
namespace {

struct Range {
    int start;
    int end;
};

std::vector<Range> split(int points, int count)
{
    std::vector<ThreadData> records(static_cast<std::size_t>(count));
    SharedData shared;
    splitTasks(records.data(), count, points, &shared);
    std::vector<Range> ranges;
    for (const ThreadData& record : records) {
        EXPECT_EQ(record.count, count);
        EXPECT_EQ(record.shared, &shared);
        ranges.push_back({record.start, record.end});
    }
    return ranges;
}

TEST(SkinTaskSplit, RangesFollowTheSinglePrecisionChunk)
{
    const std::vector<Range> four = split(10, 4);
    const Range expectedFour[] = {{0, 3}, {3, 6}, {6, 9}, {9, 10}};
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[i].start, expectedFour[i].start) << i;
        EXPECT_EQ(four[i].end, expectedFour[i].end) << i;
    }

    const std::vector<Range> many = split(10, 32);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(many[i].start, i);
        EXPECT_EQ(many[i].end, i + 1);
    }
    EXPECT_EQ(many[31].start, 31);
    EXPECT_EQ(many[31].end, 10);

    // Above 2^24 points the float quotient is rounded: 16777217 / 1 gives 16777216.
    EXPECT_EQ(taskChunk(16777217, 1), 16777216);
    EXPECT_EQ(taskChunk(0, 5), 0);
}

TEST(SkinTaskSplit, EveryPointIsCoveredOnceWithoutOverflow)
{
    struct Case {
        int points;
        int count;
    };
    const Case cases[] = {{0, 1}, {0, 32}, {1, 1}, {7, 3}, {10'000'000, 32}, {10'000'000, 3},
        {10'000'000, 65536}, {16'777'217, 2}, {33'554'435, 3}, {INT_MAX, 1}, {INT_MAX, 7},
        {INT_MAX, 65536}, {INT_MAX - 1, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.count) + " tasks");
        const std::vector<Range> ranges = split(c.points, c.count);
        long long covered = 0;
        long long next = 0; // ranges in order are contiguous up to the points' end
        for (const Range& range : ranges) {
            ASSERT_GE(range.start, 0);
            // Ranges may reach past the points; the kernel clips them there.
            const int end = std::min(range.end, c.points);
            if (range.start >= end)
                continue;
            ASSERT_EQ(range.start, next);
            covered += end - range.start;
            next = end;
        }
        EXPECT_EQ(covered, c.points);
    }
}

// The plain order: w × skin (all sixteen entries), the point times that, x, y, z summed, then
// (sum, 1) × G⁻¹; the envelope blend on the Cartesian forms when a w is not 1.
MPoint plainFormula(const MPoint& p, const std::vector<std::pair<int, double>>& weights,
    const std::vector<MMatrix>& skin, const MMatrix& inverse, float envelope)
{
    MPoint sum(0, 0, 0, 1);
    for (const auto& [k, w] : weights) {
        const MPoint q = p * (skin[k] * w);
        sum.x += q.x;
        sum.y += q.y;
        sum.z += q.z;
    }
    MPoint o = sum * inverse;
    if (envelope < 1.0f) {
        const double e = envelope;
        MPoint in = p;
        if (in.w != 1.0 || o.w != 1.0) {
            in.cartesianize();
            o.cartesianize();
        }
        o = MPoint(in.x + e * (o.x - in.x), in.y + e * (o.y - in.y), in.z + e * (o.z - in.z));
    }
    return o;
}

MMatrix randomMatrix(std::mt19937& random, bool projective)
{
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    MMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = (r == c ? 2.5 : 0.0) + value(random);
    // A mild perspective keeps w away from 0, where dividing by it would magnify any rounding.
    const double perspective = projective ? 0.05 : 0.0;
    for (int r = 0; r < 3; ++r)
        m(r, 3) *= perspective;
    m(3, 3) = 1.0;
    return m;
}

class SkinKernel : public ::testing::TestWithParam<std::tuple<bool, float, bool>> { };

TEST_P(SkinKernel, MatchesThePlainFormulaWithinAFewUlps)
{
    const auto [homogeneous, envelope, projective] = GetParam();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    std::uniform_real_distribution<double> weight(0.0011, 1.0);
    std::uniform_int_distribution<int> influence(0, 11);

    SharedData shared;
    WeightTable table;
    shared.weights = &table;
    for (int k = 0; k < 12; ++k)
        shared.skinTable.push_back(randomMatrix(random, false));
    shared.inverseGeomMatrix = randomMatrix(random, projective).inverse();
    shared.envelope = envelope;
    const int pointCount = 500;
    const int weightedCount = 450; // the last 50 points have no weights
    std::vector<std::vector<std::pair<int, double>>> lists(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        shared.inputPoints.append(coordinate(random), coordinate(random), coordinate(random),
            homogeneous ? 0.5 + (i % 4) * 0.5 : 1.0);
        if (i >= weightedCount)
            continue;
        for (int j = 0; j < i % 6; ++j) {
            lists[i].push_back({influence(random), weight(random)});
            table.add(lists[i].back().first, lists[i].back().second);
        }
        table.endPoint();
    }
    shared.outputPoints.setLength(pointCount);

    std::vector<ThreadData> records(7);
    splitTasks(records.data(), 7, pointCount, &shared);
    for (const ThreadData& record : records)
        skinRange(record);

    for (int i = 0; i < pointCount; ++i) {
        SCOPED_TRACE(i);
        const MPoint expected = plainFormula(
            shared.inputPoints[i], lists[i], shared.skinTable, shared.inverseGeomMatrix, envelope);
        const MPoint& actual = shared.outputPoints[i];
        const double scale = 1.0 + std::abs(expected.x) + std::abs(expected.y)
            + std::abs(expected.z) + std::abs(expected.w);
        EXPECT_NEAR(actual.x, expected.x, 1e-13 * scale);
        EXPECT_NEAR(actual.y, expected.y, 1e-13 * scale);
        EXPECT_NEAR(actual.z, expected.z, 1e-13 * scale);
        EXPECT_NEAR(actual.w, expected.w, 1e-13 * scale);
    }
}

INSTANTIATE_TEST_SUITE_P(PointsEnvelopesAndMatrices, SkinKernel,
    ::testing::Combine(
        ::testing::Bool(), ::testing::Values(1.0f, 2.0f, 0.5f, -0.75f), ::testing::Bool()));

/// `count` points with four weights each (none for the last `unweighted`), among 12
/// influences, in one block; `extra` appends one more weighted point with three weights.
struct FourWeightRig {
    SharedData shared;
    WeightTable table;

    FourWeightRig(int count, int unweighted, bool extra, float envelope = 1.0f)
    {
        std::mt19937 random(23);
        std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
        std::uniform_real_distribution<double> weight(0.0011, 1.0);
        shared.weights = &table;
        for (int k = 0; k < 12; ++k)
            shared.skinTable.push_back(randomMatrix(random, false));
        shared.inverseGeomMatrix = randomMatrix(random, false).inverse();
        shared.envelope = envelope;
        for (int i = 0; i < count; ++i) {
            shared.inputPoints.append(coordinate(random), coordinate(random), coordinate(random));
            if (i >= count - unweighted)
                continue;
            for (int j = 0; j < 4; ++j)
                table.add((i * 5 + j * 3) % 12, weight(random));
            table.endPoint();
        }
        if (extra) {
            shared.inputPoints.append(1.0, 2.0, 3.0);
            for (int j = 0; j < 3; ++j)
                table.add(j, 0.5);
            table.endPoint();
        }
        shared.outputPoints.setLength(shared.inputPoints.length());
    }

    void skinAll()
    {
        ThreadData whole;
        splitTasks(&whole, 1, static_cast<int>(shared.inputPoints.length()), &shared);
        skinRange(whole);
    }
};

TEST(SkinWeightTable, UniformCountIsKnownOnlyWhenEveryPointAgrees)
{
    WeightTable table;
    EXPECT_EQ(table.uniformCount(), -1);
    for (int i = 0; i < 3; ++i) {
        table.add(i, 0.5);
        table.add(i + 1, 0.5);
        table.endPoint();
        EXPECT_EQ(table.uniformCount(), 2);
    }
    table.endPoint(); // a point without weights
    EXPECT_EQ(table.uniformCount(), -1);
    table.clear();
    table.endPoint();
    EXPECT_EQ(table.uniformCount(), 0);
}

// Four weights on every point take the unrolled path, a single three-weight point anywhere the
// general one: the same order of sums, so the same bits, also for points without weights and
// for a blended envelope.
TEST(SkinKernelPaths, FourWeightsGiveTheBitsOfTheGeneralLoop)
{
    for (float envelope : {1.0f, 0.5f}) {
        SCOPED_TRACE(envelope);
        FourWeightRig uniform(300, 20, false, envelope);
        FourWeightRig general(300, 0, true, envelope);
        ASSERT_EQ(uniform.table.uniformCount(), 4);
        ASSERT_EQ(general.table.uniformCount(), -1);
        uniform.skinAll();
        general.skinAll();
        for (unsigned int i = 0; i < 280; ++i)
            EXPECT_EQ(uniform.shared.outputPoints[i], general.shared.outputPoints[i]) << i;
        // Beyond the weights: the origin through G⁻¹, blended from the input by the envelope.
        const MPoint o = MPoint(0, 0, 0, 1) * uniform.shared.inverseGeomMatrix;
        const double e = envelope;
        for (unsigned int i = 280; i < 300; ++i) {
            const MPoint& p = uniform.shared.inputPoints[i];
            const MPoint expected = envelope < 1.0f
                ? MPoint(p.x + e * (o.x - p.x), p.y + e * (o.y - p.y), p.z + e * (o.z - p.z))
                : o;
            EXPECT_EQ(uniform.shared.outputPoints[i], expected) << i;
        }
    }
}

// Many tasks of one region on the pool write neighbouring ranges of one array: the result is
// that of one task over everything (a thread-sanitizer run checks the region for races).
TEST(SkinKernelOnPool, ParallelRangesEqualOneRange)
{
    SharedData shared;
    WeightTable table;
    shared.weights = &table;
    shared.skinTable = {MMatrix::identity, MMatrix::identity};
    shared.skinTable[1](3, 0) = 1.0;
    const int pointCount = 4099;
    for (int i = 0; i < pointCount; ++i) {
        shared.inputPoints.append(i, -i, 0.5 * i);
        table.add(0, 0.25);
        table.add(1, 0.5 + (i % 3) * 0.1);
        table.endPoint();
    }
    shared.outputPoints.setLength(pointCount);
    ThreadData whole;
    splitTasks(&whole, 1, pointCount, &shared);
    skinRange(whole);
    const MPointArray serial = shared.outputPoints;

    shared.outputPoints = MPointArray(pointCount, MPoint(7, 7, 7));
    std::vector<ThreadData> records(64);
    splitTasks(records.data(), 64, pointCount, &shared);
    ASSERT_TRUE(MThreadPool::init());
    const MStatus status = MThreadPool::newParallelRegion(
        [](void* data, MThreadRootTask* root) {
            ThreadData* first = static_cast<ThreadData*>(data);
            for (int i = 0; i < first->count; ++i)
                MThreadPool::createTask(
                    [](void* record) -> MThreadRetVal {
                        skinRange(*static_cast<ThreadData*>(record));
                        return nullptr;
                    },
                    first + i, root);
            MThreadPool::executeAndJoin(root);
        },
        records.data());
    MThreadPool::release();
    ASSERT_TRUE(status);
    EXPECT_TRUE(shared.outputPoints == serial);
}

} // namespace
} // namespace tolvane::skin
