// Builders of the primitive meshes.
#include "geometry/meshAlgo.h"

#include <maya/MVector.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace vnhost::geometry {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Collects points and faces; each face is turned so that its normal points along `outward`.
class MeshBuilder {
public:
    // Returns the new point's index, counting from 0 in order of the calls. Equal points are not
    // merged, and the builders compute indices from this order, so moving an addPoint call breaks
    // their formulas.
    int addPoint(const MPoint& point)
    {
        m_points.push_back(point);
        return static_cast<int>(m_points.size()) - 1;
    }

    // The points of the face must have been added already. The normal is taken from the first
    // three corners, so these must not lie on one line; a zero product leaves the order as given.
    void addFace(std::vector<int> face, const MVector& outward)
    {
        assert(face.size() >= 3);
        const MPoint& a = m_points[static_cast<size_t>(face[0])];
        const MPoint& b = m_points[static_cast<size_t>(face[1])];
        const MPoint& c = m_points[static_cast<size_t>(face[2])];
        // Reversing all but the first corner flips the winding yet keeps the starting point: {0,
        // 1, 2, 3} becomes {0, 3, 2, 1}.
        if (((b - a) ^ (c - a)) * outward < 0.0)
            std::reverse(face.begin() + 1, face.end());
        m_counts.push_back(static_cast<int>(face.size()));
        m_connects.insert(m_connects.end(), face.begin(), face.end());
    }

    const MPoint& point(int index) const { return m_points[static_cast<size_t>(index)]; }

    // Moves the collected arrays into the mesh, so the builder is spent afterwards and build() is
    // the last call on it.
    MeshData build()
    {
        MeshData mesh;
        const MStatus status
            = mesh.setMesh(std::move(m_points), std::move(m_counts), std::move(m_connects));
        assert(status && "a primitive builder made an inconsistent mesh");
        (void)status;
        return mesh;
    }

private:
    std::vector<MPoint> m_points;
    std::vector<int> m_counts;
    std::vector<int> m_connects;
};

/// Where a ring point lies: angle i of n around Y, starting on +X towards -Z.
MPoint ringPoint(double radius, double y, int i, int n)
{
    const double angle = 2.0 * kPi * i / n;
    // The minus sign on Z gives the turn towards -Z: with n = 4, i = 1 is a quarter turn and lands
    // on (0, y, -radius).
    return MPoint(radius * std::cos(angle), y, -radius * std::sin(angle));
}

/// The outward direction of a face from its first three points relative to a centre.
MVector awayFrom(const MeshBuilder& builder, const std::vector<int>& face, const MPoint& centre)
{
    // The sum is not divided by the corner count, because addFace uses only the sign of its
    // product with the normal.
    MVector sum;
    for (int index : face)
        sum += builder.point(index) - centre;
    return sum;
}

} // namespace

MeshData cubeMesh(double w, double h, double d, int sx, int sy, int sz)
{
    MeshBuilder builder;
    // Lattice coordinates (x, y, z) of the surface points to their indices.
    std::map<std::tuple<int, int, int>, int> lattice;
    auto onSurface = [&](int i, int j, int k) {
        return i == 0 || i == sx || j == 0 || j == sy || k == 0 || k == sz;
    };
    // The nesting fixes the point order: X runs fastest, then Z, then Y. Interior lattice points
    // get no index; a 2x2x2 box has 27 lattice points and makes 26, leaving out the middle one.
    for (int j = 0; j <= sy; ++j)
        for (int k = 0; k <= sz; ++k)
            for (int i = 0; i <= sx; ++i)
                if (onSurface(i, j, k))
                    lattice[{i, j, k}] = builder.addPoint(MPoint(w * (double(i) / sx - 0.5),
                        h * (double(j) / sy - 0.5), d * (double(k) / sz - 0.5)));

    // Each side: the axis it faces along, which end, and the two axes its grid spans.
    const int sizes[3] = {sx, sy, sz};
    for (int axis = 0; axis < 3; ++axis) {
        // The axes are taken cyclically, so u cross v points along +axis: for axis 1 (Y), u is Z
        // and v is X.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int end : {0, 1}) {
            MVector outward;
            outward[static_cast<unsigned int>(axis)] = end ? 1.0 : -1.0;
            for (int a = 0; a < sizes[u]; ++a)
                for (int b = 0; b < sizes[v]; ++b) {
                    // Finds a corner of cell (a, b) on this side. The coordinate along the axis is
                    // always 0 or the full size, so the point is on the surface and lattice.at
                    // finds it. Sides that meet share their edge points through the map.
                    auto at = [&](int du, int dv) {
                        int c[3];
                        c[axis] = end ? sizes[axis] : 0;
                        c[u] = a + du;
                        c[v] = b + dv;
                        return lattice.at({c[0], c[1], c[2]});
                    };
                    // This order winds towards +axis; on the side at end 0 addFace turns it round.
                    builder.addFace({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, outward);
                }
        }
    }
    return builder.build();
}

MeshData planeMesh(double w, double h, int sx, int sy)
{
    MeshBuilder builder;
    for (int row = 0; row <= sy; ++row)
        for (int column = 0; column <= sx; ++column)
            builder.addPoint(
                MPoint(w * (double(column) / sx - 0.5), 0.0, h * (0.5 - double(row) / sy)));
    // A row has one more point than it has faces: with sx = 3, at(1, 0) is 4.
    auto at = [&](int row, int column) { return row * (sx + 1) + column; };
    for (int row = 0; row < sy; ++row)
        for (int column = 0; column < sx; ++column)
            builder.addFace({at(row, column), at(row, column + 1), at(row + 1, column + 1),
                                at(row + 1, column)},
                MVector(0.0, 1.0, 0.0));
    return builder.build();
}

MeshData sphereMesh(double r, int sx, int sy)
{
    MeshBuilder builder;
    // The poles are left out, as a ring there would collapse to one point. With sy = 2 the only
    // ring is the equator, at latitude 0.
    for (int ring = 1; ring < sy; ++ring) {
        const double latitude = -kPi / 2.0 + kPi * ring / sy;
        for (int i = 0; i < sx; ++i)
            builder.addPoint(ringPoint(r * std::cos(latitude), r * std::sin(latitude), i, sx));
    }
    // The poles come after all rings, so ring indices start at 0 and the bottom pole is (sy - 1) *
    // sx.
    const int bottom = builder.addPoint(MPoint(0.0, -r, 0.0));
    const int top = builder.addPoint(MPoint(0.0, r, 0.0));
    // Rings count from 1 here. The modulo closes the ring: with sx = 8, at(2, 8) is 8, the same
    // point as at(2, 0).
    auto at = [&](int ring, int i) { return (ring - 1) * sx + (i % sx); };
    const MPoint centre(0.0, 0.0, 0.0);
    // Faces go column by column, each from the bottom triangle through sy - 2 quads to the top
    // triangle, which makes sx * sy faces in all. With sy = 2 both triangles rest on the same
    // ring.
    for (int i = 0; i < sx; ++i) {
        std::vector<int> face = {bottom, at(1, i + 1), at(1, i)};
        builder.addFace(face, MVector(0.0, -1.0, 0.0));
        for (int ring = 1; ring < sy - 1; ++ring) {
            face = {at(ring, i), at(ring, i + 1), at(ring + 1, i + 1), at(ring + 1, i)};
            builder.addFace(face, awayFrom(builder, face, centre));
        }
        face = {top, at(sy - 1, i), at(sy - 1, i + 1)};
        builder.addFace(face, MVector(0.0, 1.0, 0.0));
    }
    return builder.build();
}

MeshData cylinderMesh(double r, double h, int sx, int sy, int sz)
{
    MeshBuilder builder;
    for (int ring = 0; ring <= sy; ++ring)
        for (int i = 0; i < sx; ++i)
            builder.addPoint(ringPoint(r, h * (double(ring) / sy - 0.5), i, sx));
    const double capY[2] = {-h / 2.0, h / 2.0};
    for (int cap = 0; cap < 2; ++cap)
        for (int step = 1; step < sz; ++step)
            for (int i = 0; i < sx; ++i)
                builder.addPoint(ringPoint(r * (sz - step) / sz, capY[cap], i, sx));
    // With no cap subdivisions each cap is one face round the end ring, without a centre.
    const int centre[2] = {sz > 0 ? builder.addPoint(MPoint(0.0, capY[0], 0.0)) : -1,
        sz > 0 ? builder.addPoint(MPoint(0.0, capY[1], 0.0)) : -1};

    // The side rings take the first (sy + 1) * sx indices, and the inner cap rings follow.
    const int innerStart = (sy + 1) * sx;
    // Point i of a cap's ring `step` counted from the rim (0, the side's end ring) inwards.
    auto capPoint = [&](int cap, int step, int i) {
        i %= sx;
        if (step == 0)
            return (cap == 0 ? 0 : sy * sx) + i;
        // Each cap has sz - 1 inner rings. With sx = 8, sy = 2 and sz = 3, the inner rings start
        // at 24 and the top cap's first one at 24 + 2 * 8 = 40.
        return innerStart + (cap * (sz - 1) + step - 1) * sx + i;
    };
    const MPoint origin(0.0, 0.0, 0.0);
    for (int ring = 0; ring < sy; ++ring)
        for (int i = 0; i < sx; ++i) {
            const int next = (i + 1) % sx;
            const std::vector<int> face
                = {ring * sx + i, ring * sx + next, (ring + 1) * sx + next, (ring + 1) * sx + i};
            MVector outward = awayFrom(builder, face, origin);
            // The side is vertical, so only the direction away from the Y axis counts, whatever
            // the height of the ring.
            outward.y = 0.0;
            builder.addFace(face, outward);
        }
    for (int cap = 0; cap < 2; ++cap) {
        const MVector outward(0.0, cap == 0 ? -1.0 : 1.0, 0.0);
        // The single cap face has sx corners, all on the side's end ring; the centre index is -1
        // here and must not be used.
        if (sz == 0) {
            std::vector<int> face;
            for (int i = 0; i < sx; ++i)
                face.push_back(capPoint(cap, 0, i));
            builder.addFace(face, outward);
            continue;
        }
        // Quads join each ring to the next one inwards. With sz = 1 this makes none, and the
        // triangles below run straight from the rim to the centre.
        for (int step = 0; step < sz - 1; ++step)
            for (int i = 0; i < sx; ++i)
                builder.addFace({capPoint(cap, step, i), capPoint(cap, step, i + 1),
                                    capPoint(cap, step + 1, i + 1), capPoint(cap, step + 1, i)},
                    outward);
        for (int i = 0; i < sx; ++i)
            builder.addFace(
                {capPoint(cap, sz - 1, i), capPoint(cap, sz - 1, i + 1), centre[cap]}, outward);
    }
    return builder.build();
}

} // namespace vnhost::geometry
