// Host-side access to plug-in surface shapes and their UI objects.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>

class MPxSurfaceShape;
class MPxSurfaceShapeUI;

/// Reaches the parts of MPxSurfaceShape and MPxSurfaceShapeUI the host keeps private.
struct MPxSurfaceShapeAccess {
    /// The plug-in surface shape behind a node, or null.
    static MPxSurfaceShape* shapeOf(const MObject& node);
    /// The shape's UI object, made with its type's UI creator on first use (null when the type
    /// has none or the creator returned nothing). The shape owns it.
    static MPxSurfaceShapeUI* uiOf(const MObject& node);
    /// How many times the shape told the host its bounding box changed (childChanged with
    /// kBoundingBoxChanged): what tests watch a shape's rebuilds by.
    static unsigned int boundingBoxChanges(const MObject& node);
};

namespace vnhost::geometry {

/// Registers the abstract "surfaceShape" type plug-in shapes derive from (the DAG shape with
/// the control-point array). Called once with the geometry types.
void registerSurfaceShapeType();

/// Set by the views: asks for the panels to be redrawn when the host next goes idle (one
/// request however many shapes change before then).
void setRedrawRequester(void (*requester)());

} // namespace vnhost::geometry
