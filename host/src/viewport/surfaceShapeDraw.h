// Drawing and picking plug-in surface shapes through their UI objects.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDrawInfo.h>
#include <maya/MMatrix.h>
#include <maya/MSelectInfo.h>
#include <maya/MSelectionList.h>

#include <vector>

/// Builds the draw and select infos the host hands to a shape's UI.
struct MDrawInfoAccess {
    static MDrawInfo drawInfo(const M3dView& view, const MDagPath& path,
        M3dView::DisplayStatus status, M3dView::DisplayStyle style);
    static MSelectInfo selectInfo(const M3dView& view, const MDagPath& path,
        M3dView::DisplayStatus status, M3dView::DisplayStyle style, bool singleSelection,
        const MMatrix& alignment);
    /// For each addSelection the UI made, whether it was a component pick.
    static const std::vector<bool>& componentFlags(const MSelectInfo& info);
};

namespace vnhost::viewport {

/// Draws the plug-in surface shape at `path` as a refresh does: asks its UI for its draw
/// requests (objectAndActiveOnly false) and hands each one to the UI's draw. The caller has
/// loaded the shape's world matrix. A draw that throws or leaves its beginGL open is reported
/// and closed.
void drawSurfaceShape(M3dView& view, const MDagPath& path, M3dView::DisplayStatus status,
    M3dView::DisplayStyle style);

/// What one shape's select reported.
struct SurfaceShapePick {
    MSelectionList items; ///< what the UI added, in order
    std::vector<bool> isComponent; ///< per item: a component pick
    double depth = 1.0; ///< nearest depth of the UI's own select passes (0 near .. 1 far)
};

/// Runs the UI's select for the shape at `path` in `view` (whose panel has its pick region
/// set) as a single-selection click, or as a region selection (a marquee) when
/// `singleSelection` is false: the camera's matrices and the shape's world matrix are loaded,
/// the alignment matrix is the camera's view matrix (z grows towards the viewer). True when the
/// UI picked something.
bool pickSurfaceShape(M3dView& view, const MDagPath& path, M3dView::DisplayStatus status,
    SurfaceShapePick& pick, bool singleSelection = true);

/// Lets MPxSurfaceShape::childChanged ask for a redraw. Called at start-up.
void installSurfaceShapeRedraw();
/// The redraw asked for by childChanged has happened (a refresh started).
void clearRequestedRedraw();

} // namespace vnhost::viewport
