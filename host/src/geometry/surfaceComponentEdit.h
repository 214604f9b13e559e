// Editing the components of plug-in surface shapes from host commands: move, rotate and scale
// through the shape's transformUsing, delete through deleteComponents, positions through its
// geometry iterator.
#pragma once

#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace vnhost::geometry {

/// The points of a plug-in shape's components (every point for a null component) in the
/// shape's own space, in the order of its geometry iterator. False when the shape accepts no
/// iterator for them.
bool shapeComponentPoints(
    const MObject& shapeNode, const MObject& component, std::vector<MPoint>& points);

/// Where the single plug-in shape component a name gives lies ("trail1Shape.vtx[3]"), for
/// pointPosition and xform -q -t. False when the name gives no plug-in shape components (the
/// caller tries meshes); true with `status` failed (error shown, naming `command`) when it
/// names several or a range the shape refuses.
bool shapeComponentPosition(
    const char* command, const std::string& name, bool world, MPoint& point, MStatus& status);

/// Sets the command hooks (componentEdit.h) of move/rotate/scale and delete. Called once at
/// start-up.
void installShapeComponentEditing();

} // namespace vnhost::geometry
