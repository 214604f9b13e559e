// The mirror map: the reference rule on small worked cases, and the kd-tree search against it on
// random, symmetric, degenerate and tie-heavy point sets.
#include "rig/mirrorMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tolvane::mirrorMap {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Points = std::vector<Point>;

// The first entry where the two maps differ, with both values, or "" when they are equal.
std::string firstDifference(const std::vector<int>& expected, const std::vector<int>& actual)
{
    if (expected.size() != actual.size())
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return "entry " + std::to_string(i) + ": expected " + std::to_string(expected[i])
                + ", got " + std::to_string(actual[i]);
    return "";
}

TEST(MirrorMapTest, AxisValuesOtherThanXAndYMeanZ)
{
    EXPECT_EQ(axisFromValue(0), Axis::X);
    EXPECT_EQ(axisFromValue(1), Axis::Y);
    for (int value : {2, 3, 7, -1, 32767})
        EXPECT_EQ(axisFromValue(value), Axis::Z) << value;
}

TEST(MirrorMapTest, CartesianFormDividesByWOnlyWhenItIsNeither0Nor1)
{
    struct Case {
        MPoint point;
        Point expected;
    };
    const Case cases[] = {
        {MPoint(1, 2, 3, 1), {1, 2, 3}},
        {MPoint(2, 4, -6, 2), {1, 2, -3}},
        {MPoint(1, 2, 3, -0.5), {-2, -4, -6}},
        {MPoint(1, 2, 3, 0), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const Point p = cartesian(c.point);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.z, c.expected.z);
    }
}

// Small sets whose maps follow from the rule by hand; both functions must give them.
TEST(MirrorMapTest, WorkedCasesFollowTheRule)
{
    struct Case {
        const char* name;
        Points points;
        int axis;
        double threshold;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a symmetric pair swaps; a point on the plane keeps itself",
            {{1, 2, 3}, {-1, 2, 3}, {0, 5, 5}}, 0, 1e-4, {1, 0, 2}},
        {"the Y axis negates y", {{1, 2, 3}, {1, -2, 3}, {-1, 2, 3}}, 1, 1e-4, {1, 0, 2}},
        {"axis 7 negates z", {{1, 2, 3}, {1, 2, -3}, {-1, 2, 3}}, 7, 1e-4, {1, 0, 2}},
        {"coincident points on the plane all take the lowest index",
            {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, 0, 1e-4, {0, 0, 0}},
        {"both copies of a point take the lower-indexed partner",
            {{-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, 0, 1e-4, {1, 0, 0, 1}},
        {"threshold 0 takes only exact mirrors",
            {{1, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {-2.000001, 0, 0}}, 0, 0.0, {1, 0, 2, 3}},
        {"a partner exactly at the threshold is taken", {{1, 0, 0}, {-1.5, 0, 0}}, 0, 0.5, {1, 0}},
        {"the nearest beyond the threshold leaves the point alone", {{1, 0, 0}, {-1.5, 0, 0}}, 0,
            0.4999, {0, 1}},
        {"equal distances pick the lower index", {{1, 0, 0}, {-1, 1, 0}, {-1, -1, 0}}, 0, 2.0,
            {1, 0, 0}},
        {"the nearest point, not the first within the threshold",
            {{1, 0, 0}, {-1.3, 0, 0}, {-1.1, 0, 0}}, 0, 1.0, {2, 0, 0}},
        {"nothing below 1e8 keeps the point, whatever the threshold", {{6e7, 0, 0}}, 0, 1e12, {0}},
        {"a nearest distance of exactly 1e8 keeps the point", {{5e7, 0, 0}}, 0, 1e12, {0}},
        {"far partners below 1e8 with a huge threshold", {{4e7, 0, 0}, {-3e7, 0, 0}}, 0, 1e12,
            {1, 0}},
        {"the point itself can be the nearest", {{1, 0, 0}, {-4, 0, 0}}, 0, 1e12, {0, 0}},
        {"a negative threshold takes nothing", {{1, 0, 0}, {-1, 0, 0}}, 0, -1.0, {0, 1}},
        {"a NaN threshold takes everything below 1e8", {{1, 0, 0}, {-2, 0, 0}}, 0, kNaN, {1, 0}},
        {"NaN and infinite points keep themselves and are nobody's partner",
            {{kNaN, 0, 0}, {kInf, 0, 0}, {-kInf, 0, 0}, {1, 0, 0}, {-1, kNaN, 0}}, 0, 1e9,
            {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Axis axis = axisFromValue(c.axis);
        EXPECT_EQ(bruteForce(c.points, axis, c.threshold), c.expected);
        EXPECT_EQ(compute(c.points, axis, c.threshold), c.expected);
    }
}

TEST(MirrorMapTest, NoPointsGiveAnEmptyMap)
{
    EXPECT_TRUE(compute({}, Axis::X, 1e-4).empty());
    EXPECT_TRUE(bruteForce({}, Axis::X, 1e-4).empty());
}

// Point set generators for the comparison with the reference. Each takes a size and a seed.
using Generator = std::function<Points(int n, std::mt19937& random)>;

Points uniform(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    Points points(n);
    for (Point& p : points)
        p = {coordinate(random), coordinate(random), coordinate(random)};
    return points;
}

// Coordinates on a coarse lattice: many exact duplicates and equal distances.
Points lattice(int n, std::mt19937& random)
{
    std::uniform_int_distribution<int> step(-3, 3);
    Points points(n);
    for (Point& p : points)
        p = {0.25 * step(random), 0.5 * step(random), 0.125 * step(random)};
    return points;
}

// A surface symmetric in all three planes (each half sampled, then mirrored), shuffled, with a
// few points on each plane and a few off-plane ones without partner.
Points symmetric(int n, std::mt19937& random)
{
    std::uniform_real_distribution<double> angle(0.0, 3.14159);
    Points points;
    while (static_cast<int>(points.size()) + 8 <= n) {
        const double u = angle(random), v = angle(random);
        const Point p{std::sin(u) * std::cos(v), std::sin(u) * std::sin(v) * 0.7, std::cos(u) * 2};
        for (int mask = 0; mask < 8; ++mask)
            points.push_back({mask & 1 ? -p.x : p.x, mask & 2 ? -p.y : p.y, mask & 4 ? -p.z : p.z});
    }
    points.push_back({0.0, 0.3, 0.2});
    points.push_back({0.4, 0.0, -0.1});
    points.push_back({0.4, -0.5, 0.0});
    points.push_back({0.013, 0.02, 0.03});
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

// A symmetric set whose mirror partners are off by up to about the default threshold.
Points jittered(int n, std::mt19937& random)
{
    Points points = symmetric(n, random);
    std::uniform_real_distribution<double> jitter(-6e-5, 6e-5);
    for (Point& p : points)
        p = {p.x + jitter(random), p.y + jitter(random), p.z + jitter(random)};
    return points;
}

// An integer grid centred on the origin: every point has an exact partner and lies on many split
// planes.
Points grid(int n, std::mt19937&)
{
    const int side = std::max(1, static_cast<int>(std::cbrt(static_cast<double>(n))));
    Points points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                points.push_back(
                    {i - (side - 1) / 2.0, j - (side - 1) / 2.0, k - (side - 1) / 2.0});
    return points;
}

// Every point of a symmetric set three times, in random order.
Points duplicated(int n, std::mt19937& random)
{
    Points base = symmetric(std::max(1, n / 3), random);
    Points points;
    for (int copy = 0; copy < 3; ++copy)
        points.insert(points.end(), base.begin(), base.end());
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

Points allEqual(int n, std::mt19937&)
{
    return Points(n, Point{0.5, -0.25, 2.0});
}

// All on the plane of the axis the case mirrors in, so every point is its own mirror; the
// generator covers all three planes by zeroing the coordinate the seed picks.
Points onPlanes(int n, std::mt19937& random)
{
    Points points = uniform(n, random);
    std::uniform_int_distribution<int> plane(0, 2);
    for (Point& p : points) {
        switch (plane(random)) {
        case 0: p.x = 0.0; break;
        case 1: p.y = 0.0; break;
        default: p.z = -0.0; break;
        }
    }
    return points;
}

Points collinear(int n, std::mt19937& random)
{
    std::uniform_int_distribution<int> step(-20, 20);
    Points points(n);
    for (Point& p : points) {
        const double t = 0.1 * step(random);
        p = {t, 2.0 * t, -t};
    }
    return points;
}

// Points with NaN or infinite coordinates among ordinary ones, and coordinates near the cap.
Points awkward(int n, std::mt19937& random)
{
    Points points = symmetric(n, random);
    std::uniform_int_distribution<int> pick(0, 9);
    const double odd[] = {kNaN, kInf, -kInf, 5e7, -5e7, 1e300};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int choice = pick(random);
        if (choice < 6) {
            Point& p = points[i];
            (i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z) = odd[choice];
        }
    }
    return points;
}

TEST(MirrorMapTest, TreeSearchEqualsTheReference)
{
    struct Set {
        const char* name;
        Generator generate;
    };
    const Set sets[] = {
        {"uniform", uniform},
        {"lattice", lattice},
        {"symmetric", symmetric},
        {"jittered", jittered},
        {"grid", grid},
        {"duplicated", duplicated},
        {"all equal", allEqual},
        {"on the planes", onPlanes},
        {"collinear", collinear},
        {"NaN, infinite and huge", awkward},
    };
    const int sizes[] = {1, 2, 9, 60, 700};
    const double thresholds[] = {0.0, 1e-4, 0.05, 0.6, 1e9, kNaN};
    int seed = 1;
    for (const Set& set : sets) {
        for (int n : sizes) {
            std::mt19937 random(seed++);
            const Points points = set.generate(n, random);
            for (int axis = 0; axis < 3; ++axis) {
                for (double threshold : thresholds) {
                    SCOPED_TRACE(std::string(set.name) + ", " + std::to_string(points.size())
                        + " points, axis " + std::to_string(axis) + ", threshold "
                        + std::to_string(threshold));
                    const std::vector<int> expected
                        = bruteForce(points, axisFromValue(axis), threshold);
                    const std::vector<int> actual = compute(points, axisFromValue(axis), threshold);
                    ASSERT_EQ(firstDifference(expected, actual), "");
                }
            }
        }
    }
}

// The comparison above would pass for maps that are mostly identity; make sure the symmetric
// sets really pair their points, so that it checks the search and not only the fallback.
TEST(MirrorMapTest, SymmetricSetsPairTheirPoints)
{
    std::mt19937 random(99);
    const Points points = symmetric(4000, random);
    for (int axis = 0; axis < 3; ++axis) {
        const std::vector<int> map = compute(points, axisFromValue(axis), 1e-4);
        int paired = 0;
        for (std::size_t i = 0; i < map.size(); ++i) {
            if (map[i] == static_cast<int>(i))
                continue;
            ++paired;
            ASSERT_EQ(map[map[i]], static_cast<int>(i)) << "axis " << axis << ", point " << i;
        }
        EXPECT_GE(paired, static_cast<int>(points.size()) - 8) << "axis " << axis;
    }
}

} // namespace
} // namespace tolvane::mirrorMap
