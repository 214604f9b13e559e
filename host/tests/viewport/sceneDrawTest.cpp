// The scene-objects pass: what each kind of object draws, in which colour, and the status a
// plug-in locator's draw is given.
#include "../interaction/interactionTestFixture.h"
#include "viewport/displayStatus.h"
#include "viewport/feedbackCapture.h"

#include <maya/MImage.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <iterator>

namespace vnhost::testing {
namespace {

using viewport::Capture;
using viewport::CapturedPrimitive;

::testing::AssertionResult colorNear(const MColor& actual, const MColor& expected)
{
    // About two and a half steps of an 8-bit channel: a value off by 2/255 = 0.0078 matches, one
    // off by 3/255 = 0.0118 does not. This leaves room for colours read back from the colour
    // buffer as bytes. Alpha is ignored.
    constexpr float kTolerance = 0.01f;
    if (std::abs(actual.r - expected.r) <= kTolerance
        && std::abs(actual.g - expected.g) <= kTolerance
        && std::abs(actual.b - expected.b) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not (" << expected.r
        << ", " << expected.g << ", " << expected.b << ")";
}

// Offers the tests two ways of looking at a drawn object. captureOf() records one object's
// primitives, for exact counts, positions and colours; refreshTop() followed by a read of the
// colour buffer shows what a real refresh of the top view leaves on screen. Both depend on the
// selection and on the panel's display style at the time of the call, so a test sets these first
// and captures or refreshes again after each change.
class SceneDrawTest : public InteractionTest {
protected:
    MDagPath pathOf(const std::string& name)
    {
        MSelectionList list;
        // A name that is not found fails the test but still returns, with an invalid path.
        EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
        MDagPath path;
        EXPECT_TRUE(list.getDagPath(0, path)) << name;
        return path;
    }

    Capture captureOf(const std::string& name)
    {
        Capture capture;
        // The object is drawn with its current status and the panel's current style, so a Capture
        // taken before a select or modelEditor command does not follow it.
        EXPECT_TRUE(viewport::captureObjectDrawing(pathOf(name), viewport::CaptureBox(), capture))
            << name;
        EXPECT_FALSE(capture.overflowed);
        return capture;
    }

    /// Every vertex of every primitive of that kind has `expected` as its colour.
    static ::testing::AssertionResult allIn(
        const Capture& capture, CapturedPrimitive::Kind kind, const MColor& expected)
    {
        // Nothing drawn counts as a failure; otherwise the loops would pass without having
        // compared a single vertex. The first vertex of another colour ends the check and supplies
        // the message.
        const auto primitives = capture.ofKind(kind);
        if (primitives.empty())
            return ::testing::AssertionFailure() << "nothing of that kind was drawn";
        for (const CapturedPrimitive* primitive : primitives)
            for (const auto& vertex : primitive->vertices)
                if (auto near = colorNear(vertex.color, expected); !near)
                    return near;
        return ::testing::AssertionSuccess();
    }

    static MColor status(M3dView::DisplayStatus s, viewport::DrawnKind kind)
    {
        // Expected colours taken from here follow the colour table when it changes. The literal
        // colours in the mesh test pin its actual values for dormant and active.
        return viewport::statusColor(s, kind);
    }

    void refreshTop()
    {
        M3dView view = topView();
        // Redraws this one view (all = false) and forces it (force = true), even if nothing has
        // marked it as changed. A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(view.refresh(false, true));
    }

    /// Whether the top view's colour buffer has `expected` within a pixel of (x, y).
    static bool showsNear(int x, int y, const MColor& expected)
    {
        MImage image;
        // The second argument asks for RGBA order; without it red and blue would arrive swapped
        // and p[0] would not be red.
        EXPECT_TRUE(topView().readColorBuffer(image, true));
        unsigned int width = 0, height = 0;
        image.getSize(width, height);
        // Looks at the 3 x 3 pixels around the probe, since rasterising may put a line one pixel
        // to either side. The probe must lie at least one pixel inside the image, as the offsets
        // are not clamped.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Rows are packed at four bytes a pixel: in an image 640 wide, pixel (10, 5)
                // starts at byte (5 * 640 + 10) * 4 = 12840.
                const unsigned char* p
                    = image.pixels() + (size_t(y + dy) * width + size_t(x + dx)) * 4;
                if (colorNear(MColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f), expected))
                    return true;
            }
        return false;
    }
};

TEST_F(SceneDrawTest, MeshWireframeTakesTheStatusColour)
{
    ok("polyCube -n cube");
    ok("select -clear");
    using viewport::DrawnKind;
    Capture dormant = captureOf("cubeShape");
    // Faces are outlined one by one, so the cube's 12 edges come back twice each.
    EXPECT_EQ(dormant.count(CapturedPrimitive::Kind::Line), 24u); // six quads, four edges each
    EXPECT_EQ(dormant.count(CapturedPrimitive::Kind::Polygon), 0u);
    EXPECT_TRUE(allIn(dormant, CapturedPrimitive::Kind::Line, MColor(0.0f, 0.0f, 0.0f)));

    ok("spaceLocator -n other");
    // The last object selected is the lead. The second object is there so that the cube can also
    // be selected without being the lead, as in the reversed order below.
    ok("select -r other cube");
    EXPECT_TRUE(allIn(captureOf("cubeShape"), CapturedPrimitive::Kind::Line,
        status(M3dView::kLead, DrawnKind::Mesh)));
    ok("select -r cube other");
    EXPECT_TRUE(
        allIn(captureOf("cubeShape"), CapturedPrimitive::Kind::Line, MColor(1.0f, 1.0f, 1.0f)));
}

TEST_F(SceneDrawTest, ShadedMeshShowsItsWireframeOnlyWhenSelected)
{
    ok("polyCube -n cube");
    ok("select -clear");
    ok("modelEditor -e -da smoothShaded modelPanel4");
    // The wireframe is missing because the cube is dormant: the same capture after selecting it
    // has the same 12 triangles plus lines in the lead colour.
    Capture dormant = captureOf("cubeShape");
    EXPECT_EQ(dormant.count(CapturedPrimitive::Kind::Polygon), 12u); // quads come back as triangles
    EXPECT_EQ(dormant.count(CapturedPrimitive::Kind::Line), 0u);
    ok("select -r cube");
    Capture lead = captureOf("cubeShape");
    EXPECT_EQ(lead.count(CapturedPrimitive::Kind::Polygon), 12u);
    EXPECT_TRUE(allIn(
        lead, CapturedPrimitive::Kind::Line, status(M3dView::kLead, viewport::DrawnKind::Mesh)));
}

TEST_F(SceneDrawTest, PointsAndBoundingBoxStyles)
{
    // Three different sizes give half extents of 1, 2 and 3, so swapped axes or a box of the wrong
    // size would show.
    ok("polyCube -n cube -w 2 -h 4 -d 6");
    ok("select -clear");
    ok("modelEditor -e -da points modelPanel4");
    // One point per vertex; drawn face by face there would be 24.
    EXPECT_EQ(captureOf("cubeShape").count(CapturedPrimitive::Kind::Point), 8u);
    ok("modelEditor -e -da boundingBox modelPanel4");
    Capture box = captureOf("cubeShape");
    const auto lines = box.ofKind(CapturedPrimitive::Kind::Line);
    // Unlike the mesh wireframe, the box has its 12 edges drawn once each.
    ASSERT_EQ(lines.size(), 12u);
    // Every edge runs along one axis between the corners (+-1, +-2, +-3).
    for (const CapturedPrimitive* line : lines) {
        const MPoint& a = line->vertices.at(0).position;
        const MPoint& b = line->vertices.at(1).position;
        for (const MPoint* p : {&a, &b})
            EXPECT_TRUE(std::abs(std::abs(p->x) - 1) < 1e-4 && std::abs(std::abs(p->y) - 2) < 1e-4
                && std::abs(std::abs(p->z) - 3) < 1e-4);
        const MVector along = b - a;
        // Adds up three comparisons, each 0 or 1. An edge gives 1, a diagonal of a face 2, a
        // diagonal through the box 3 and a line without length 0.
        const int axes
            = (std::abs(along.x) > 1e-4) + (std::abs(along.y) > 1e-4) + (std::abs(along.z) > 1e-4);
        EXPECT_EQ(axes, 1);
    }
    EXPECT_EQ(box.count(CapturedPrimitive::Kind::Polygon), 0u);
}

TEST_F(SceneDrawTest, LocatorIsACrossAtItsLocalPositionAndScale)
{
    ok("spaceLocator -n loc");
    ok("setAttr locShape.localPosition 1 2 3");
    ok("setAttr locShape.localScale 0.5 2 3");
    ok("select -clear");
    Capture capture = captureOf("locShape");
    const auto lines = capture.ofKind(CapturedPrimitive::Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    // The local scale is the half length of each arm around the local position: X runs from 1 -
    // 0.5 to 1 + 0.5, Y from 2 - 2 to 2 + 2, Z from 3 - 3 to 3 + 3. The order X, Y, Z with the
    // lower end first is part of what is checked.
    const MPoint expected[3][2] = {{MPoint(0.5, 2, 3), MPoint(1.5, 2, 3)},
        {MPoint(1, 0, 3), MPoint(1, 4, 3)}, {MPoint(1, 2, 0), MPoint(1, 2, 6)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pointsNear(lines[i]->vertices.at(0).position, expected[i][0], 1e-4)) << i;
        EXPECT_TRUE(pointsNear(lines[i]->vertices.at(1).position, expected[i][1], 1e-4)) << i;
    }
    EXPECT_TRUE(allIn(capture, CapturedPrimitive::Kind::Line,
        status(M3dView::kDormant, viewport::DrawnKind::Locator)));
}

TEST_F(SceneDrawTest, JointIsALineToEachChildJoint)
{
    ok("joint -n root -p 0 0 0");
    ok("joint -n tipA -p 0 0 3");
    // The joint command parents a new joint under the selected one, and creating tipA has left
    // tipA selected. Without this line tipB would become a child of tipA and the root would have
    // one bone.
    ok("select -r root");
    ok("joint -n tipB -p 2 0 0");
    // Done after the joints are placed, so their local positions stay as given. In world space
    // tipB moves from (2, 0, 0) to (0, 2, 0), while tipA lies on the rotation axis and stays, so
    // tipB is the one that shows world coordinates by mistake.
    ok("rotate 0 0 90 root");
    ok("select -clear");
    // In the root's own space the bones end at its children's positions, whatever its rotation.
    Capture capture = captureOf("root");
    const auto lines = capture.ofKind(CapturedPrimitive::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(pointsNear(lines[0]->vertices.at(0).position, MPoint(0, 0, 0), 1e-4));
    EXPECT_TRUE(pointsNear(lines[0]->vertices.at(1).position, MPoint(0, 0, 3), 1e-4));
    EXPECT_TRUE(pointsNear(lines[1]->vertices.at(1).position, MPoint(2, 0, 0), 1e-4));
    // A joint without children still draws its point.
    EXPECT_EQ(captureOf("tipA").count(CapturedPrimitive::Kind::Point), 1u);
    EXPECT_EQ(captureOf("tipA").count(CapturedPrimitive::Kind::Line), 0u);
}

TEST_F(SceneDrawTest, PluginLocatorDrawIsGivenItsStatusAndTheViewsStyle)
{
    const std::string shape = ok("createNode testDrawLocator -n plugShape").asString();
    // createNode returns the shape; the transform made for it is needed for the expected full path
    // and to hide the locator.
    const std::string transform = ok("listRelatives -parent " + shape).asStringArray().at(0);
    ok("spaceLocator -n other");
    struct Case {
        const char* setup;
        M3dView::DisplayStatus expected;
    };
    for (const Case& c : {Case{"select -clear", M3dView::kDormant},
             Case{"select -r other plugShape", M3dView::kLead},
             Case{"select -r plugShape other", M3dView::kActive},
             Case{"select -r other", M3dView::kDormant}}) {
        ok(c.setup);
        // Cleared after the selection command and right before the refresh, so that the single
        // call counted below comes from this refresh.
        TestLocator::calls().clear();
        refreshTop();
        ASSERT_EQ(TestLocator::calls().size(), 1u) << c.setup;
        EXPECT_EQ(TestLocator::calls()[0].status, c.expected) << c.setup;
        EXPECT_EQ(TestLocator::calls()[0].style, M3dView::kWireFrame) << c.setup;
        EXPECT_EQ(TestLocator::calls()[0].path, "|" + transform + "|" + shape) << c.setup;
    }
    // The panel is still in wireframe until here, which the loop above relies on.
    ok(std::string("modelEditor -e -da flatShaded ") + kPanel);
    TestLocator::calls().clear();
    refreshTop();
    ASSERT_EQ(TestLocator::calls().size(), 1u);
    EXPECT_EQ(TestLocator::calls()[0].style, M3dView::kFlatShaded);

    // Hidden, it is not drawn at all.
    ok("setAttr " + transform + ".visibility 0");
    // Without clearing, the call from the shaded refresh would still be in the list and the check
    // for an empty one would fail.
    TestLocator::calls().clear();
    refreshTop();
    EXPECT_TRUE(TestLocator::calls().empty());
}

TEST_F(SceneDrawTest, ADrawLeavingGlStateBehindDoesNotShiftTheObjectsAfterIt)
{
    // The plug-in locator, drawn first, bails out with GL state still pushed; its transform is
    // moved, so a modelview it leaves behind would carry the next object.
    const std::string shape = ok("createNode testDrawLocator -n leakyShape").asString();
    ok("move 5 0 0 " + ok("listRelatives -parent " + shape).asStringArray().at(0));
    ok("spaceLocator -n loc");
    ok("setAttr locShape.localScale 3 3 3");
    ok("select -clear");
    // With the grid off, none of its lines can be taken for the locator's arm at the probe.
    ok(std::string("modelEditor -e -gr false ") + kPanel);
    const auto [x, y] = pixelOf(MPoint(2, 0, 0));

    const TestLocator::Leftover leftovers[]
        = {TestLocator::Leftover::GlPushes, TestLocator::Leftover::OpenBeginGL};
    for (size_t i = 0; i < std::size(leftovers); ++i) {
        SCOPED_TRACE(i);
        TestLocator::calls().clear();
        // Shared by every test locator, so it stays in force for each draw until it is set back.
        TestLocator::leaves() = leftovers[i];
        // More refreshes than GL's smallest attribute stack holds.
        for (int refresh = 0; refresh < 20; ++refresh)
            refreshTop();
        // Set back before the ASSERT below, which could otherwise leave the test with the locator
        // still leaking.
        TestLocator::leaves() = TestLocator::Leftover::Nothing;
        // Had the locator not been drawn, nothing would have leaked and the checks below would
        // prove nothing.
        ASSERT_FALSE(TestLocator::calls().empty());
        // Said once, not once a draw.
        EXPECT_EQ(warnings().size(), i + 1);
        // The size check above does not stop the test, so the index is guarded here.
        if (warnings().size() > i) {
            EXPECT_NE(warnings()[i].find(kPanel), std::string::npos) << warnings()[i];
        }
        // GL guarantees an attribute stack depth of just 16; 20 refreshes with one push left
        // behind each would overflow it and leave an error here.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const struct {
            GLenum stack;
            // With nothing pushed, attribute stacks report 0 but matrix stacks 1, since the
            // current matrix counts as an entry.
            GLint depth;
        } stacks[] = {{GL_ATTRIB_STACK_DEPTH, 0}, {GL_CLIENT_ATTRIB_STACK_DEPTH, 0},
            {GL_MODELVIEW_STACK_DEPTH, 1}, {GL_PROJECTION_STACK_DEPTH, 1}};
        for (const auto& s : stacks) {
            // No real depth is negative, so a query that fails to write a value shows as a
            // mismatch.
            GLint depth = -1;
            glGetIntegerv(s.stack, &depth);
            EXPECT_EQ(depth, s.depth) << "stack 0x" << std::hex << s.stack;
        }

        // The built-in locator drawn after it is where its own transform puts it.
        EXPECT_TRUE(showsNear(x, y, status(M3dView::kDormant, viewport::DrawnKind::Locator)));
    }
}

TEST_F(SceneDrawTest, ADrawThatRefreshesEveryViewStillDrawsInItsOwn)
{
    // Every view is drawn, each once (drawn from inside one another's draws, each would draw
    // the others again), and the draw that asked goes on into its own view's surface.
    ok("createNode testDrawLocator -n refresherShape");
    ok("select -clear");
    ok(std::string("modelEditor -e -gr false ") + kPanel);
    const auto [x, y] = pixelOf(MPoint(0.3, 0, 0)); // on the square's edge seen from above
    // Makes the locator ask for a refresh of the views from inside its own draw. It is shared
    // state as well and is set back right after the one refresh that needs it.
    TestLocator::refreshesInDraw() = true;
    refreshTop();
    TestLocator::refreshesInDraw() = false;
    // A nested refresh that drew the asking view again would push the count above four. The list
    // is not cleared first, so any earlier draw in this test would count too.
    EXPECT_EQ(TestLocator::calls().size(), 4u); // once in each panel
    EXPECT_TRUE(showsNear(x, y, status(M3dView::kDormant, viewport::DrawnKind::Locator)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneDrawTest, RefreshShowsASelectedLocatorInTheLeadColour)
{
    ok("spaceLocator -n loc");
    ok("setAttr locShape.localScale 3 3 3");
    ok("select -clear");
    ok(std::string("modelEditor -e -gr false ") + kPanel);
    // A point on the locator's X arm, away from the other arms.
    const auto [x, y] = pixelOf(MPoint(2, 0, 0));
    // The nearest pixel of the arm to the probe, within a pixel of it, in the colour of `status`.
    auto armShows = [&, x = x, y = y](M3dView::DisplayStatus s) {
        // Every call redraws first, so the answer reflects the selection at that moment rather
        // than an older picture.
        refreshTop();
        MImage image;
        EXPECT_TRUE(topView().readColorBuffer(image, true));
        unsigned int width = 0, height = 0;
        image.getSize(width, height);
        const MColor expected = status(s, viewport::DrawnKind::Locator);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const unsigned char* p
                    = image.pixels() + (size_t(y + dy) * width + size_t(x + dx)) * 4;
                if (colorNear(MColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f), expected))
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(armShows(M3dView::kDormant));
    // Checked in pairs: one colour present and the other absent, before and after selecting. This
    // holds as long as the two status colours differ by more than colorNear's tolerance.
    EXPECT_FALSE(armShows(M3dView::kLead));
    ok("select -r loc");
    EXPECT_TRUE(armShows(M3dView::kLead));
    EXPECT_FALSE(armShows(M3dView::kDormant));
}

} // namespace
} // namespace vnhost::testing
