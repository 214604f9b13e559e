// M3dView: views on the panels, drawing, pixel reads, text, select mode and the matrices.
#include "viewportTestFixture.h"

#include <maya/MCallbackIdArray.h>
#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MUiMessage.h>
#include <maya/MVector.h>

#include <GL/gl.h>
#include <GL/glext.h>

extern "C" void glutSwapBuffers(void);

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace vnhost::testing {
namespace {

class M3dViewTest : public ViewportTest { };

TEST_F(M3dViewTest, ViewsReferToPanelsByIndexAndName)
{
    EXPECT_EQ(M3dView::numberOf3dViews(), 4u);
    MStatus status;
    M3dView active = M3dView::active3dView(&status);
    ASSERT_TRUE(status);
    EXPECT_EQ(active.portWidth(), 640);
    EXPECT_EQ(active.portHeight(), 480);
    MDagPath camera;
    ASSERT_TRUE(active.getCamera(camera));
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), "perspShape");
    EXPECT_EQ(active.widget(), nullptr);
    EXPECT_EQ(active.displayStyle(), M3dView::kWireFrame);

    M3dView second;
    ASSERT_TRUE(M3dView::get3dView(1, second));
    ASSERT_TRUE(second.getCamera(camera));
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), "frontShape");
    EXPECT_FALSE(M3dView::get3dView(4, second));

    M3dView unknown;
    EXPECT_EQ(M3dView::getM3dViewFromModelPanel("modelPanel9", unknown).statusCode(),
        MStatus::kInvalidParameter);
    ASSERT_EQ(takeErrors().size(), 1u);
    // A view on no panel fails every call.
    EXPECT_FALSE(unknown.beginGL());
    unknown.portWidth(&status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(unknown.getCamera(camera));

    ok("modelEditor -e -displayAppearance smoothShaded modelPanel4");
    EXPECT_EQ(active.displayStyle(), M3dView::kGouraudShaded);
}

/// Draws a 4-pixel point at a panel pixel in screen coordinates, in the current draw buffers.
void drawPoint(M3dView& view, double x, double y, float r, float g, float b)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, view.portWidth(), 0, view.portHeight(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glPointSize(4);
    glColor3f(r, g, b);
    glBegin(GL_POINTS);
    glVertex2d(x + 0.5, y + 0.5);
    glEnd();
}

/// One pixel of a panel's front (shown) or back buffer.
Pixel shownPixel(const char* panelName, int x, int y, bool back = false)
{
    std::vector<unsigned char> rgba;
    viewport::Panel* panel = viewport::Panels::instance().find(panelName);
    EXPECT_TRUE(panel
        && panel->readPixels(
            rgba, back ? viewport::Panel::ColorBuffer::Back : viewport::Panel::ColorBuffer::Front));
    const size_t at = (size_t(y) * size_t(panel->width()) + size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST_F(M3dViewTest, TheDeviceIsACompatibilityContextWithFrontAndBackBuffers)
{
    EXPECT_FALSE(viewport::GlDevice::instance().renderer().empty());
    ok("modelEditor -e -grid false modelPanel4");
    M3dView persp = view("modelPanel4");
    ASSERT_TRUE(persp.refresh());
    ASSERT_TRUE(persp.beginGL());
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 3 || (major == 3 && minor >= 2)) {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << profile;
    }
    // Drawing aimed at the front buffer, as tools that paint over the view do, shows at once
    // and leaves the back buffer alone.
    glDrawBuffer(GL_FRONT);
    drawPoint(persp, 100, 50, 0, 0, 1);
    // Both buffers at once.
    glDrawBuffer(GL_FRONT_AND_BACK);
    drawPoint(persp, 200, 50, 1, 0, 0);
    // The back buffer alone, then read back through GL as drawing code reads it.
    glDrawBuffer(GL_BACK);
    drawPoint(persp, 300, 50, 0, 1, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    float backPixel[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(300, 50, 1, 1, GL_RGB, GL_FLOAT, backPixel);
    EXPECT_GT(backPixel[1], 0.95f);
    glReadBuffer(GL_FRONT);
    glReadPixels(300, 50, 1, 1, GL_RGB, GL_FLOAT, backPixel);
    EXPECT_LT(backPixel[1], 0.7f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_TRUE(persp.endGL());

    EXPECT_GT(shownPixel("modelPanel4", 100, 50).b, 240);
    EXPECT_LT(shownPixel("modelPanel4", 100, 50).r, 20);
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 100, 50, true)));
    EXPECT_GT(shownPixel("modelPanel4", 200, 50).r, 240);
    EXPECT_GT(shownPixel("modelPanel4", 200, 50, true).r, 240);
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 300, 50)));
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 110, 50)));
    // readColorBuffer reads the back buffer.
    MImage image;
    ASSERT_TRUE(persp.readColorBuffer(image, true));
    EXPECT_GT(pixelAt(image, 300, 50).g, 240);
    EXPECT_TRUE(isBackground(pixelAt(image, 100, 50)));

    // A swap presents what went to the back buffer; one after front-only drawing keeps it.
    ASSERT_TRUE(persp.beginGL());
    glutSwapBuffers();
    ASSERT_TRUE(persp.endGL());
    EXPECT_GT(shownPixel("modelPanel4", 300, 50).g, 240);
    ASSERT_TRUE(persp.beginGL());
    glDrawBuffer(GL_FRONT);
    drawPoint(persp, 400, 50, 0, 0, 1);
    glutSwapBuffers();
    ASSERT_TRUE(persp.endGL());
    EXPECT_GT(shownPixel("modelPanel4", 400, 50).b, 240);
    EXPECT_GT(shownPixel("modelPanel4", 300, 50).g, 240);

    // A refresh draws the back buffer again and shows it: the front-only drawing is gone.
    ASSERT_TRUE(persp.refresh());
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 100, 50)));
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 400, 50)));
    EXPECT_TRUE(isBackground(shownPixel("modelPanel4", 300, 50)));
}

TEST_F(M3dViewTest, PaletteTablesHaveTheirIndexColours)
{
    M3dView active = M3dView::active3dView();
    EXPECT_EQ(int(M3dView::kDormantColors), 2);
    EXPECT_EQ(active.numDormantColors(), 32u);
    EXPECT_EQ(active.numActiveColors(), 32u);
    const struct {
        unsigned int index;
        M3dView::ColorTable table;
        MColor expected;
    } cases[] = {
        {13, M3dView::kDormantColors, MColor(1, 0, 0)},
        {14, M3dView::kDormantColors, MColor(0, 1, 0)},
        {16, M3dView::kDormantColors, MColor(1, 1, 1)},
        {0, M3dView::kActiveColors, MColor(1, 1, 1)},
        {13, M3dView::kActiveColors, MColor(1, 0.5f, 0.5f)},
        {0, M3dView::kTemplateColor, MColor(0.47f, 0.47f, 0.47f)},
        {0, M3dView::kBackgroundColor, MColor(0.631f, 0.631f, 0.631f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        MStatus status;
        const MColor color = active.colorAtIndex(c.index, c.table, &status);
        EXPECT_TRUE(status);
        EXPECT_NEAR(color.r, c.expected.r, 1e-3);
        EXPECT_NEAR(color.g, c.expected.g, 1e-3);
        EXPECT_NEAR(color.b, c.expected.b, 1e-3);
    }
    MStatus status;
    active.colorAtIndex(32, M3dView::kDormantColors, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(active.setDrawColor(40, M3dView::kActiveColors));
}

/// A post-render callback that draws a thick red line along the world X axis from -4 to 4.
void drawRedAxis(const MString& panel, void*)
{
    M3dView view;
    if (!M3dView::getM3dViewFromModelPanel(panel, view) || !view.beginGL())
        return;
    glLineWidth(5.0f);
    glDisable(GL_DEPTH_TEST);
    view.setDrawColor(13, M3dView::kDormantColors);
    glBegin(GL_LINES);
    glVertex3d(-4, 0, 0);
    glVertex3d(4, 0, 0);
    glEnd();
    view.endGL();
}

TEST_F(M3dViewTest, PostRenderDrawingShowsAtItsProjectedPixels)
{
    ok("modelEditor -e -grid false modelPanel4");
    M3dView persp = view("modelPanel4");
    MStatus status;
    const MCallbackId id
        = MUiMessage::add3dViewPostRenderMsgCallback("modelPanel4", drawRedAxis, nullptr, &status);
    ASSERT_TRUE(status);
    ASSERT_TRUE(persp.refresh(false, true));
    MImage image;
    ASSERT_TRUE(persp.readColorBuffer(image, true));

    short x = 0, y = 0;
    ASSERT_TRUE(persp.worldToView(MPoint(2, 0, 0), x, y));
    const Pixel onLine = pixelAt(image, x, y);
    EXPECT_GT(onLine.r, 240);
    EXPECT_LT(onLine.g, 20);
    EXPECT_LT(onLine.b, 20);
    // Off the line (and past its ends) there is only the background.
    ASSERT_TRUE(persp.worldToView(MPoint(2, 2, 0), x, y));
    EXPECT_TRUE(isBackground(pixelAt(image, x, y)));
    ASSERT_TRUE(persp.worldToView(MPoint(6, 0, 0), x, y));
    EXPECT_TRUE(isBackground(pixelAt(image, x, y)));

    // Without readRGBA the channels come blue first.
    MImage bgra;
    ASSERT_TRUE(persp.readColorBuffer(bgra, false));
    ASSERT_TRUE(persp.worldToView(MPoint(2, 0, 0), x, y));
    EXPECT_GT(pixelAt(bgra, x, y).b, 240);
    EXPECT_LT(pixelAt(bgra, x, y).r, 20);

    // A removed callback draws no more.
    ASSERT_TRUE(MMessage::removeCallback(id));
    ASSERT_TRUE(persp.refresh());
    ASSERT_TRUE(persp.readColorBuffer(image, true));
    EXPECT_TRUE(isBackground(pixelAt(image, x, y)));
}

TEST_F(M3dViewTest, ARefreshOfAnotherViewBetweenBeginGLAndEndGLLeavesTheDrawingOnItsView)
{
    ok("modelEditor -e -grid false modelPanel4");
    M3dView persp = view("modelPanel4");
    M3dView top = view("modelPanel1");
    ASSERT_TRUE(persp.refresh(false, true));
    ASSERT_TRUE(persp.beginGL());
    ASSERT_TRUE(top.refresh(false, true)); // binds its own surface and loads its own camera
    glLineWidth(5.0f);
    glDisable(GL_DEPTH_TEST);
    persp.setDrawColor(13, M3dView::kDormantColors);
    glBegin(GL_LINES);
    glVertex3d(-4, 0, 0);
    glVertex3d(4, 0, 0);
    glEnd();
    ASSERT_TRUE(persp.endGL());

    MImage image;
    ASSERT_TRUE(persp.readColorBuffer(image, true));
    short x = 0, y = 0;
    ASSERT_TRUE(persp.worldToView(MPoint(2, 0, 0), x, y));
    const Pixel onLine = pixelAt(image, x, y);
    EXPECT_GT(onLine.r, 240);
    EXPECT_LT(onLine.g, 20);
}

TEST_F(M3dViewTest, PixelsAndWorldPointsMapBothWays)
{
    for (const char* panel : {"modelPanel1", "modelPanel2", "modelPanel4"}) {
        SCOPED_TRACE(panel);
        M3dView v = view(panel);
        for (const MPoint& point : {MPoint(0, 0, 0), MPoint(3, 1, -2), MPoint(-5, 4, 2)}) {
            short x = 0, y = 0;
            ASSERT_TRUE(v.worldToView(point, x, y));
            MPoint nearPoint;
            MVector direction;
            ASSERT_TRUE(v.viewToWorld(x, y, nearPoint, direction));
            EXPECT_NEAR(direction.length(), 1.0, 1e-9);
            // The ray through the pixel passes within a pixel's width of the point.
            const MVector toPoint = point - nearPoint;
            const double miss = (toPoint - direction * (toPoint * direction)).length();
            EXPECT_LT(miss, 0.1) << point.x << " " << point.y << " " << point.z;
        }
    }
    // Behind the camera is not in view.
    short x = 0, y = 0;
    EXPECT_FALSE(view("modelPanel4").worldToView(MPoint(60, 45, 60), x, y));

    // Far off the top view (21.3 pixels a unit) a pixel is past a short's range: it stops at
    // the limit instead of wrapping back into the view (3061.7 units right is pixel 65636,
    // which would wrap to 100).
    const struct {
        MPoint point;
        short x, y;
    } far[] = {
        {MPoint(3061.7, 0, 0), 32767, 240},
        {MPoint(-3061.7, 0, 0), -32768, 240},
        {MPoint(0, 0, -3061.7), 320, 32767},
    };
    for (const auto& c : far) {
        SCOPED_TRACE(c.point.x + c.point.z);
        EXPECT_FALSE(view("modelPanel1").worldToView(c.point, x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_NEAR(y, c.y, 1);
    }
}

TEST_F(M3dViewTest, CameraAttributesSetTheFieldOfView)
{
    // Orthographic: the width spans the panel's width, centred on the camera.
    M3dView top = view("modelPanel1");
    short x = 0, y = 0;
    ASSERT_TRUE(top.worldToView(MPoint(7.5, 0, 0), x, y)); // a quarter of 30 right of centre
    EXPECT_NEAR(x, 480, 1);
    EXPECT_NEAR(y, 240, 1);
    ok("setAttr topShape.orthographicWidth 60");
    ASSERT_TRUE(top.worldToView(MPoint(7.5, 0, 0), x, y));
    EXPECT_NEAR(x, 400, 1);
    ASSERT_TRUE(top.worldToView(MPoint(0, 0, 7.5), x, y)); // +Z is down the top view
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240 - 80, 1);

    // Perspective: the offset of an off-axis point from the centre grows with the focal length.
    ok("xform -ws -t 0 0 10 -ro 0 0 0 persp");
    M3dView persp = view("modelPanel4");
    ASSERT_TRUE(persp.worldToView(MPoint(1, 0, 0), x, y));
    // 35 mm over a 1.41732 inch aperture: tan(half angle) = 0.5 * 1.41732 * 25.4 / 35.
    const double expected = 320.0 * (1.0 / 10.0) / (0.5 * 1.41732 * 25.4 / 35.0);
    EXPECT_NEAR(x - 320, expected, 1.0);
    ok("setAttr perspShape.focalLength 70");
    ASSERT_TRUE(persp.worldToView(MPoint(1, 0, 0), x, y));
    EXPECT_NEAR(x - 320, 2.0 * expected, 1.0);

    // Clip planes that meet, cross or sit at the eye still give a finite projection.
    for (const char* planes : {"1 1", "5 2", "0 100", "-1 -2"}) {
        SCOPED_TRACE(planes);
        const std::string values(planes);
        const std::string nearValue = values.substr(0, values.find(' '));
        const std::string farValue = values.substr(values.find(' ') + 1);
        ok("setAttr perspShape.nearClipPlane " + nearValue);
        ok("setAttr perspShape.farClipPlane " + farValue);
        ok("setAttr topShape.nearClipPlane " + nearValue);
        ok("setAttr topShape.farClipPlane " + farValue);
        for (M3dView* v : {&persp, &top}) {
            MMatrix projection;
            ASSERT_TRUE(v->projectionMatrix(projection));
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    EXPECT_TRUE(std::isfinite(projection[row][column]));
        }
    }
}

TEST_F(M3dViewTest, MatricesInsideBeginGLAreTheOnesGLHas)
{
    M3dView persp = view("modelPanel4");
    ASSERT_TRUE(persp.beginGL());
    MMatrix projection, modelView;
    ASSERT_TRUE(persp.projectionMatrix(projection));
    ASSERT_TRUE(persp.modelViewMatrix(modelView));
    ASSERT_TRUE(persp.endGL());
    // The view matrix is the camera's world inverse; the projection maps the origin's eye
    // depth into the clip range.
    EXPECT_TRUE(matricesNear(modelView, world("persp").inverse(), 1e-6));
    const MPoint clip = (MPoint(0, 0, 0) * modelView) * projection;
    // (The startup rotation is given to three decimals, so the origin is only nearly centred.)
    EXPECT_NEAR(clip.x / clip.w, 0.0, 1e-4);
    EXPECT_NEAR(clip.y / clip.w, 0.0, 1e-4);
    EXPECT_GT(clip.z / clip.w, -1.0);
    EXPECT_LT(clip.z / clip.w, 1.0);
    EXPECT_FALSE(persp.endGL()); // not begun
    takeErrors();
}

void countRender(const MString& panel, void* clientData)
{
    (*static_cast<std::map<std::string, int>*>(clientData))[panel.asChar()]++;
}

void recordCamera(const MString& panel, MObject& camera, void* clientData)
{
    *static_cast<std::string*>(clientData)
        = std::string(panel.asChar()) + " " + MFnDependencyNode(camera).name().asChar();
}

TEST_F(M3dViewTest, RenderAndCameraCallbacksFollowTheirPanel)
{
    std::map<std::string, int> renders;
    MCallbackIdArray ids;
    for (const char* panel : {"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"})
        ids.append(MUiMessage::add3dViewPostRenderMsgCallback(panel, countRender, &renders));
    ok("refresh -cv");
    EXPECT_EQ(renders, (std::map<std::string, int>{{"modelPanel4", 1}}));
    ok("refresh -f");
    EXPECT_EQ(renders,
        (std::map<std::string, int>{
            {"modelPanel1", 1}, {"modelPanel2", 1}, {"modelPanel3", 1}, {"modelPanel4", 2}}));
    ASSERT_TRUE(view("modelPanel2").refresh());
    EXPECT_EQ(renders["modelPanel2"], 2);

    std::string changed;
    ids.append(MUiMessage::addCameraChangedCallback("modelPanel3", recordCamera, &changed));
    ok("lookThru top modelPanel2");
    EXPECT_EQ(changed, "");
    ok("lookThru persp modelPanel3");
    EXPECT_EQ(changed, "modelPanel3 perspShape");
    MMessage::removeCallbacks(ids);

    // A panel that does not exist, or no function, is refused with the reason.
    MStatus status;
    EXPECT_EQ(
        MUiMessage::add3dViewPreRenderMsgCallback("modelPanel9", countRender, nullptr, &status),
        0u);
    EXPECT_FALSE(status);
    EXPECT_EQ(
        MUiMessage::add3dViewPostRenderMsgCallback("modelPanel1", nullptr, nullptr, &status), 0u);
    EXPECT_FALSE(status);
    const std::vector<std::string> refused = takeErrors();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("modelPanel9"), std::string::npos) << refused[0];
}

/// Horizontal extent of the pixels brighter than the background, or {INT_MAX, -1}.
std::pair<int, int> brightColumns(const MImage& image, int& top, int& bottom)
{
    unsigned int width = 0, height = 0;
    image.getSize(width, height);
    int left = INT_MAX, right = -1;
    top = -1;
    bottom = INT_MAX;
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x)
            if (M3dViewTest::pixelAt(image, x, y).r > 220) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
    return {left, right};
}

struct TextCase {
    M3dView::TextPosition position;
};

void drawWhiteText(const MString& panel, void* clientData)
{
    M3dView view;
    M3dView::getM3dViewFromModelPanel(panel, view);
    view.beginGL();
    view.setDrawColor(MColor(1, 1, 1));
    view.drawText("HHHH", MPoint(0, 0, 0), static_cast<TextCase*>(clientData)->position);
    view.endGL();
}

TEST_F(M3dViewTest, DrawTextPutsGlyphsAtTheProjectedPointByAlignment)
{
    ok("modelEditor -e -grid false modelPanel4");
    M3dView persp = view("modelPanel4");
    short px = 0, py = 0;
    ASSERT_TRUE(persp.worldToView(MPoint(0, 0, 0), px, py));
    int widths[3] = {0, 0, 0};
    for (M3dView::TextPosition position : {M3dView::kLeft, M3dView::kCenter, M3dView::kRight}) {
        SCOPED_TRACE(int(position));
        TextCase textCase{position};
        const MCallbackId id
            = MUiMessage::add3dViewPostRenderMsgCallback("modelPanel4", drawWhiteText, &textCase);
        ASSERT_TRUE(persp.refresh());
        MMessage::removeCallback(id);
        MImage image;
        ASSERT_TRUE(persp.readColorBuffer(image, true));
        int top = 0, bottom = 0;
        const auto [left, right] = brightColumns(image, top, bottom);
        ASSERT_LE(left, right) << "no glyph pixels";
        widths[position] = right - left;
        // Capitals stand on the baseline through the point, about 9 pixels tall at 12 px.
        EXPECT_NEAR(bottom, py, 1);
        EXPECT_GE(top - bottom, 6);
        EXPECT_LE(top - bottom, 12);
        const int tolerance = 3; // glyph side bearings
        if (position == M3dView::kLeft)
            EXPECT_NEAR(left, px, tolerance);
        else if (position == M3dView::kRight)
            EXPECT_NEAR(right, px, tolerance);
        else
            EXPECT_NEAR((left + right) / 2, px, tolerance);
    }
    EXPECT_GT(widths[0], 20); // four glyphs, not one
    EXPECT_NEAR(widths[0], widths[1], 1);
    EXPECT_NEAR(widths[0], widths[2], 1);
}

void drawSquare(double cx, double cy, double half)
{
    glBegin(GL_QUADS);
    glVertex3d(cx - half, cy - half, 0);
    glVertex3d(cx + half, cy - half, 0);
    glVertex3d(cx + half, cy + half, 0);
    glVertex3d(cx - half, cy + half, 0);
    glEnd();
}

TEST_F(M3dViewTest, SelectModeReportsTheNamesDrawnUnderThePickRegion)
{
    ok("setFocus modelPanel2"); // front: looking down -Z at the XY plane
    M3dView front = M3dView::active3dView();
    short x = 0, y = 0;
    ASSERT_TRUE(front.worldToView(MPoint(0, 0, 0), x, y));
    viewport::Panels::instance().at(1)->setPickRegion(x - 2, y - 2, 4, 4);

    std::vector<GLuint> buffer(64, 0);
    front.beginSelect(buffer.data(), GLsizei(buffer.size()));
    EXPECT_TRUE(front.selectMode());
    front.loadName(7);
    drawSquare(0, 0, 1); // under the pick region
    front.loadName(8);
    drawSquare(8, 8, 1); // elsewhere
    front.pushName(9);
    drawSquare(0.2, 0.2, 0.5); // under it, with 8 and 9 on the name stack
    front.popName();
    const GLint hits = front.endSelect();
    EXPECT_FALSE(front.selectMode());
    ASSERT_EQ(hits, 2);
    // Hit records: name count, min and max depth, the names.
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer[3], 7u);
    EXPECT_EQ(buffer[4], 2u);
    EXPECT_EQ(buffer[7], 8u);
    EXPECT_EQ(buffer[8], 9u);
}

} // namespace
} // namespace vnhost::testing
