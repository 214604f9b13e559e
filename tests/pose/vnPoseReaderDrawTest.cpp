// vnPoseReader's drawing, captured through GL feedback: which lines it draws for each setting
// and display status, their colours, the reversed draw and the weight label.
#include "tests/fixture/hostTestCase.h"
#include "viewport/feedbackCapture.h"

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using vnhost::viewport::Capture;
using vnhost::viewport::CapturedPrimitive;

// The expected shades are written with two to four decimals, for example 0.7407 for a weight of
// 0.74074, so a channel may be off by 0.002.
constexpr float kColorTolerance = 2e-3F;
// GL feedback returns single-precision coordinates while MPoint holds doubles, so positions can
// agree only to about five decimals.
constexpr double kPointTolerance = 1e-5;

/// A reader shape "reader" under the transform "joint1_reader", driven by the joint "live".
class PoseReaderDrawTest : public HostTestCase {
protected:
    // Builds the scene, then resolves the path and the locator object that draw() calls directly.
    // A failed ASSERT here makes googletest skip the test body, so the tests use m_path and
    // m_locator without checking them.
    void SetUp() override
    {
        HostTestCase::SetUp();
        // The selection is cleared before the joint command because Maya parents a new joint under
        // a selected object. The pose input stays unconnected, and with live untouched the weight
        // starts at 1.
        eval("createNode transform -n joint1_reader;"
             "createNode vnPoseReader -n reader -p joint1_reader;"
             "select -cl; joint -n live;"
             "connectAttr live.worldMatrix[0] reader.worldMatrixLiveIn;");
        MSelectionList list;
        ASSERT_TRUE(list.add("reader"));
        ASSERT_TRUE(list.getDagPath(0, m_path));
        // userNode() gives the plug-in's own object behind the scene node. The scene owns it, so
        // the fixture only borrows the pointer.
        m_locator = dynamic_cast<MPxLocatorNode*>(MFnDependencyNode(m_path.node()).userNode());
        ASSERT_NE(m_locator, nullptr);
    }

    /// Runs the reader's draw for a display status and returns what it drew.
    Capture draw(M3dView::DisplayStatus status)
    {
        Capture capture;
        const MStatus drawn = vnhost::viewport::captureDrawing(
            "modelPanel4", {},
            [&](M3dView& view) { m_locator->draw(view, m_path, M3dView::kWireFrame, status); },
            capture);
        // These are EXPECTs because googletest's fatal checks need a void function and this one
        // returns the capture. An overflow must fail the test, since a recording that ran out of
        // room would make the line counts meaningless.
        EXPECT_TRUE(drawn);
        EXPECT_FALSE(capture.overflowed);
        return capture;
    }

    // Returns pointers into the capture, in an order the tests index by position. The capture has
    // to outlive the result, so callers keep it in a named variable instead of passing the
    // temporary from draw().
    static std::vector<const CapturedPrimitive*> lines(const Capture& capture)
    {
        return capture.ofKind(CapturedPrimitive::Kind::Line);
    }

    MDagPath m_path;
    MPxLocatorNode* m_locator = nullptr;
};

// Compares all four channels. An MColor built from three values has alpha 1, so expectations
// written that way also require an opaque colour.
void expectColor(const MColor& actual, const MColor& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, kColorTolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, kColorTolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, kColorTolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, kColorTolerance) << what;
}

void expectPoint(const MPoint& actual, double x, double y, double z, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, kPointTolerance) << what;
    EXPECT_NEAR(actual.y, y, kPointTolerance) << what;
    EXPECT_NEAR(actual.z, z, kPointTolerance) << what;
}

TEST_F(PoseReaderDrawTest, DetailZeroDrawsNothing)
{
    // Twist and translation are fully restricted here, which at other details adds two more axes
    // and two spheres. An empty capture therefore shows that detail 0 wins over those settings
    // too.
    eval("setAttr reader.drawDetail 0; setAttr reader.allowTwist 0; setAttr reader.allowTranslate "
         "0");
    // kActive and kLead would normally bring the label as well, so the texts are checked along
    // with the primitives.
    for (M3dView::DisplayStatus status : {M3dView::kActive, M3dView::kDormant, M3dView::kLead}) {
        const Capture capture = draw(status);
        EXPECT_TRUE(capture.primitives.empty()) << status;
        EXPECT_TRUE(capture.texts.empty()) << status;
    }
}

TEST_F(PoseReaderDrawTest, SegmentsPerDetailAndSetting)
{
    // Lines: one per drawn axis, 8 for the arrow head (detail above 1), 2 (n + 1) per cone
    // (detail above 2, allowRotate not 1) and 3 (n + 1) per translation sphere, whatever the
    // detail.
    struct Case {
        const char* what;
        // MEL run after the reset script, so a row names only what differs from the defaults.
        const char* setup;
        M3dView::DisplayStatus status;
        size_t lines;
        size_t texts;
    };
    // At the default detail of 14 a cone takes 2 × 15 = 30 lines and a sphere 3 × 15 = 45.
    // Selected defaults are thus 1 + 8 + 60 = 69 lines, spheres add 90, and restricted twist adds
    // the two other axes for 71. At detail 1 two spheres are 2 × 3 × 2 = 12 lines, so that row
    // expects 13.
    const Case cases[] = {
        {"detail 1: the axis alone", "setAttr reader.drawDetail 1", M3dView::kActive, 1, 1},
        {"detail 2: the axis and its arrow", "setAttr reader.drawDetail 2", M3dView::kActive, 9, 1},
        {"detail 1 keeps the spheres",
            "setAttr reader.drawDetail 1; setAttr reader.allowTranslate 0", M3dView::kActive,
            1 + 2 * 3 * 2, 1},
        {"detail 2 keeps the spheres",
            "setAttr reader.drawDetail 2; setAttr reader.allowTranslate 0", M3dView::kActive,
            9 + 2 * 3 * 3, 1},
        {"selected defaults: axis, arrow and two cones", "", M3dView::kActive, 9 + 2 * 2 * 15, 1},
        {"the lead counts as selected", "", M3dView::kLead, 9 + 2 * 2 * 15, 1},
        {"dormant: no cones and no label", "setAttr reader.allowTranslate 0", M3dView::kDormant, 9,
            0},
        {"template: not selected", "", M3dView::kTemplate, 9, 0},
        {"cones and label always on", "setAttr reader.drawCone 1; setAttr reader.drawText 1",
            M3dView::kDormant, 9 + 2 * 2 * 15, 1},
        {"cones and label off", "setAttr reader.drawCone 0; setAttr reader.drawText 0",
            M3dView::kActive, 9, 0},
        {"free rotation has no cones", "setAttr reader.allowRotate 1", M3dView::kActive, 9, 1},
        {"twist draws all three axes", "setAttr reader.allowTwist 0", M3dView::kActive,
            3 + 8 + 2 * 2 * 15, 1},
        {"translation spheres when selected", "setAttr reader.allowTranslate 0.5", M3dView::kActive,
            9 + 2 * 2 * 15 + 2 * 3 * 15, 1},
        {"detail 48 at most", "setAttr reader.drawDetail 48", M3dView::kActive, 9 + 2 * 2 * 49, 1},
    };
    // All rows share one node, so whatever a row sets would leak into the next. An attribute used
    // in a new setup string must also be restored here.
    const char* const reset = "setAttr reader.drawDetail 14; setAttr reader.drawCone 2;"
                              "setAttr reader.drawText 2; setAttr reader.allowRotate 0;"
                              "setAttr reader.allowTwist 1; setAttr reader.allowTranslate 1;"
                              "setAttr reader.readAxis 1;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eval(reset);
        if (*c.setup)
            eval(c.setup);
        const Capture capture = draw(c.status);
        EXPECT_EQ(lines(capture).size(), c.lines);
        // Label glyphs arrive as bitmaps. Once they are taken off, the total must equal the line
        // count, which proves that no points or polygons were drawn.
        EXPECT_EQ(
            capture.primitives.size() - capture.count(CapturedPrimitive::Kind::Bitmap), c.lines);
        EXPECT_EQ(capture.texts.size(), c.texts);
    }
}

TEST_F(PoseReaderDrawTest, SelectedDefaultsDrawTheYAxisAndCollapsedConesInWhite)
{
    const Capture capture = draw(M3dView::kActive);
    const auto drawn = lines(capture);
    // The fixed indices below depend on this count: 0 is the axis, 1 to 8 the arrow, 9 to 38 the
    // maximum cone and 39 to 68 the minimum cone.
    ASSERT_EQ(drawn.size(), 69u);
    for (const CapturedPrimitive* line : drawn)
        for (const auto& vertex : line->vertices)
            expectColor(vertex.color, MColor(1.0F, 1.0F, 1.0F, 1.0F), "highlight 1 is white");

    expectPoint(drawn[0]->vertices[0].position, 0.0, 0.0, 0.0, "axis start");
    expectPoint(drawn[0]->vertices[1].position, 0.0, 1.0, 0.0, "axis end");
    // The arrow: four sides from the tip, then the square of its base.
    for (int i = 1; i <= 4; ++i) {
        expectPoint(drawn[i]->vertices[0].position, 0.0, 1.1, 0.0, "arrow tip");
        const MPoint& corner = drawn[i]->vertices[1].position;
        // Corners differ only in the signs of x and z, so the loop compares magnitudes. The signs
        // of the first two are pinned after it.
        EXPECT_NEAR(std::fabs(corner.x), 0.05, kPointTolerance);
        EXPECT_NEAR(corner.y, 1.0, kPointTolerance);
        EXPECT_NEAR(std::fabs(corner.z), 0.05, kPointTolerance);
    }
    expectPoint(drawn[1]->vertices[1].position, 0.05, 1.0, 0.05, "first corner");
    expectPoint(drawn[2]->vertices[1].position, 0.05, 1.0, -0.05, "second corner");
    // The cone of 180 degrees collapses onto -Y, the one of 0 degrees onto +Y.
    for (size_t i = 9; i < 39; ++i) {
        // Only the second vertex is tested, as that is the one on the rim for each cone line. At
        // 180 degrees the rim shrinks to the point (0, -1, 0).
        EXPECT_NEAR(drawn[i]->vertices[1].position.y, -1.0, 1e-4) << "line " << i;
        EXPECT_NEAR(drawn[i]->vertices[1].position.x, 0.0, 1e-5) << "line " << i;
    }
    for (size_t i = 39; i < 69; ++i)
        expectPoint(drawn[i]->vertices[1].position, 0.0, 1.0, 0.0, "cone of 0 degrees");

    ASSERT_EQ(capture.texts.size(), 1u);
    // The label joins the parent transform's name, not the shape's, with the weight to three
    // decimals. It sits at 1.15, just past the arrow tip at 1.1.
    EXPECT_EQ(capture.texts[0].text, "joint1_reader: 1.000");
    EXPECT_EQ(capture.texts[0].alignment, M3dView::kLeft);
    expectPoint(capture.texts[0].position, 0.0, 1.15, 0.0, "label position");
}

TEST_F(PoseReaderDrawTest, ConnectedDetailAboveTheMaximumDrawsAsTheMaximum)
{
    // The attribute's limit stops setAttr, not a connection: the draw bounds it itself.
    eval("addAttr -ln detailSource -at long joint1_reader;"
         "setAttr joint1_reader.detailSource 1000;"
         "connectAttr joint1_reader.detailSource reader.drawDetail");
    const Capture capture = draw(M3dView::kActive);
    // 1000 is drawn as 48, which gives 9 + 2 × 2 × 49 = 205 lines, the same as the row for detail
    // 48 in the table test.
    EXPECT_EQ(lines(capture).size(), 9u + 2u * 2u * 49u);
}

TEST_F(PoseReaderDrawTest, StatusColoursBlendByTheHighlight)
{
    // At 0.5 both the axis colour and the status colour show in the result. At the default of 1
    // the axis colour would vanish from the blend.
    eval("setAttr reader.drawHighlight 0.5");
    struct Case {
        M3dView::DisplayStatus status;
        MColor axis; // shade of green (0, 1, 0) by the status colour at h 0.5
    };
    // Each shade is half the axis colour plus half the status colour. White over green gives (0.5,
    // 1, 0.5), and a template grey of 0.47 gives (0.235, 0.5 + 0.235, 0.235).
    const Case cases[] = {
        {M3dView::kActive, MColor(0.5F, 1.0F, 0.5F)},
        {M3dView::kLead, MColor(0.13F, 1.0F, 0.32F)},
        {M3dView::kTemplate, MColor(0.235F, 0.735F, 0.235F)},
        {M3dView::kActiveTemplate, MColor(0.5F, 0.735F, 0.235F)},
        {M3dView::kActiveAffected, MColor(0.39F, 1.0F, 0.39F)},
        {M3dView::kDormant, MColor(0.0F, 1.0F, 0.0F)}, // the highlight is ignored
        {M3dView::kHilite, MColor(0.0F, 1.0F, 0.0F)},
    };
    for (const Case& c : cases) {
        const Capture capture = draw(c.status);
        const auto drawn = lines(capture);
        // The total varies with the status because cones appear only when selected, but the axis
        // and its arrow always fill the first nine places here.
        ASSERT_GE(drawn.size(), 9u) << c.status;
        for (size_t i = 0; i < 9; ++i)
            expectColor(drawn[i]->vertices[0].color, c.axis, "status " + std::to_string(c.status));
    }
    // The maximum cone takes the dark axis colour (0, 0.8, 0), the minimum the axis colour.
    const Capture selectedCapture = draw(M3dView::kActive);
    const auto selected = lines(selectedCapture);
    ASSERT_EQ(selected.size(), 69u);
    // The dark axis colour (0, 0.8, 0) blended half with white gives a green of 0.4 + 0.5 = 0.9,
    // which is what tells the two cones apart.
    expectColor(selected[9]->vertices[0].color, MColor(0.5F, 0.9F, 0.5F), "maximum cone");
    expectColor(selected[39]->vertices[0].color, MColor(0.5F, 1.0F, 0.5F), "minimum cone");
}

TEST_F(PoseReaderDrawTest, TwistAxesAndSpheresKeepTheirColoursWhenDormant)
{
    // drawCone 1 forces the cones on, since a dormant reader would otherwise leave them out.
    // Minimum and maximum get different radii so that the spheres can be told apart by size as
    // well as colour.
    eval("setAttr reader.allowTwist 0; setAttr reader.allowTranslate 0; setAttr reader.drawCone 1;"
         "setAttr reader.readAxis 0; setAttr reader.minTranslate 0.5; setAttr reader.maxTranslate "
         "2");
    const Capture capture = draw(M3dView::kDormant);
    const auto drawn = lines(capture);
    // The 161 lines are indexed in draw order: X with its arrow and cones at 0 to 68, Y at 69, Z
    // at 70, the minimum sphere at 71 to 115 and the maximum at 116 to 160.
    ASSERT_EQ(drawn.size(), 3u + 8u + 60u + 90u);
    // X (the read axis) with its arrow and cones, then Y and Z.
    expectColor(drawn[0]->vertices[0].color, MColor(1.0F, 0.0F, 0.0F), "X axis");
    expectPoint(drawn[0]->vertices[1].position, 1.0, 0.0, 0.0, "X axis end");
    expectColor(drawn[9]->vertices[0].color, MColor(0.8F, 0.0F, 0.0F), "maximum cone");
    expectColor(drawn[69]->vertices[0].color, MColor(0.0F, 1.0F, 0.0F), "Y axis");
    expectPoint(drawn[69]->vertices[1].position, 0.0, 1.0, 0.0, "Y axis end");
    expectColor(drawn[70]->vertices[0].color, MColor(0.0F, 0.0F, 1.0F), "Z axis");
    expectPoint(drawn[70]->vertices[1].position, 0.0, 0.0, 1.0, "Z axis end");
    // Then the minimum sphere in red and the maximum in yellow, every vertex at its radius.
    for (size_t i = 71; i < drawn.size(); ++i) {
        // A sphere at detail 14 is three circles of 15 segments, hence 45 lines for the minimum
        // one.
        const bool minimum = i < 71 + 45;
        expectColor(drawn[i]->vertices[0].color,
            minimum ? MColor(1.0F, 0.0F, 0.0F) : MColor(1.0F, 1.0F, 0.0F), "sphere colour");
        for (const auto& vertex : drawn[i]->vertices) {
            const MPoint& p = vertex.position;
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), minimum ? 0.5 : 2.0, 1e-5)
                << "line " << i;
        }
    }
}

TEST_F(PoseReaderDrawTest, ReverseFlipsAllButTheSpheres)
{
    // Limits of 30 and 70 degrees open the cones. The default 0 and 180 collapse them onto the
    // axis, where their rims would have no x or z to compare.
    eval("setAttr reader.allowTranslate 0; setAttr reader.minAngle 30; setAttr reader.maxAngle 70");
    const Capture forward = draw(M3dView::kActive);
    eval("setAttr reader.drawReverse 1");
    const Capture reversed = draw(M3dView::kActive);

    const auto a = lines(forward);
    const auto b = lines(reversed);
    ASSERT_EQ(a.size(), 69u + 90u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The first 69 lines are axis, arrow and cones, which flip; the 90 after them are the two
        // spheres, which must not.
        const bool sphere = i >= 69;
        for (size_t v = 0; v < 2; ++v) {
            const MPoint& p = a[i]->vertices[v].position;
            // Along the read axis the draw mirrors; across it (the rims, the arrow's base) it
            // stays, and so do the spheres.
            expectPoint(b[i]->vertices[v].position, p.x, sphere ? p.y : -p.y, p.z,
                "line " + std::to_string(i));
        }
    }
    ASSERT_EQ(reversed.texts.size(), 1u);
    expectPoint(reversed.texts[0].position, 0.0, -1.15, 0.0, "reversed label");
}

TEST_F(PoseReaderDrawTest, LabelShowsTheParentAndTheWeight)
{
    // 60 degrees of swing: SmoothStep of 1 - 60/180 is 0.7407.
    eval("setAttr live.rz 60; setAttr reader.readAxis 1");
    Capture capture = draw(M3dView::kActive);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0].text, "joint1_reader: 0.741");

    // The label is drawn in the weight's blend of cyan (0) and yellow (1).
    const auto glyphs = capture.ofKind(CapturedPrimitive::Kind::Bitmap);
    ASSERT_FALSE(glyphs.empty());
    // The blend runs from (0, 1, 1) to (1, 1, 0), so red is the weight, blue is one minus the
    // weight and green stays 1.
    expectColor(glyphs[0]->vertices[0].color, MColor(0.7407F, 1.0F, 0.2593F), "label colour");

    // Along the read axis: Z for the Z reader.
    eval("setAttr reader.readAxis 2");
    // Assigning a new capture invalidates the glyph pointers taken above, so they are not used
    // after this line.
    capture = draw(M3dView::kActive);
    ASSERT_EQ(capture.texts.size(), 1u);
    expectPoint(capture.texts[0].position, 0.0, 0.0, 1.15, "Z label");
}

TEST_F(PoseReaderDrawTest, SceneDrawPassesTheSelectionStatus)
{
    // Drawn by the scene pass as a refresh would: unselected it is dormant, selected the lead.
    Capture capture;
    // The fixture leaves the joint selected, not the reader, so this pass sees the reader as
    // dormant.
    ASSERT_TRUE(vnhost::viewport::captureObjectDrawing(m_path, {}, capture));
    EXPECT_EQ(lines(capture).size(), 9u);
    EXPECT_TRUE(capture.texts.empty());

    // Selecting the parent transform is enough for its shape to be drawn as selected.
    eval("select -r joint1_reader");
    ASSERT_TRUE(vnhost::viewport::captureObjectDrawing(m_path, {}, capture));
    // The capture object is reused, so an exact 69 also shows that the second run replaced the
    // earlier nine lines instead of adding to them.
    EXPECT_EQ(lines(capture).size(), 69u);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0].text, "joint1_reader: 1.000");
}

TEST_F(PoseReaderDrawTest, LongParentNamesAreCutToTheLabelBuffer)
{
    // 300 characters overrun the buffer with the name alone, so the separator and the weight are
    // cut off too.
    const std::string longName(300, 'a');
    eval("rename joint1_reader " + longName);
    // m_path still works after the rename, because an MDagPath refers to the node and not to its
    // name.
    const Capture capture = draw(M3dView::kActive);
    ASSERT_EQ(capture.texts.size(), 1u);
    // 255 characters and a terminating null make 256.
    EXPECT_EQ(capture.texts[0].text, longName.substr(0, 255));
}

} // namespace
} // namespace tolvane::test
