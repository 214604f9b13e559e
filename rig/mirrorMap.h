// The mirror map of a point set: for every point, the point at its mirror position across one
// of the three axis planes.
#pragma once

#include <maya/MPoint.h>

#include <cmath>
#include <vector>

namespace tolvane::mirrorMap {

/// A point in Cartesian form.
struct Point {
    double x;
    double y;
    double z;
};

/// The axis whose coordinate mirroring negates: the mirror plane is the plane through the origin
/// normal to it.
enum class Axis { X = 0, Y = 1, Z = 2 };

/// The axis an attribute value names: 0 is X, 1 is Y, and every other value is Z.
Axis axisFromValue(int value);

/// Nearest distances at or beyond this never make a partner, whatever the threshold.
constexpr double kDistanceCap = 1.0e8;

/// The Cartesian form of a homogeneous point: x, y and z divided by w unless w is 0 or 1 (then
/// they are taken as they are), the same form MPoint::distanceTo measures on.
Point cartesian(const MPoint& point);

/// The squared distance the map measures with: dx² + dy² + dz², summed in that order, and the
/// distance, its square root. Both map functions use these definitions so that their comparisons
/// see the same rounded values.
inline double squaredDistance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

inline double distance(const Point& a, const Point& b)
{
    return std::sqrt(squaredDistance(a, b));
}

/// The map of `points` mirrored across the plane of `axis`, the reference definition, in n²
/// distance evaluations: entry i is the lowest index j whose distance to the mirror position of
/// point i is the smallest, when that distance is below kDistanceCap and not above `threshold`;
/// else i. Points on the plane map to themselves (or to a lower-indexed copy at the same place).
/// A point with a NaN or infinite coordinate maps to itself and is nobody's partner, since every
/// distance from or to it is NaN or infinite. A NaN threshold lets every partner below the cap
/// through; a negative one none.
std::vector<int> bruteForce(const std::vector<Point>& points, Axis axis, double threshold);

/// The same map as bruteForce, entry for entry, for every input, computed with a kd-tree.
///
/// Cost: O(n log n) to build the tree and, for ordinary meshes, O(log n) per point to query it;
/// one thread, no locks; memory about 40 bytes per point.
///
/// Why a kd-tree rather than a hash grid: a grid's cell size has to be tied either to the
/// threshold (then a threshold large against the point spacing, or 0, gives crowded or unusable
/// cells) or to the point density (then the threshold decides how many cells each query reads).
/// The tree needs no such size: it adapts to the point distribution, uneven density costs it
/// nothing, and it answers the unbounded nearest query a threshold of 1e8 or more asks for.
/// Measured on symmetric meshes with the default threshold (bench/mirrorMapBench.cpp), a grid of
/// cells twice the threshold was faster up to 100k points (about 1.5x) and slower at 1M (about
/// 0.6x); the tree's independence from the threshold decides.
///
/// Exactness: the search compares the very distances bruteForce compares (same function, same
/// rounding) in (distance, index) order, and prunes a subtree only when a lower bound, rounded
/// the same way, shows every point in it strictly farther than the current limit. Exact duplicate
/// points share one tree entry, the lowest index, which is the one bruteForce would pick.
std::vector<int> compute(const std::vector<Point>& points, Axis axis, double threshold);

} // namespace tolvane::mirrorMap
