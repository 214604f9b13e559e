// M3dView: a handle on one model panel.
#include "base/output.h"
#include "viewport/feedbackCapture.h"
#include "viewport/glDevice.h"
#include "viewport/palette.h"
#include "viewport/panel.h"
#include "viewport/textRenderer.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MImage.h>
#include <maya/MMatrix.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

using vnhost::viewport::GlDevice;
using vnhost::viewport::Panel;
using vnhost::viewport::Panels;

namespace {

// Answers the view calls by finding the panel a handle stands for and passing the work to it, to
// the palette or to OpenGL. The handle is resolved afresh on each call that needs its panel:
// panelOf asks only for the panel, drawablePanel for a working GL device as well. A null from
// either turns into a failure status, a zero or no action, so a handle without a panel can be
// called. The drawing calls send GL commands straight to the current context, so callers bracket
// them with beginGL and endGL.
void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

/// The view's panel when viewports exist; null otherwise.
Panel* panelOf(const M3dView& view)
{
    // Tested first, so that asking about a handle does not touch the panels before they exist.
    if (!Panels::exist())
        return nullptr;
    return M3dViewAccess::panel(view);
}

/// The panel, when it exists and the device works; null otherwise.
Panel* drawablePanel(const M3dView& view)
{
    Panel* panel = panelOf(view);
    // The order matters: without a panel the GL device is not even asked for.
    if (!panel || !GlDevice::instance().available())
        return nullptr;
    return panel;
}

} // namespace

M3dView::M3dView() = default;
M3dView::M3dView(const M3dView& other) = default;
M3dView& M3dView::operator=(const M3dView& other) = default;
M3dView::~M3dView() = default;

M3dView M3dView::active3dView(MStatus* ReturnStatus)
{
    if (!Panels::exist()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        // The caller gets a default handle here, so the status is what tells it apart from a real
        // view.
        return M3dView();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return M3dViewAccess::make(Panels::instance().focusIndex());
}

unsigned int M3dView::numberOf3dViews()
{
    // With no viewports the count is 0, which makes get3dView refuse every index, 0 included.
    return Panels::exist() ? Panels::instance().count() : 0;
}

MStatus M3dView::get3dView(const unsigned int index, M3dView& view)
{
    // With four views, 0 to 3 pass and 4 is refused. The index is unsigned, so a caller's -1
    // arrives as a huge number and is refused too. The view passed in is left as it was.
    if (index >= numberOf3dViews())
        return MStatus::kInvalidParameter;
    view = M3dViewAccess::make(int(index));
    return MStatus::kSuccess;
}

MStatus M3dView::getM3dViewFromModelPanel(const MString& modelPaneName, M3dView& view)
{
    // -1 stands both for no viewports at all and for an unknown name, so both end in the same
    // error.
    const int index = Panels::exist() ? Panels::instance().indexOf(modelPaneName.asChar()) : -1;
    if (index < 0) {
        vnhost::output::error(
            "M3dView: '" + std::string(modelPaneName.asChar()) + "' is not a model panel.");
        return MStatus::kInvalidParameter;
    }
    view = M3dViewAccess::make(index);
    return MStatus::kSuccess;
}

MStatus M3dView::getM3dViewFromModelEditor(const MString& modelPaneName, M3dView& view)
{
    // Each panel's editor carries the panel's name.
    return getM3dViewFromModelPanel(modelPaneName, view);
}

MStatus M3dView::scheduleRefreshAllViews()
{
    if (!Panels::exist() || !GlDevice::instance().available())
        return MStatus::kFailure;
    // Starts as success and is only ever lowered: one panel that fails does not keep the later
    // ones from being refreshed, but the call as a whole then reports failure.
    MStatus result;
    for (unsigned int i = 0; i < Panels::instance().count(); ++i)
        if (!Panels::instance().at(int(i))->refresh())
            result = MStatus::kFailure;
    return result;
}

int M3dView::portWidth(MStatus* ReturnStatus)
{
    Panel* panel = panelOf(*this);
    setStatus(ReturnStatus, panel ? MStatus::kSuccess : MStatus::kFailure);
    // A width of 0 comes with a failure status when there is no panel.
    return panel ? panel->width() : 0;
}

int M3dView::portHeight(MStatus* ReturnStatus)
{
    Panel* panel = panelOf(*this);
    setStatus(ReturnStatus, panel ? MStatus::kSuccess : MStatus::kFailure);
    return panel ? panel->height() : 0;
}

MStatus M3dView::beginGL()
{
    Panel* panel = drawablePanel(*this);
    return panel ? panel->beginGL() : MStatus(MStatus::kFailure);
}

MStatus M3dView::endGL()
{
    Panel* panel = drawablePanel(*this);
    return panel ? panel->endGL() : MStatus(MStatus::kFailure);
}

void M3dView::beginSelect(GLuint* buffer, GLsizei size)
{
    // No status comes back: without a drawable panel nothing is started, and endSelect then
    // returns 0.
    if (Panel* panel = drawablePanel(*this))
        panel->beginSelect(buffer, size);
}

GLint M3dView::endSelect()
{
    Panel* panel = drawablePanel(*this);
    return panel ? panel->endSelect() : 0;
}

bool M3dView::selectMode() const
{
    Panel* panel = panelOf(*this);
    return panel && panel->selectMode();
}

void M3dView::loadName(GLuint name)
{
    // Outside select mode the name calls do nothing, so the same draw code can serve drawing and
    // picking. GL replaces the top of the name stack here, which is an error on an empty stack:
    // initNames and a pushName have to come first.
    if (selectMode())
        glLoadName(name);
}

void M3dView::pushName(GLuint name)
{
    if (selectMode())
        glPushName(name);
}

void M3dView::popName()
{
    // Each pop needs a push before it; GL flags an underflow on an empty stack.
    if (selectMode())
        glPopName();
}

void M3dView::initNames()
{
    // Empties the name stack, so it comes before the first pushName of a selection.
    if (selectMode())
        glInitNames();
}

MColor M3dView::colorAtIndex(unsigned int index, ColorTable table, MStatus* ReturnStatus)
{
    namespace palette = vnhost::viewport::palette;
    MColor color;
    bool found = false;
    // The active and dormant tables look the index up and can refuse it; the template and
    // background tables hold one colour each and ignore the index. A table value outside these
    // four leaves found false and gives kInvalidParameter.
    switch (table) {
    case kActiveColors: found = palette::activeColor(index, color); break;
    case kDormantColors: found = palette::dormantColor(index, color); break;
    case kTemplateColor:
        color = palette::kTemplateColor;
        found = true;
        break;
    case kBackgroundColor:
        color = palette::kBackgroundColor;
        found = true;
        break;
    }
    setStatus(ReturnStatus, found ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return color;
}

MStatus M3dView::setDrawColor(unsigned int index, ColorTable table)
{
    MStatus status;
    // The lookup runs before the panel is checked, so a bad index gives kInvalidParameter even on
    // a handle that cannot draw, and the current GL colour stays.
    const MColor color = colorAtIndex(index, table, &status);
    if (!status)
        return status;
    return setDrawColor(color);
}

MStatus M3dView::setDrawColor(const MColor& color)
{
    if (!drawablePanel(*this))
        return MStatus::kFailure;
    // The three-component call makes GL set alpha to 1, so color.a is dropped;
    // setDrawColorAndAlpha keeps it.
    glColor3f(color.r, color.g, color.b);
    return MStatus::kSuccess;
}

MStatus M3dView::setDrawColorAndAlpha(const MColor& color)
{
    if (!drawablePanel(*this))
        return MStatus::kFailure;
    // Alpha shows only where the caller has blending enabled.
    glColor4f(color.r, color.g, color.b, color.a);
    return MStatus::kSuccess;
}

unsigned int M3dView::numActiveColors(MStatus* ReturnStatus)
{
    // The palette is the same for every view, so no panel is needed and this cannot fail.
    setStatus(ReturnStatus, MStatus::kSuccess);
    return vnhost::viewport::palette::kActiveCount;
}

unsigned int M3dView::numDormantColors(MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return vnhost::viewport::palette::kDormantCount;
}

MStatus M3dView::drawText(const MString& text, const MPoint position, TextPosition textPosition)
{
    if (!drawablePanel(*this))
        return MStatus::kFailure;
    const std::string content = text.asChar();
    // Recorded with the position as passed in, before the w of 0 is replaced below.
    vnhost::viewport::recordDrawnText(content, position, textPosition);
    auto& renderer = vnhost::viewport::TextRenderer::instance();
    // A w of 0 would put the raster position at infinity, so such a point is taken as if w were 1.
    const double w = position.w != 0.0 ? position.w : 1.0;
    // GL runs this point through the current model-view and projection matrices, so the text is
    // anchored in the space the caller is drawing in.
    glRasterPos4d(position.x, position.y, position.z, w);
    // Shifts the start of the text against the anchor. For a width of 40, centred text starts at
    // -20 and right-aligned text at -40; every other position keeps 0 and starts at the anchor.
    int offset = 0;
    if (textPosition == kCenter)
        offset = -renderer.width(content) / 2;
    else if (textPosition == kRight)
        offset = -renderer.width(content);
    renderer.draw(content, offset);
    return MStatus::kSuccess;
}

MStatus M3dView::refresh(bool all, bool force)
{
    return refresh(all, force, false);
}

MStatus M3dView::refresh(bool all, bool /*force*/, bool /*offscreen*/)
{
    // Every panel draws offscreen already, and every refresh is a forced one: there is no
    // window system to say a view is up to date.
    if (all)
        return scheduleRefreshAllViews();
    // Reached only for a single view. With all set, this handle's own panel is not looked up, so
    // even a default handle can refresh every view.
    Panel* panel = drawablePanel(*this);
    return panel ? panel->refresh() : MStatus(MStatus::kFailure);
}

MStatus M3dView::scheduleRefresh()
{
    // No event loop: the refresh happens now.
    return refresh(false, true);
}

MStatus M3dView::readColorBuffer(MImage& image, bool readRGBA)
{
    Panel* panel = drawablePanel(*this);
    std::vector<unsigned char> pixels;
    if (!panel || !panel->readPixels(pixels))
        return MStatus::kFailure;
    // Only done once the pixels have been read, so a failed read leaves the caller's image as it
    // was.
    MStatus status = image.create(unsigned(panel->width()), unsigned(panel->height()), 4);
    if (!status)
        return status;
    // Fetched after create, which may have moved the buffer.
    unsigned char* target = image.pixels();
    // The image keeps GL's row order (bottom row first), as the host's images do. Without
    // readRGBA the channels come in blue, green, red, alpha order.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // A GL pixel of 10, 20, 30, 255 is stored as it is with readRGBA and as 30, 20, 10, 255
        // without; green and alpha keep their places either way.
        target[i + 0] = readRGBA ? pixels[i + 0] : pixels[i + 2];
        target[i + 1] = pixels[i + 1];
        target[i + 2] = readRGBA ? pixels[i + 2] : pixels[i + 0];
        target[i + 3] = pixels[i + 3];
    }
    return MStatus::kSuccess;
}

M3dView::DisplayStyle M3dView::displayStyle(MStatus* ReturnStatus) const
{
    Panel* panel = panelOf(*this);
    setStatus(ReturnStatus, panel ? MStatus::kSuccess : MStatus::kFailure);
    return panel ? panel->displayStyle() : kWireFrame;
}

bool M3dView::isVisible(MStatus* ReturnStatus)
{
    Panel* panel = panelOf(*this);
    setStatus(ReturnStatus, panel ? MStatus::kSuccess : MStatus::kFailure);
    // Visible means only that the panel exists; nothing is asked about its size or the device.
    return panel != nullptr;
}

MStatus M3dView::getCamera(MDagPath& camera)
{
    Panel* panel = panelOf(*this);
    if (!panel || !panel->cameraPath(camera))
        return MStatus::kFailure;
    return MStatus::kSuccess;
}

namespace {

/// Unprojects a panel pixel at the near (depth 0) and far (depth 1) clip planes.
bool unproject(Panel& panel, short x, short y, MPoint& nearPoint, MPoint& farPoint)
{
    // MMatrix keeps its translation in the last row, which in memory is the layout GL expects, so
    // the matrices go to GLU without a transpose.
    const MMatrix view = panel.viewMatrix();
    const MMatrix projection = panel.projectionMatrix();
    // The origin is 0, 0, so x and y are counted from the panel's bottom left corner.
    const GLint viewport[4] = {0, 0, panel.width(), panel.height()};
    double p[3], q[3];
    if (gluUnProject(
            x, y, 0.0, &view.matrix[0][0], &projection.matrix[0][0], viewport, &p[0], &p[1], &p[2])
            != GL_TRUE
        || gluUnProject(x, y, 1.0, &view.matrix[0][0], &projection.matrix[0][0], viewport, &q[0],
               &q[1], &q[2])
            != GL_TRUE)
        return false;
    // Written only after both calls succeed (GLU refuses matrices it cannot invert), so on failure
    // the caller's points are untouched.
    nearPoint = MPoint(p[0], p[1], p[2]);
    farPoint = MPoint(q[0], q[1], q[2]);
    return true;
}

} // namespace

MStatus M3dView::viewToWorld(short x_pos, short y_pos, MPoint& worldPt, MVector& worldVector) const
{
    Panel* panel = panelOf(*this);
    MPoint farPoint;
    if (!panel || !unproject(*panel, x_pos, y_pos, worldPt, farPoint))
        return MStatus::kFailure;
    // The start point lies on the near clip plane, not at the eye. Subtracting it from the far
    // point gives a direction into the scene, then scaled to length 1.
    worldVector = farPoint - worldPt;
    worldVector.normalize();
    return MStatus::kSuccess;
}

MStatus M3dView::viewToWorld(short x_pos, short y_pos, MPoint& nearClipPt, MPoint& farClipPt) const
{
    Panel* panel = panelOf(*this);
    if (!panel || !unproject(*panel, x_pos, y_pos, nearClipPt, farClipPt))
        return MStatus::kFailure;
    return MStatus::kSuccess;
}

bool M3dView::worldToView(
    const MPoint& worldPt, short& x_pos, short& y_pos, MStatus* ReturnStatus) const
{
    Panel* panel = panelOf(*this);
    if (!panel) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return false;
    }
    const MMatrix view = panel->viewMatrix();
    const MMatrix projection = panel->projectionMatrix();
    const GLint viewport[4] = {0, 0, panel->width(), panel->height()};
    double x = 0, y = 0, z = 0;
    MPoint p = worldPt;
    // gluProject takes no w, so it is divided out first: (2, 4, 6, 2) becomes (1, 2, 3). A w of 0
    // cannot be divided by, and x, y, z are then used as they are.
    if (p.w != 0.0)
        p.cartesianize();
    // Fails when the projected w comes out as 0, as for a point level with the eye of a
    // perspective camera; the caller's pixel is then left unchanged.
    if (gluProject(
            p.x, p.y, p.z, &view.matrix[0][0], &projection.matrix[0][0], viewport, &x, &y, &z)
        != GL_TRUE) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // Far off the view a pixel is past what a short holds: it stops at the short's limit
    // rather than wrapping round into the view.
    const auto toShort = [](double value) {
        constexpr double low = std::numeric_limits<short>::min();
        constexpr double high = std::numeric_limits<short>::max();
        // 40000.0 becomes 32767 and 12.5 becomes 13. Clamping comes before rounding, so the cast
        // is always in range.
        return static_cast<short>(std::lround(std::clamp(value, low, high)));
    };
    // Set for points outside the view too. In a panel 640 wide, x = 700 gives a success status and
    // x_pos 700, but the call returns false: the status says the point could be projected, the
    // result whether it is in view.
    x_pos = toShort(x);
    y_pos = toShort(y);
    // Inside the viewport and between the clip planes.
    return x >= 0 && y >= 0 && x <= panel->width() && y <= panel->height() && z >= 0.0 && z <= 1.0;
}

MStatus M3dView::projectionMatrix(MMatrix& projectionMatrix) const
{
    Panel* panel = panelOf(*this);
    if (!panel)
        return MStatus::kFailure;
    // Between beginGL and endGL the live GL matrix is returned, with whatever the caller has
    // changed in it; otherwise the panel's own.
    if (panel->inGL() && GlDevice::instance().available())
        glGetDoublev(GL_PROJECTION_MATRIX, &projectionMatrix.matrix[0][0]);
    else
        projectionMatrix = panel->projectionMatrix();
    return MStatus::kSuccess;
}

MStatus M3dView::modelViewMatrix(MMatrix& modelViewMatrix) const
{
    Panel* panel = panelOf(*this);
    if (!panel)
        return MStatus::kFailure;
    // The live matrix includes object transforms loaded by the drawing code. Outside a GL block
    // only the camera's view matrix is returned.
    if (panel->inGL() && GlDevice::instance().available())
        glGetDoublev(GL_MODELVIEW_MATRIX, &modelViewMatrix.matrix[0][0]);
    else
        modelViewMatrix = panel->viewMatrix();
    return MStatus::kSuccess;
}

QWidget* M3dView::widget(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The status is success although there is no widget, so callers must test the pointer.
    return nullptr;
}
