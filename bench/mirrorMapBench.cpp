// The mirror map on symmetric meshes of 10k, 100k and 1M points: our kd-tree search beside the
// brute-force rule (10k and 100k only), nanoflann's kd-tree with its 1-nearest-neighbour query
// set, and a hash grid, in one run. Each run counts the entries where its map differs from ours.
#include "bench/benchRatios.h"
#include "rig/mirrorMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nanoflann.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::mirrorMap::Axis;
using tolvane::mirrorMap::Point;

constexpr double kThreshold = 1.0e-4; // the node's default

// A bumpy closed surface symmetric across the X plane, sampled on a latitude-longitude grid in
// mesh order (mirror partners agree up to the rounding of sin and cos), plus a few points off
// the plane without partner.
std::vector<Point> symmetricMesh(int n)
{
    const int rings = std::max(2, static_cast<int>(std::sqrt(n / 2.0)));
    const int segments = std::max(4, (n - 8) / rings / 2 * 2);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(rings) * segments + 8);
    const double pi = 3.14159265358979323846;
    for (int r = 0; r < rings; ++r) {
        const double theta = pi * (r + 0.5) / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * pi * s / segments;
            const double bump = 1.0 + 0.1 * std::cos(3.0 * theta) * std::cos(2.0 * phi);
            points.push_back({bump * std::sin(theta) * std::cos(phi), 1.5 * bump * std::cos(theta),
                bump * std::sin(theta) * std::sin(phi)});
        }
    }
    for (int i = 0; i < 8; ++i)
        points.push_back({0.3 + 0.01 * i, 0.2 * i - 0.7, 0.05 * i});
    return points;
}

const std::vector<Point>& mesh(int n)
{
    static std::map<int, std::vector<Point>> meshes;
    auto it = meshes.find(n);
    if (it == meshes.end())
        it = meshes.emplace(n, symmetricMesh(n)).first;
    return it->second;
}

// nanoflann's view of the same double points.
struct Cloud {
    const std::vector<Point>& points;
    std::size_t kdtree_get_point_count() const { return points.size(); }
    double kdtree_get_pt(std::size_t i, std::size_t axis) const
    {
        const Point& p = points[i];
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};

using NanoflannTree
    = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3>;

// Builds nanoflann's tree and runs one 1-nearest query per mirrored point; a partner farther than
// the threshold gives the point itself, as in our map.
std::vector<int> nanoflannMap(const std::vector<Point>& points, double threshold)
{
    const Cloud cloud{points};
    NanoflannTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    std::vector<int> map(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double query[3] = {-points[i].x, points[i].y, points[i].z};
        std::uint32_t nearest = 0;
        double squared = 0.0;
        nanoflann::KNNResultSet<double, std::uint32_t> result(1);
        result.init(&nearest, &squared);
        tree.findNeighbors(result, query, nanoflann::SearchParams());
        map[i] = std::sqrt(squared) <= threshold ? static_cast<int>(nearest) : static_cast<int>(i);
    }
    return map;
}

// A hash grid with cells of twice the threshold, so that the ball a query searches meets at most
// eight cells; a counting sort puts each cell's points together and an open-addressing table
// finds a cell's range. This is the alternative to the tree, kept here to measure it: it answers
// only queries bounded by the threshold and assumes coordinates within ±2^20 cells.
std::vector<int> hashGridMap(const std::vector<Point>& points, double threshold)
{
    const double cell = 2.0 * threshold;
    auto cellOf = [cell](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
    auto keyOf = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        const std::uint64_t mask = (1u << 21) - 1;
        return ((static_cast<std::uint64_t>(x) & mask) << 42)
            | ((static_cast<std::uint64_t>(y) & mask) << 21)
            | (static_cast<std::uint64_t>(z) & mask);
    };
    const std::size_t n = points.size();
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    struct Slot {
        std::uint64_t key = ~0ull;
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    std::vector<Slot> table(slots);
    auto find = [&table, slots](std::uint64_t key) -> Slot& {
        std::size_t at = (key * 0x9E3779B97F4A7C15ull) >> 20 & (slots - 1);
        while (table[at].key != key && table[at].key != ~0ull)
            at = (at + 1) & (slots - 1);
        return table[at];
    };
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = keyOf(cellOf(points[i].x), cellOf(points[i].y), cellOf(points[i].z));
        Slot& slot = find(keys[i]);
        slot.key = keys[i];
        ++slot.count;
    }
    std::uint32_t offset = 0;
    for (Slot& slot : table) {
        slot.begin = offset;
        offset += slot.count;
        slot.count = 0;
    }
    std::vector<std::uint32_t> sorted(n);
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = find(keys[i]);
        sorted[slot.begin + slot.count++] = static_cast<std::uint32_t>(i);
    }

    std::vector<int> map(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point m{-points[i].x, points[i].y, points[i].z};
        int best = static_cast<int>(i);
        double bestDistance = threshold;
        bool found = false;
        for (std::int64_t x = cellOf(m.x - threshold); x <= cellOf(m.x + threshold); ++x)
            for (std::int64_t y = cellOf(m.y - threshold); y <= cellOf(m.y + threshold); ++y)
                for (std::int64_t z = cellOf(m.z - threshold); z <= cellOf(m.z + threshold); ++z) {
                    const Slot& slot = find(keyOf(x, y, z));
                    for (std::uint32_t k = 0; k < slot.count; ++k) {
                        const std::uint32_t j = sorted[slot.begin + k];
                        const double d = tolvane::mirrorMap::distance(m, points[j]);
                        if (d < bestDistance || (d == bestDistance && (!found || int(j) < best))) {
                            bestDistance = d;
                            best = static_cast<int>(j);
                            found = true;
                        }
                    }
                }
        map[i] = best;
    }
    return map;
}

int differences(const std::vector<int>& a, const std::vector<int>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// Times one way of computing the map; its "differences" counter is the number of entries that
// differ from our map (0 for the reference, which is the check that ours is exact).
template <std::vector<int> (*mapOf)(const std::vector<Point>&, double)>
void run(benchmark::State& state)
{
    const std::vector<Point>& points = mesh(static_cast<int>(state.range(0)));
    std::vector<int> map;
    for (auto _ : state) {
        map = mapOf(points, kThreshold);
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["differences"]
        = differences(tolvane::mirrorMap::compute(points, Axis::X, kThreshold), map);
}

std::vector<int> oursMap(const std::vector<Point>& points, double threshold)
{
    return tolvane::mirrorMap::compute(points, Axis::X, threshold);
}

std::vector<int> bruteForceMap(const std::vector<Point>& points, double threshold)
{
    return tolvane::mirrorMap::bruteForce(points, Axis::X, threshold);
}

void Ours(benchmark::State& state)
{
    run<oursMap>(state);
}
void BruteForce(benchmark::State& state)
{
    run<bruteForceMap>(state);
}
void Nanoflann(benchmark::State& state)
{
    run<nanoflannMap>(state);
}
void HashGrid(benchmark::State& state)
{
    run<hashGridMap>(state);
}

BENCHMARK(Ours)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForce)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Nanoflann)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashGrid)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    // Entries of another method's map that differ from ours (not run: no figure).
    auto differing = [&](const char* figure, const char* run, const char* goal) {
        const double count = reporter.counter(run, "differences");
        tolvane::bench::Goal g{figure, std::max(count, 0.0), 0, 1, 0, goal, 0,
            tolvane::bench::Unit::kCount, count >= 0};
        return g;
    };
    std::vector<tolvane::bench::Goal> goals;
    for (const auto& [n, size] : {std::pair{10000, "10k"}, {100000, "100k"}, {1000000, "1M"}}) {
        const std::vector<int> ours = oursMap(mesh(n), kThreshold);
        int paired = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            paired += ours[i] != static_cast<int>(i);
        goals.push_back({std::string("points paired, ") + size, double(paired), 0, 1, 0, "", 0,
            tolvane::bench::Unit::kCount, true});
    }
    goals.insert(goals.end(),
        {
            differing("entries differing from brute force, 10k", "BruteForce/10000/iterations:1",
                "none (the same map)"),
            differing("entries differing from brute force, 100k", "BruteForce/100000/iterations:1",
                "none (the same map)"),
            {"ours vs brute force, 10k", ns("Ours/10000"), ns("BruteForce/10000/iterations:1")},
            {"ours vs brute force, 100k", ns("Ours/100000"), ns("BruteForce/100000/iterations:1"),
                1, 0.01, "<= 0.01x (100x faster)"},
            {"ours vs nanoflann, 10k", ns("Ours/10000"), ns("Nanoflann/10000"), 1, 1,
                "<= 1x (as fast as nanoflann)"},
            {"ours vs nanoflann, 100k", ns("Ours/100000"), ns("Nanoflann/100000"), 1, 1,
                "<= 1x (as fast as nanoflann)"},
            {"ours vs nanoflann, 1M", ns("Ours/1000000"), ns("Nanoflann/1000000"), 1, 1,
                "<= 1x (as fast as nanoflann)"},
            {"ours vs a hash grid, 10k", ns("Ours/10000"), ns("HashGrid/10000")},
            {"ours vs a hash grid, 100k", ns("Ours/100000"), ns("HashGrid/100000")},
            {"ours vs a hash grid, 1M", ns("Ours/1000000"), ns("HashGrid/1000000")},
            {"ours alone, 100k, one core", ns("Ours/100000"), 0, 1, 0, "well under 100 ms", 100e6},
        });
    reporter.printGoals(goals);
    return 0;
}
