// Picking scene objects at a position of a view, through GL select mode over the scene-objects
// pass.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include <vector>

class M3dView;

namespace vnhost::interaction {

/// The side in pixels of the square a click picks in: what is drawn within 3 pixels of the
/// cursor counts as under it.
inline constexpr int kPickRegionSize = 7;

/// One object under the cursor and the nearest depth (0 near plane .. 1 far plane) it was drawn
/// at inside the pick region.
struct PickHit {
    MDagPath path;
    double depth = 0.0;
    /// For a plug-in surface shape, what its UI's select added (the shape or its
    /// components); empty for other objects.
    MSelectionList items;
    /// The UI picked components (of a hilited shape) rather than the object.
    bool component = false;
};

/// The objects drawn in the `regionSize` square centred on view pixel (x, y), counted from the
/// view's bottom-left corner as the API's view coordinates are, nearest first. Every object of
/// the scene-objects pass takes part (meshes in the view's display style, locators, plug-in
/// locators, joints); hidden and intermediate objects do not. Plug-in surface shapes are
/// picked through their UI's select (a single selection), each hit at the nearest depth of
/// its own select passes; a component pick of a hilited shape comes before every object hit. Fails
/// with an error when the view has no panel or there is no OpenGL device; an empty result is a
/// miss.
MStatus pickObjectsAt(
    M3dView& view, int x, int y, std::vector<PickHit>& hits, int regionSize = kPickRegionSize);

/// The objects drawn anywhere in the rectangle with corners (x0, y0) and (x1, y1), both
/// included, in the order they were drawn (a marquee). Plug-in surface shapes are picked through
/// their UI's select as a region selection, so a hilited shape's UI may give several components.
/// Fails as pickObjectsAt does.
MStatus pickObjectsIn(M3dView& view, int x0, int y0, int x1, int y1, std::vector<PickHit>& hits);

/// The path a click selects for a hit: the transform of a shape, the node itself otherwise.
MDagPath selectionPathOf(const MDagPath& hit);

} // namespace vnhost::interaction
