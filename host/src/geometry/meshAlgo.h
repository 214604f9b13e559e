// Builders of the primitive meshes the creation commands make.
#pragma once

#include "geometry/meshData.h"

namespace vnhost::geometry {

/// Every builder gives faces wound counter-clockwise seen from outside (their normals point
/// away from the centre; the plane's up, +Y). Sizes are centimetres; subdivision counts must
/// be at least the minimum each states (the commands check them).

/// A box of width (X) w, height (Y) h and depth (Z) d centred at the origin, with sx, sy, sz
/// (>= 1) faces along each side. Points: every lattice point on the surface, ordered by height
/// (the bottom face's points first), then by Z from back (-Z) to front, then by X from left to
/// right. For 1x1x1 that is the bottom face's four points then the top's.
MeshData cubeMesh(double w, double h, double d, int sx, int sy, int sz);

/// A grid in the XZ plane (y = 0), w along X and h along Z, sx by sy (>= 1) faces. Points in
/// rows from the front edge (z = h/2) to the back, each row from -X to +X.
MeshData planeMesh(double w, double h, int sx, int sy);

/// A sphere of radius r with sx (>= 3) divisions around Y and sy (>= 2) from pole to pole.
/// Points: the sy - 1 rings from the bottom up, each starting on +X and turning from +X
/// towards -Z (counter-clockwise seen from above), then the bottom pole, then the top pole.
MeshData sphereMesh(double r, int sx, int sy);

/// A cylinder of radius r and height h along Y centred at the origin, with sx (>= 3)
/// divisions around, sy (>= 1) along the height and sz rings on each cap (0: each cap is one
/// face round the end ring, with no centre point). Points: the
/// sy + 1 side rings from the bottom up, then the inner cap rings (bottom cap's from the rim
/// inwards, then the top cap's), then the bottom centre and the top centre (when sz >= 1). Rings
/// start on +X and turn as the sphere's do.
MeshData cylinderMesh(double r, double h, int sx, int sy, int sz);

} // namespace vnhost::geometry
