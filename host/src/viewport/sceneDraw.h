// The objects of a view's pass: meshes and locators with their display status.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>

#include <vector>

class M3dView;

namespace vnhost::viewport {

/// What a pass over the scene's objects is for.
enum class ObjectPass {
    Draw, ///< a refresh: every visible object in its display style and status colour
    Select, ///< GL select mode: every selectable object under its own GL name
};

/// Draws every visible object of the scene into `view`, whose GL state is current with the
/// camera's projection and view matrices loaded. Meshes follow the view's display style
/// (wireframe; flat or smooth shaded, with the wireframe on top when selected; points; bounding
/// box), locators are an axis cross, plug-in locators draw themselves through
/// MPxLocatorNode::draw between beginGL and endGL, joints are lines to their child joints.
/// Hidden and intermediate objects are skipped, and templated ones are left out of Select. In
/// ObjectPass::Select each object is drawn under the GL name of its position in `pickPaths`
/// (cleared and filled by the call), so the picker can map a hit back to the object's path.
/// Plug-in surface shapes are drawn through their UI's draw requests; in ObjectPass::Select they
/// are not drawn but listed in `surfaceShapes` (when given) with their display status, for the
/// picker to run their UI's select.
struct ShapeAtStatus {
    MDagPath path;
    M3dView::DisplayStatus status;
};
void drawSceneObjects(M3dView& view, ObjectPass pass, std::vector<MDagPath>* pickPaths = nullptr,
    std::vector<ShapeAtStatus>* surfaceShapes = nullptr);

/// Draws one object of the scene as the Draw pass would, in its own space: the caller has loaded
/// its world matrix (or the identity, to see the object's own coordinates). The status comes
/// from the selection. False, drawing nothing, for a path the pass does not draw (cameras,
/// transforms other than joints).
bool drawSceneObject(M3dView& view, const MDagPath& path);

/// Lets the feedback capture draw one object through drawSceneObject. Called at start-up.
void installObjectCapture();

} // namespace vnhost::viewport
