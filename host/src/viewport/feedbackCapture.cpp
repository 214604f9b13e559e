// Capturing drawing through GL feedback mode.
#include "viewport/feedbackCapture.h"

#include "base/output.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/viewAccess.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

namespace vnhost::viewport {
namespace {

// Set only while captureDrawing runs its draw callback. It routes recordDrawnText to the running
// capture and blocks a nested one.
Capture* s_active = nullptr;
ObjectDrawer s_objectDrawer;

// 4,194,304 floats, which is 16 MiB at four bytes each.
constexpr size_t kFeedbackFloats = size_t(1) << 22;

/// Reads feedback buffers of GL_3D_COLOR in RGBA mode: x, y, z then four colour values.
class FeedbackReader {
public:
    // Keeps references to the buffer and the box, so both must outlive the reader. A negative
    // count becomes 0, which reads nothing.
    FeedbackReader(const std::vector<GLfloat>& buffer, GLint used, const CaptureBox& box, int width,
        int height)
        : m_buffer(buffer)
        , m_end(size_t(std::max(used, 0)))
        , m_box(box)
        , m_width(width)
        , m_height(height)
    {
    }

    void read(std::vector<CapturedPrimitive>& out)
    {
        using Kind = CapturedPrimitive::Kind;
        while (m_at < m_end) {
            // Feedback mode writes its tokens as floats among the coordinates, so each is
            // converted back before it is compared.
            const auto token = GLint(m_buffer[m_at++]);
            CapturedPrimitive primitive;
            switch (token) {
            case GL_POINT_TOKEN: primitive.kind = Kind::Point; break;
            case GL_LINE_TOKEN: primitive.kind = Kind::Line; break;
            case GL_LINE_RESET_TOKEN:
                primitive.kind = Kind::Line;
                primitive.lineReset = true;
                break;
            case GL_POLYGON_TOKEN: primitive.kind = Kind::Polygon; break;
            case GL_BITMAP_TOKEN: primitive.kind = Kind::Bitmap; break;
            case GL_DRAW_PIXEL_TOKEN: primitive.kind = Kind::DrawPixels; break;
            case GL_COPY_PIXEL_TOKEN: primitive.kind = Kind::CopyPixels; break;
            // A pass-through token is followed by one value and no vertex; the value is skipped
            // and no primitive is recorded.
            case GL_PASS_THROUGH_TOKEN: ++m_at; continue;
            default: return; // not a token: the buffer cannot be read further
            }
            // Only polygons carry their own vertex count. A triangle takes 23 floats: the token,
            // the count 3, and three vertices of seven floats.
            size_t count = primitive.kind == Kind::Line ? 2 : 1;
            if (primitive.kind == Kind::Polygon)
                count = m_at < m_end ? size_t(m_buffer[m_at++]) : 0;
            // The bound matters when the buffer ends inside a primitive: the vertices that fit
            // completely are kept and the rest is left out.
            for (size_t i = 0; i < count && m_at + 7 <= m_end; ++i)
                primitive.vertices.push_back(vertex());
            out.push_back(std::move(primitive));
        }
    }

private:
    CapturedVertex vertex()
    {
        // Window coordinates back to the box: the inverse of the viewport and depth-range
        // mapping of the box's orthographic projection.
        const double wx = m_buffer[m_at], wy = m_buffer[m_at + 1], wz = m_buffer[m_at + 2];
        CapturedVertex v;
        const MPoint& lo = m_box.minimum;
        const MPoint& hi = m_box.maximum;
        // With a box from x -2 to 2 and a width of 400, window x 300 gives -2 + 0.75 * 4 = 1. With
        // z from -1 to 1, depth 0.25 gives 1 - 0.25 * 2 = 0.5.
        v.position.x = lo.x + (wx / m_width) * (hi.x - lo.x);
        v.position.y = lo.y + (wy / m_height) * (hi.y - lo.y);
        // glOrtho(near = -max.z, far = -min.z): depth 0 at z = max.z, depth 1 at z = min.z.
        v.position.z = hi.z - wz * (hi.z - lo.z);
        v.color = MColor(
            m_buffer[m_at + 3], m_buffer[m_at + 4], m_buffer[m_at + 5], m_buffer[m_at + 6]);
        m_at += 7;
        return v;
    }

    const std::vector<GLfloat>& m_buffer;
    size_t m_at = 0;
    size_t m_end;
    const CaptureBox& m_box;
    int m_width;
    int m_height;
};

} // namespace

// The pointers refer into primitives, so they hold only while the capture lives and that vector is
// unchanged.
std::vector<const CapturedPrimitive*> Capture::ofKind(CapturedPrimitive::Kind kind) const
{
    std::vector<const CapturedPrimitive*> found;
    for (const CapturedPrimitive& primitive : primitives)
        if (primitive.kind == kind)
            found.push_back(&primitive);
    return found;
}

MStatus captureDrawing(const std::string& panelName, const CaptureBox& box,
    const std::function<void(M3dView&)>& draw, Capture& capture)
{
    // Cleared before any check, so a failed call leaves an empty capture and not the previous
    // result.
    capture = Capture();
    const int index = Panels::exist() ? Panels::instance().indexOf(panelName) : -1;
    if (index < 0) {
        output::error("Drawing capture: '" + panelName + "' is not a model panel.");
        return MStatus::kInvalidParameter;
    }
    // A second capture would overwrite the shared buffer and end the feedback mode of the first.
    if (s_active) {
        output::error("Drawing capture: a capture is already running.");
        return MStatus::kFailure;
    }
    Panel& panel = *Panels::instance().at(index);
    if (!panel.bindSurface()) {
        output::error(noDeviceMessage("Capturing a drawing"));
        return MStatus::kFailure;
    }
    // One buffer for every capture: captures run one at a time on the main thread.
    static std::vector<GLfloat> buffer(kFeedbackFloats);
    // Attributes include the matrix mode but not the matrices themselves, so both matrix stacks
    // are pushed separately.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(
        box.minimum.x, box.maximum.x, box.minimum.y, box.maximum.y, -box.maximum.z, -box.minimum.z);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL needs the buffer before feedback mode is entered and refuses to change it while that mode
    // is on.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    s_active = &capture;
    const bool wasDrawing = panel.drawing();
    // Marks the panel as drawing, so a shape change made by the callback does not queue a refresh
    // through requestRedraw.
    panel.setDrawing(true);
    M3dView view = M3dViewAccess::make(index);
    draw(view);
    panel.setDrawing(wasDrawing);
    s_active = nullptr;
    // The callback may have made another surface current, and glRenderMode acts on the current
    // context only.
    panel.bindSurface();
    // Leaving feedback mode returns the number of floats written, or a negative value if the
    // buffer was too small.
    const GLint used = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    capture.overflowed = used < 0;
    // After an overflow the whole buffer is read, so the capture holds what fitted and overflowed
    // tells that it is incomplete.
    FeedbackReader(
        buffer, used < 0 ? GLint(buffer.size()) : used, box, panel.width(), panel.height())
        .read(capture.primitives);
    return MStatus::kSuccess;
}

MStatus captureObjectDrawing(const MDagPath& path, const CaptureBox& box, Capture& capture)
{
    // Tested here because focused() is called before captureDrawing makes its own check.
    if (!Panels::exist()) {
        output::error("Drawing capture: there are no viewports in batch mode.");
        return MStatus::kFailure;
    }
    if (!s_objectDrawer) {
        output::error("Drawing capture: no scene-object drawing is installed.");
        return MStatus::kFailure;
    }
    bool drawn = false;
    const MStatus status = captureDrawing(
        Panels::instance().focused().name(), box,
        [&](M3dView& view) { drawn = s_objectDrawer(view, path); }, capture);
    // A drawer that returns false turns a technically successful capture into kInvalidParameter; a
    // failure of captureDrawing has already been reported and passes through.
    if (status && !drawn) {
        output::error("Drawing capture: '" + std::string(path.partialPathName().asChar())
            + "' draws nothing of its own.");
        return MStatus::kInvalidParameter;
    }
    return status;
}

void recordDrawnText(
    const std::string& text, const MPoint& position, M3dView::TextPosition alignment)
{
    // Feedback returns geometry, not strings, so text is recorded beside it. Outside a capture the
    // call does nothing.
    if (s_active)
        s_active->texts.push_back({text, position, alignment});
}

// Replaces the earlier drawer; an empty one makes captureObjectDrawing fail.
void setObjectDrawer(ObjectDrawer drawer)
{
    s_objectDrawer = std::move(drawer);
}

} // namespace vnhost::viewport
