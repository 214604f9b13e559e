// Capturing drawing through GL feedback mode, mapped back to the draw's own coordinates.
#include "viewport/feedbackCapture.h"

#include "viewportTestFixture.h"

#include <GL/gl.h>

namespace vnhost::testing {
namespace {

using viewport::Capture;
using viewport::CaptureBox;
using viewport::CapturedPrimitive;
using Kind = CapturedPrimitive::Kind;

// Draws into the viewport with plain GL and M3dView calls and checks that GL feedback mode gives
// the drawing back as points, lines, polygons, bitmaps and texts in the coordinates the draw used.
// The tests hand a draw callback to capture(), which passes it on to viewport::captureDrawing with
// a box and returns the filled Capture; primitives are then picked out by kind. The last test
// calls captureDrawing directly, because capture() expects success. Positions read from primitives
// are compared within a tolerance, since they have passed through window coordinates on the way.
class FeedbackCaptureTest : public ViewportTest {
protected:
    Capture capture(const std::function<void(M3dView&)>& draw, const CaptureBox& box = {})
    {
        Capture result;
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value. The caller gets a result even after a failure, so the tests assert the
        // number of primitives before indexing.
        EXPECT_TRUE(viewport::captureDrawing("modelPanel4", box, draw, result));
        EXPECT_FALSE(result.overflowed);
        return result;
    }
};

::testing::AssertionResult colorNear(const MColor& actual, const MColor& expected)
{
    // One step of an 8-bit channel, about 0.0039: an alpha of 0.5 stored as 128/255 = 0.50196
    // still matches. Alpha is compared too, and MColor defaults it to 1, so the opaque colours
    // below are checked for being opaque.
    const double tolerance = 1.0 / 255.0;
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance
        && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
        << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
        << expected.a << ")";
}

TEST_F(FeedbackCaptureTest, LinesPointsAndPolygonsComeBackInDrawCoordinates)
{
    // Pixel quantisation: the box spans 20 units over 640 x 480 pixels.
    const double tolerance = 0.05;
    // On the default box a pixel is 20/640 = 0.031 units wide and 20/480 = 0.042 high, both under
    // the tolerance of 0.05.
    const Capture c = capture([](M3dView& view) {
        view.beginGL();
        view.setDrawColor(MColor(1, 0, 0));
        glBegin(GL_LINES);
        glVertex3d(1, 2, 3);
        // Changing the colour between the two vertices shows that it is kept per vertex. This
        // needs smooth shading: flat shading would give both ends the colour of the last one.
        glColor3f(0, 0, 1);
        glVertex3d(4, -5, 6);
        glEnd();
        glPointSize(3);
        glBegin(GL_POINTS);
        glColor3f(0, 1, 0);
        glVertex3d(-7, 0.5, -2);
        glEnd();
        view.setDrawColorAndAlpha(MColor(1, 1, 0, 0.5f));
        glBegin(GL_TRIANGLES);
        glVertex3d(0, 0, 0);
        glVertex3d(2, 0, 0);
        glVertex3d(0, 2, 0);
        glEnd();
        view.endGL();
    });
    const auto lines = c.ofKind(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->vertices.size(), 2u);
    EXPECT_TRUE(pointsNear(lines[0]->vertices[0].position, MPoint(1, 2, 3), tolerance));
    EXPECT_TRUE(pointsNear(lines[0]->vertices[1].position, MPoint(4, -5, 6), tolerance));
    EXPECT_TRUE(colorNear(lines[0]->vertices[0].color, MColor(1, 0, 0)));
    EXPECT_TRUE(colorNear(lines[0]->vertices[1].color, MColor(0, 0, 1)));

    const auto points = c.ofKind(Kind::Point);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(pointsNear(points[0]->vertices[0].position, MPoint(-7, 0.5, -2), tolerance));
    EXPECT_TRUE(colorNear(points[0]->vertices[0].color, MColor(0, 1, 0)));

    const auto polygons = c.ofKind(Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(polygons[0]->vertices.size(), 3u);
    EXPECT_TRUE(pointsNear(polygons[0]->vertices[1].position, MPoint(2, 0, 0), tolerance));
    EXPECT_TRUE(colorNear(polygons[0]->vertices[2].color, MColor(1, 1, 0, 0.5f)));
}

TEST_F(FeedbackCaptureTest, TheBoxChoosesTheCoordinatesAndClipsWhatLiesOutside)
{
    // One unit wide and high and far from the origin, so coordinates mapped back with any other
    // box would miss by a wide margin. A pixel is now about 1/640 = 0.0016 by 1/480 = 0.0021
    // units, which is why the tolerance below can drop to 0.005.
    CaptureBox box;
    box.minimum = MPoint(100, 200, -1);
    box.maximum = MPoint(101, 201, 1);
    const Capture c = capture(
        [](M3dView& view) {
            view.beginGL();
            glBegin(GL_LINES);
            glVertex3d(100.25, 200.5, 0.5);
            glVertex3d(100.75, 200.5, -0.5);
            glVertex3d(0, 0, 0); // far outside the box: clipped away
            glVertex3d(1, 1, 0);
            glEnd();
            view.endGL();
        },
        box);
    const auto lines = c.ofKind(Kind::Line);
    // GL clips before it writes feedback, so the second segment leaves no entry at all.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(pointsNear(lines[0]->vertices[0].position, MPoint(100.25, 200.5, 0.5), 0.005));
    EXPECT_TRUE(pointsNear(lines[0]->vertices[1].position, MPoint(100.75, 200.5, -0.5), 0.005));
}

TEST_F(FeedbackCaptureTest, AStippledLineStripComesBackAsItsJoinedSegments)
{
    // Feedback reports whole segments whatever the stipple pattern.
    const Capture c = capture([](M3dView& view) {
        view.beginGL();
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
        glBegin(GL_LINE_STRIP);
        for (double x : {0.0, 1.0, 2.0, 3.0})
            glVertex3d(x, x * x, 0);
        glEnd();
        view.endGL();
    });
    const auto lines = c.ofKind(Kind::Line);
    // Four vertices on y = x * x give three segments; the one at i = 1 runs from (1, 1) to (2, 4).
    // GL marks a line that restarts the stipple with a token of its own, and such a segment has to
    // count as a line too.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const double x = double(i);
        EXPECT_TRUE(pointsNear(lines[i]->vertices[0].position, MPoint(x, x * x, 0), 0.05));
        EXPECT_TRUE(
            pointsNear(lines[i]->vertices[1].position, MPoint(x + 1, (x + 1) * (x + 1), 0), 0.05));
    }
}

TEST_F(FeedbackCaptureTest, TextIsKeptWithItsPositionAndItsGlyphsAsBitmaps)
{
    const Capture c = capture([](M3dView& view) {
        view.beginGL();
        view.setDrawColor(MColor(0, 1, 1));
        view.drawText("ab", MPoint(1, 2, 0), M3dView::kCenter);
        view.drawText("label: 0.500", MPoint(-3, -1, 0));
        view.endGL();
    });
    ASSERT_EQ(c.texts.size(), 2u);
    EXPECT_EQ(c.texts[0].text, "ab");
    // The text's position is compared at pointsNear's default tolerance, the bitmaps' positions
    // below at 0.05.
    EXPECT_TRUE(pointsNear(c.texts[0].position, MPoint(1, 2, 0)));
    EXPECT_EQ(c.texts[0].alignment, M3dView::kCenter);
    EXPECT_EQ(c.texts[1].text, "label: 0.500");
    EXPECT_EQ(c.texts[1].alignment, M3dView::kLeft);

    // A bitmap at the raster position, then one per glyph moving right: centred text first
    // moves left by half its width.
    const auto bitmaps = c.ofKind(Kind::Bitmap);
    // One bitmap for the centring move, two for "ab" and twelve for "label: 0.500", its space
    // included. The left-aligned text adds no move, so index 3 is already its first glyph.
    ASSERT_EQ(bitmaps.size(), 1u + 2u + 12u);
    EXPECT_TRUE(pointsNear(bitmaps[0]->vertices[0].position, MPoint(1, 2, 0), 0.05));
    // GL latches a bitmap's colour when the raster position is set, so the draw colour has to be
    // set before drawText.
    EXPECT_TRUE(colorNear(bitmaps[0]->vertices[0].color, MColor(0, 1, 1)));
    EXPECT_LT(bitmaps[1]->vertices[0].position.x, 1.0);
    EXPECT_LT(bitmaps[1]->vertices[0].position.x, bitmaps[2]->vertices[0].position.x);
    EXPECT_TRUE(pointsNear(bitmaps[3]->vertices[0].position, MPoint(-3, -1, 0), 0.05));
}

TEST_F(FeedbackCaptureTest, DrawPixelsReportsItsRasterPosition)
{
    const Capture c = capture([](M3dView& view) {
        view.beginGL();
        // Two rows of two RGBA pixels are 8 bytes each, a multiple of GL's default unpack
        // alignment of 4, so 16 bytes suffice without row padding.
        const GLubyte pixels[4 * 4] = {};
        // The raster position must lie inside the box: GL marks a clipped one invalid, and
        // glDrawPixels would then report nothing.
        glRasterPos3d(2, -3, 0);
        glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        view.endGL();
    });
    const auto drawn = c.ofKind(Kind::DrawPixels);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(pointsNear(drawn[0]->vertices[0].position, MPoint(2, -3, 0), 0.05));
}

TEST_F(FeedbackCaptureTest, AnUnknownPanelFailsAndRunsNothing)
{
    // Set by the callback alone, so it tells a refusal up front from a failure after drawing.
    bool ran = false;
    Capture c;
    EXPECT_FALSE(viewport::captureDrawing(
        "nosuchPanel", {}, [&](M3dView&) { ran = true; }, c));
    EXPECT_FALSE(ran);
    ASSERT_EQ(takeErrors().size(), 1u);
}

} // namespace
} // namespace vnhost::testing
