// Panel and view commands: panels and their cameras, focus, lookThru, viewFit, playblast.
#include "viewport/pngFile.h"
#include "viewportTestFixture.h"

#include <maya/MAnimControl.h>
#include <maya/MPoint.h>
#include <maya/MUiMessage.h>

#include <filesystem>

namespace vnhost::testing {
namespace {

class ViewportCommandsTest : public ViewportTest { };

TEST_F(ViewportCommandsTest, NewSceneHasFourPanelsOnTheirStartupCameras)
{
    EXPECT_EQ(ok("getPanel -wf").asString(), "modelPanel4");
    const std::vector<std::string> panels = ok("getPanel -typ modelPanel").asStringArray();
    ASSERT_EQ(panels.size(), 4u);
    const struct {
        const char* panel;
        const char* camera;
        int orthographic;
    } cases[] = {{"modelPanel1", "top", 1}, {"modelPanel2", "front", 1}, {"modelPanel3", "side", 1},
        {"modelPanel4", "persp", 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].panel);
        EXPECT_EQ(panels[i], cases[i].panel);
        EXPECT_EQ(
            ok(std::string("modelPanel -q -cam ") + cases[i].panel).asString(), cases[i].camera);
        const std::string shape = std::string(cases[i].camera) + "Shape";
        EXPECT_EQ(ok("nodeType " + shape).asString(), "camera");
        EXPECT_EQ(ok("getAttr " + shape + ".orthographic").asInt(), cases[i].orthographic);
    }
    // The perspective camera looks at the origin from (28, 21, 28): the origin is mid-panel.
    EXPECT_TRUE(pointsNear(worldPosition("persp"), MPoint(28, 21, 28), 1e-9));
    short x = 0, y = 0;
    EXPECT_TRUE(view("modelPanel4").worldToView(MPoint(0, 0, 0), x, y));
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
}

TEST_F(ViewportCommandsTest, FocusAndLookThroughMoveBetweenPanelsAndCameras)
{
    ok("setFocus modelPanel2");
    EXPECT_EQ(ok("getPanel -wf").asString(), "modelPanel2");
    M3dView active = M3dView::active3dView();
    MDagPath camera;
    ASSERT_TRUE(active.getCamera(camera));
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), "frontShape");

    // lookThru without a panel acts on the focused one; by shape or transform alike.
    EXPECT_EQ(ok("lookThru sideShape").asString(), "side");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel2").asString(), "side");
    ok("createNode transform -n shotCam; createNode camera -n shotCamShape -p shotCam");
    ok("lookThru shotCam modelPanel4");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel4").asString(), "shotCam");
    ok("modelPanel -e -cam persp modelPanel4");
    EXPECT_EQ(ok("lookThru -q modelPanel4").asString(), "persp");
}

TEST_F(ViewportCommandsTest, UnknownPanelsAndNonCamerasAreNamedInTheError)
{
    ok("createNode transform -n plain");
    const struct {
        const char* command;
        const char* named;
    } cases[] = {
        {"setFocus nosuchPanel", "nosuchPanel"},
        {"modelPanel -q -cam nosuchPanel", "nosuchPanel"},
        {"modelEditor -e -da wireframe nosuchPanel", "nosuchPanel"},
        {"lookThru persp nosuchPanel", "nosuchPanel"},
        {"viewFit -panel nosuchPanel", "nosuchPanel"},
        {"getPanel -typeOf nosuchPanel", "nosuchPanel"},
        {"playblast -fr 1 -fmt image -c png -cf \"/tmp/x.png\" -epn nosuchPanel", "nosuchPanel"},
        {"lookThru plain", "plain"},
        {"lookThru nothingAtAll modelPanel1", "nothingAtAll"},
        {"modelPanel -e -w 0 modelPanel1", "modelPanel1"},
        {"modelEditor -e -da sketchy modelPanel1", "sketchy"},
        {"playblast -fr 1 -fmt movie -c png -cf \"/tmp/x.png\"", "movie"},
        {"playblast -fr 1 -fmt image -c jpg -cf \"/tmp/x.png\"", "jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_NE(fails(c.command).find(c.named), std::string::npos);
    }
    // A failed lookThru keeps the camera.
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel4").asString(), "persp");
    EXPECT_EQ(ok("modelPanel -q -w modelPanel1").asInt(), 640);
}

TEST_F(ViewportCommandsTest, StartupCamerasComeBackOnNewAndAreNotDuplicatedByASceneFile)
{
    ok("move 1 2 3 persp; setAttr perspShape.focalLength 50");
    const std::string file = scratchFolder() + "/cameras.ma";
    ok("file -rename \"" + file + "\"; file -save");
    ok("file -new -f");
    EXPECT_TRUE(pointsNear(worldPosition("persp"), MPoint(28, 21, 28), 1e-9));
    EXPECT_DOUBLE_EQ(number("perspShape.focalLength"), 35.0);
    ok("file -open -f \"" + file + "\"");
    EXPECT_TRUE(pointsNear(worldPosition("persp"), MPoint(1, 2, 3), 1e-9));
    EXPECT_DOUBLE_EQ(number("perspShape.focalLength"), 50.0);
    EXPECT_EQ(ok("ls -type camera").asStringArray().size(), 4u);
    EXPECT_EQ(ok("ls persp*").asStringArray().size(), 2u); // persp, perspShape
}

TEST_F(ViewportCommandsTest, PanelsFollowARenamedCameraAndFallBackWhenItIsDeleted)
{
    ok("createNode transform -n shotCam; createNode camera -n shotCamShape -p shotCam");
    ok("lookThru shotCam modelPanel4");
    // Renamed, the panel still looks through it, a user camera and a startup one alike.
    ok("rename shotCam renamedCam; rename top topRenamed");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel4").asString(), "renamedCam");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel1").asString(), "topRenamed");
    MDagPath camera;
    ASSERT_TRUE(view("modelPanel4").getCamera(camera));
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), "shotCamShape");
    // A new camera taking the old name does not take the panel over.
    ok("createNode transform -n shotCam; createNode camera -n otherShape -p shotCam");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel4").asString(), "renamedCam");
    // Deleted, the panel goes back to its startup camera.
    ok("delete renamedCam");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel4").asString(), "persp");
    // A new scene's startup cameras are the panels' again.
    ok("file -new -f");
    EXPECT_EQ(ok("modelPanel -q -cam modelPanel1").asString(), "top");
    ASSERT_TRUE(view("modelPanel1").getCamera(camera));
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), "topShape");
}

TEST_F(ViewportCommandsTest, ViewFitCentresTheSelectionInTheFocusedPanel)
{
    ok("polyCube -n box; move 6 2 -3 box; select -r box; viewFit");
    short x = 0, y = 0;
    M3dView persp = view("modelPanel4");
    EXPECT_TRUE(persp.worldToView(MPoint(6, 2, -3), x, y));
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
    // The whole cube is in view: each corner projects inside the panel.
    for (double cx : {5.5, 6.5})
        for (double cy : {1.5, 2.5})
            for (double cz : {-3.5, -2.5})
                EXPECT_TRUE(persp.worldToView(MPoint(cx, cy, cz), x, y)) << cx << cy << cz;

    // A lone locator has no extent of its own: it is framed at its drawn size, with the camera
    // well outside its near clip plane, not on top of it.
    ok("delete box; spaceLocator -n marker; move 1 1 1 marker; select -r marker; viewFit");
    const std::vector<double> eye = ok("xform -q -ws -t persp").asFloatArray();
    ASSERT_EQ(eye.size(), 3u);
    EXPECT_GT((MPoint(eye[0], eye[1], eye[2]) - MPoint(1, 1, 1)).length(), 1.0);
    EXPECT_TRUE(persp.worldToView(MPoint(1, 1, 1), x, y));
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
}

void recordTime(const MString&, void* clientData)
{
    *static_cast<double*>(clientData) = MAnimControl::currentTime().as(MTime::kFilm);
}

TEST_F(ViewportCommandsTest, PlayblastWritesAPngOfTheAskedSizeAtTheFrame)
{
    double drawnAt = -1.0;
    MStatus status;
    const MCallbackId id
        = MUiMessage::add3dViewPreRenderMsgCallback("modelPanel4", recordTime, &drawnAt, &status);
    ASSERT_TRUE(status);
    const std::string file = scratchFolder() + "/frame10.png";
    std::filesystem::remove(file);
    const std::string written
        = ok("playblast -frame 10 -format image -compression png -completeFilename \"" + file
            + "\" -widthHeight 200 120 -viewer false -showOrnaments false -offScreen")
              .asString();
    MMessage::removeCallback(id);
    EXPECT_EQ(written, file);
    EXPECT_DOUBLE_EQ(drawnAt, 10.0);
    EXPECT_DOUBLE_EQ(ok("currentTime -q").asFloat(), 1.0); // the time goes back
    EXPECT_EQ(ok("modelPanel -q -w modelPanel4").asInt(), 640); // and the panel's size

    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    ASSERT_TRUE(viewport::readPng(file, width, height, rgba, error)) << error;
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 120u);
    // Without ornaments the empty scene is background everywhere, centre included.
    for (size_t at : {size_t(0), size_t(60 * 200 + 100) * 4, rgba.size() - 4})
        EXPECT_TRUE(isBackground({rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]})) << at;
}

TEST_F(ViewportCommandsTest, PlayblastPercentScalesAndGridShowsWithOrnaments)
{
    const std::string file = scratchFolder() + "/half.png";
    ok("playblast -fr 1 -fmt image -c png -p 50 -cf \"" + file + "\"");
    unsigned int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    ASSERT_TRUE(viewport::readPng(file, width, height, rgba, error)) << error;
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    // The file is top row first: the origin (mid-image) lies on the grid's darkest axis lines.
    const size_t centre = (size_t(120) * 320 + 160) * 4;
    EXPECT_LT(rgba[centre], 120);
}

TEST_F(ViewportCommandsTest, PlayblastRefusesSizesOutOfRangeEvenWhenPercentScalesThem)
{
    const std::string file = scratchFolder() + "/refused.png";
    // Each size is refused with its value in the error, whatever -percent does to it: a zero
    // or negative side is not rounded up to one pixel, and a side near the int limit does not
    // wrap into a small one (42949673 x 100 is 4 past 2^32).
    const struct {
        const char* flags;
        const char* named;
    } cases[] = {
        {"-wh 0 100", "0 100"},
        {"-wh 100 -5", "100 -5"},
        {"-wh 0 0 -p 50", "0 0"},
        {"-wh -40 -40 -p 50", "-40 -40"},
        {"-wh 9000 100", "9000"},
        {"-wh 42949673 42949673 -p 100", "42949673"},
        {"-wh 2000000000 2000000000 -p 50", "1000000000"},
        {"-p 0", "-percent 0"},
        {"-p 101", "-percent 101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::filesystem::remove(file);
        const std::string error = fails(
            std::string("playblast -fr 1 -fmt image -c png ") + c.flags + " -cf \"" + file + "\"");
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(ok("modelPanel -q -w modelPanel4").asInt(), 640);
}

TEST_F(ViewportCommandsTest, PlayblastIntoAMissingFolderFailsAndWritesNothing)
{
    const std::string folder = scratchFolder() + "/missing";
    std::filesystem::remove_all(folder);
    const std::string file = folder + "/shot.png";
    const std::string error = fails("playblast -fr 1 -fmt image -c png -cf \"" + file + "\"");
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_NE(
        fails("playblast -fr 1 -fmt image -c png").find("-completeFilename"), std::string::npos);
}

} // namespace
} // namespace vnhost::testing
