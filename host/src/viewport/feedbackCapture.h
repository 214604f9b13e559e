// Capturing what a piece of drawing code draws, through GL feedback mode, for tests.
#pragma once

#include <maya/M3dView.h>
#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

#include <functional>
#include <string>
#include <vector>

namespace vnhost::viewport {

/// One vertex as the draw code gave it: its position in the coordinates it drew in and the
/// colour GL had for it.
struct CapturedVertex {
    MPoint position;
    MColor color;
};

/// A primitive of the feedback buffer. Bitmaps (text glyphs, glBitmap) and pixel rectangles
/// (glDrawPixels, glCopyPixels) carry the raster position they were drawn at.
struct CapturedPrimitive {
    enum class Kind { Point, Line, Polygon, Bitmap, DrawPixels, CopyPixels };
    Kind kind = Kind::Point;
    std::vector<CapturedVertex> vertices; ///< 1 (point, bitmap, pixels), 2 (line) or n
    /// A line GL reported as restarting the stipple pattern (GL_LINE_RESET_TOKEN); not every
    /// GL reports it, Mesa's software renderer does not.
    bool lineReset = false;
};

/// A text drawn by M3dView::drawText during the capture: the position as given (in the
/// coordinates of the draw) and its alignment.
struct CapturedText {
    std::string text;
    MPoint position;
    M3dView::TextPosition alignment = M3dView::kLeft;
};

/// What a capture saw.
struct Capture {
    std::vector<CapturedPrimitive> primitives;
    std::vector<CapturedText> texts;
    bool overflowed = false; ///< the feedback buffer was too small; primitives is incomplete

    std::vector<const CapturedPrimitive*> ofKind(CapturedPrimitive::Kind kind) const;
    size_t count(CapturedPrimitive::Kind kind) const { return ofKind(kind).size(); }
};

/// The box of draw coordinates a capture maps onto the panel: an orthographic projection from
/// (minimum) to (maximum), with the modelview the identity, so feedback coordinates map back
/// to the draw's own x, y and z. Geometry outside the box is clipped away, as GL clips.
struct CaptureBox {
    MPoint minimum{-10.0, -10.0, -10.0};
    MPoint maximum{10.0, 10.0, 10.0};
};

/// Runs `draw` with the panel's GL state current, in GL_FEEDBACK mode (GL_3D_COLOR), and
/// returns the primitives mapped back to draw coordinates. `draw` receives a view on the panel
/// and may call beginGL/endGL, drawText and the other view calls as during a refresh; the
/// projection and modelview it finds loaded are those of the box. Fails (kFailure, with an
/// error) when there is no OpenGL device or no such panel.
MStatus captureDrawing(const std::string& panelName, const CaptureBox& box,
    const std::function<void(M3dView&)>& draw, Capture& capture);

/// Captures one DAG object's own draw (a locator's draw or a scene object's pass) in its local
/// space: the object's draw code runs as a refresh would call it, with the modelview the
/// identity instead of the object's world matrix. Uses the focused panel.
MStatus captureObjectDrawing(const MDagPath& path, const CaptureBox& box, Capture& capture);

/// M3dView::drawText reports here; a running capture keeps the text.
void recordDrawnText(
    const std::string& text, const MPoint& position, M3dView::TextPosition alignment);

/// A hook through which the scene-object pass draws one object in its local space; set by the
/// code that draws scene objects so captureObjectDrawing can run one object's draw. Returns
/// false when it does not draw objects of that kind.
using ObjectDrawer = std::function<bool(M3dView&, const MDagPath&)>;
void setObjectDrawer(ObjectDrawer drawer);

} // namespace vnhost::viewport
