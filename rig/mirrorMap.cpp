// The mirror map of a point set, by brute force and with a kd-tree.
#include "rig/mirrorMap.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>

namespace tolvane::mirrorMap {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

Point mirrored(const Point& point, Axis axis)
{
    switch (axis) {
    case Axis::X: return {-point.x, point.y, point.z};
    case Axis::Y: return {point.x, -point.y, point.z};
    case Axis::Z: break;
    }
    return {point.x, point.y, -point.z};
}

bool isFinite(const Point& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

/// The largest s with sqrt(s) <= limit, so that "sqrt(s) > limit" can be tested as "s > bound"
/// without a square root and without a rounding difference. `limit` is finite and not negative;
/// `start`, when given, is a value whose square root is known to be at most `limit`.
double squaredBound(double limit, double start = -1.0)
{
    assert(limit >= 0.0 && limit <= kDistanceCap);
    if (limit == 0.0)
        return 0.0;
    double bound = start;
    if (bound < 0.0) {
        bound = limit * limit;
        while (bound > 0.0 && std::sqrt(bound) > limit)
            bound = std::nextafter(bound, 0.0);
    }
    for (;;) {
        const double up = std::nextafter(bound, kInfinity);
        if (std::sqrt(up) > limit)
            return bound;
        bound = up;
    }
}

/// A point of the tree: its coordinates, indexable by axis, and its index in the input.
struct Entry {
    std::array<double, 3> c;
    int index;
};

/// A tree node. An inner node splits [begin, end) at `split` on `axis`: its left child (the next
/// node) holds the entries of [begin, middle) whose coordinates are at most `split`, its right
/// child (`right`) those of [middle, end), at least `split`. A leaf has axis -1 and scans
/// [begin, end).
struct TreeNode {
    double split;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t right;
    int axis;
};

constexpr std::uint32_t kLeafSize = 8;

/// A kd-tree over the finite points of the input, split at the median of the widest extent.
class KdTree {
public:
    explicit KdTree(const std::vector<Point>& points)
    {
        m_entries.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            if (isFinite(points[i]))
                m_entries.push_back({{points[i].x, points[i].y, points[i].z}, static_cast<int>(i)});
        m_nodes.reserve(m_entries.size() / (kLeafSize / 2) + 1);
        if (!m_entries.empty())
            build(0, static_cast<std::uint32_t>(m_entries.size()));
    }

    /// The entries in tree order: neighbours in it are near in space, which makes a good query
    /// order. Entries dropped as duplicates stay in this list.
    const std::vector<Entry>& entries() const { return m_entries; }

    /// The lowest index among the points nearest `query` whose distance passes `accepts`, given
    /// as the first-accepted limit; -1 when none does. See Query for the rule.
    int nearest(const Entry& query, double limit, double limitBound, bool capped) const;

private:
    std::uint32_t build(std::uint32_t begin, std::uint32_t end);

    std::vector<Entry> m_entries;
    std::vector<TreeNode> m_nodes;
};

std::uint32_t KdTree::build(std::uint32_t begin, std::uint32_t end)
{
    const auto nodeIndex = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back({0.0, begin, end, 0, -1});

    std::array<double, 3> low = m_entries[begin].c;
    std::array<double, 3> high = low;
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], m_entries[i].c[k]);
            high[k] = std::max(high[k], m_entries[i].c[k]);
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (high[k] - low[k] > high[axis] - low[axis])
            axis = k;

    if (high[axis] == low[axis]) {
        // Every entry here is at the same place: only the lowest index can ever be chosen.
        auto lowest = std::min_element(m_entries.begin() + begin, m_entries.begin() + end,
            [](const Entry& a, const Entry& b) { return a.index < b.index; });
        std::iter_swap(m_entries.begin() + begin, lowest);
        m_nodes[nodeIndex].end = begin + 1;
        return nodeIndex;
    }
    if (end - begin <= kLeafSize)
        return nodeIndex;

    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(m_entries.begin() + begin, m_entries.begin() + middle, m_entries.begin() + end,
        [axis](const Entry& a, const Entry& b) { return a.c[axis] < b.c[axis]; });
    const double split = m_entries[middle].c[axis];
    build(begin, middle);
    const std::uint32_t right = build(middle, end);
    TreeNode& node = m_nodes[nodeIndex];
    node.split = split;
    node.axis = axis;
    node.right = right;
    return nodeIndex;
}

// The search keeps the best (distance, index) so far. A point is taken when its distance is
// below the best, or equal to it with a lower index; before the first, when it is within
// `limit` (and below the cap when `capped`, where `limit` is the cap itself). `limitBound` is
// squaredBound(limit): a squared distance above it means a distance above the limit, which
// rejects a point or, as a lower bound, a whole subtree.
int KdTree::nearest(const Entry& query, double limit, double limitBound, bool capped) const
{
    const Point q{query.c[0], query.c[1], query.c[2]};
    int best = -1;
    double bestDistance = limit;

    // Subtrees still to visit, with the squared lower bound of their distances.
    std::array<std::pair<std::uint32_t, double>, 64> stack;
    std::size_t depth = 0;
    stack[depth++] = {0, 0.0};
    while (depth > 0) {
        auto [nodeIndex, lowerBound] = stack[--depth];
        if (lowerBound > limitBound)
            continue;
        const TreeNode* node = &m_nodes[nodeIndex];
        while (node->axis >= 0) {
            const double offset = query.c[node->axis] - node->split;
            const std::uint32_t nearChild = offset <= 0.0 ? nodeIndex + 1 : node->right;
            const std::uint32_t farChild = offset <= 0.0 ? node->right : nodeIndex + 1;
            const double farBound = offset * offset;
            if (farBound <= limitBound) {
                assert(depth < stack.size());
                stack[depth++] = {farChild, farBound};
            }
            nodeIndex = nearChild;
            node = &m_nodes[nodeIndex];
        }
        for (std::uint32_t i = node->begin; i < node->end; ++i) {
            const Entry& entry = m_entries[i];
            const double squared = squaredDistance(q, {entry.c[0], entry.c[1], entry.c[2]});
            if (squared > limitBound)
                continue;
            const double d = std::sqrt(squared);
            if (best < 0) {
                if (capped && d >= kDistanceCap)
                    continue;
            } else if (d > bestDistance || (d == bestDistance && entry.index > best)) {
                continue;
            }
            if (best < 0 || d < bestDistance) {
                bestDistance = d;
                limitBound = squaredBound(d, squared);
            }
            best = entry.index;
        }
    }
    return best;
}

} // namespace

Axis axisFromValue(int value)
{
    switch (value) {
    case 0: return Axis::X;
    case 1: return Axis::Y;
    default: return Axis::Z;
    }
}

Point cartesian(const MPoint& point)
{
    if (point.w == 0.0 || point.w == 1.0)
        return {point.x, point.y, point.z};
    return {point.x / point.w, point.y / point.w, point.z / point.w};
}

std::vector<int> bruteForce(const std::vector<Point>& points, Axis axis, double threshold)
{
    const int n = static_cast<int>(points.size());
    std::vector<int> map(points.size());
    for (int i = 0; i < n; ++i) {
        const Point m = mirrored(points[i], axis);
        double best = kDistanceCap;
        int partner = i;
        for (int j = 0; j < n; ++j) {
            const double d = distance(m, points[j]);
            if (d < best) {
                best = d;
                partner = j;
            }
        }
        if (best > threshold)
            partner = i;
        map[i] = partner;
    }
    return map;
}

std::vector<int> compute(const std::vector<Point>& points, Axis axis, double threshold)
{
    std::vector<int> map(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        map[i] = static_cast<int>(i);
    // A negative threshold rejects every distance.
    if (points.empty() || threshold < 0.0)
        return map;

    // A partner is at most `threshold` away and below the cap; a NaN threshold rejects nothing.
    const bool capped = !(threshold < kDistanceCap);
    const double limit = capped ? kDistanceCap : threshold;
    const double limitBound = squaredBound(limit);

    const KdTree tree(points);
    for (const Entry& entry : tree.entries()) {
        const Point m = mirrored({entry.c[0], entry.c[1], entry.c[2]}, axis);
        const int partner = tree.nearest({{m.x, m.y, m.z}, entry.index}, limit, limitBound, capped);
        if (partner >= 0)
            map[entry.index] = partner;
    }
    return map;
}

} // namespace tolvane::mirrorMap
