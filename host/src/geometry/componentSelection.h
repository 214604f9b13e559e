// Mesh-vertex components in selection strings ("pCube1.vtx[0:3]").
#pragma once

namespace vnhost::geometry {

/// Lets selection lists resolve "object.vtx[a:b]" / "vtx[i]" / "vtx[*]" to the object's mesh
/// shape path with a vertex component, and print components back the same way. The object may
/// be the shape or its transform (the transform's first mesh shape that is not an
/// intermediate object). Called once at start-up.
void installComponentSelection();

} // namespace vnhost::geometry
