// Drawing and picking the handles of the current tool's manipulators.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <memory>

class M3dView;
class MPxContext;

namespace vnhost::manip {

class ContainerData;
class ManipChild;

/// One handle of a child manipulator: the triad's centre (part 0) and axes (1-3, X Y Z), the
/// rotate manipulator's rings (1-3, about its X Y Z axes), the direction manipulator's end
/// point (0).
struct Handle {
    MObject container;
    std::shared_ptr<ManipChild> child;
    int part = 0;
};

/// How big a manipulator is on the screen, in pixels: triad arrows, ring radius, handle squares.
inline constexpr double kArrowPixels = 80.0;
inline constexpr double kRingPixels = 70.0;
inline constexpr double kHandlePixels = 5.0;

/// The three axes (unit rows, world space) a handle turns about or moves along: a triad's
/// axes, or a rotate manipulator's ring axes for its mode and rotation.
void axesOf(const ManipChild& child, MVector axes[3]);
/// World length of one pixel at a point of the view (of the view's panel).
double worldPerPixel(M3dView& view, const MPoint& point);

/// The base MPxManipContainer::draw: every visible child at its values, on top of the scene.
/// In a handle pick each handle is drawn under its own GL name.
void drawChildren(ContainerData& data, M3dView& view);
/// Whether a child of that type is being dragged (its object in `manip`).
bool activeChild(const ContainerData& data, MFn::Type type, MObject& manip);

/// Draws the manipulators of the current tool context into a view (each container's
/// plug-to-manip update first), then a selection marquee being dragged over it. Called by a
/// panel's refresh after the scene's objects.
void drawToolManipulators(M3dView& view);
/// The handle of the context's manipulators drawn nearest under view pixel (x, y); false when
/// there is none (or no device).
bool pickHandle(M3dView& view, MPxContext& context, int x, int y, Handle& handle);

/// Deletes a manipulator container a context held (its node and children go; a drag of it
/// ends).
void disposeManipulator(const MObject& container);

/// The handle being dragged (shown in the active colour), or none.
void setActiveHandle(const Handle* handle);

} // namespace vnhost::manip
