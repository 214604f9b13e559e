// A session without an OpenGL device (VNHOST_NO_GL=1, set by the test's environment): drawing
// reports why it cannot happen, everything else about the panels still works.
#include "../command/commandTestFixture.h"
#include "viewport/glDevice.h"

#include <maya/M3dView.h>
#include <maya/MImage.h>

#include <filesystem>

extern "C" void glutSwapBuffers(void);

namespace vnhost::testing {
namespace {

class NoDeviceTest : public CommandTest { };

TEST_F(NoDeviceTest, DrawingReportsTheMissingDeviceAndPanelsStillWork)
{
    ASSERT_STREQ(std::getenv("VNHOST_NO_GL"), "1");
    // Panel state needs no device.
    EXPECT_EQ(ok("getPanel -wf").asString(), "modelPanel4");
    EXPECT_EQ(ok("lookThru top modelPanel4").asString(), "top");
    EXPECT_EQ(M3dView::numberOf3dViews(), 4u);
    M3dView view = M3dView::active3dView();
    EXPECT_EQ(view.portWidth(), 640);

    // The first drawing warns once, naming why. A refresh has nothing to do and says so; a
    // command that must produce a picture fails.
    ok("refresh -f");
    ASSERT_EQ(warnings().size(), 2u);
    EXPECT_NE(warnings()[0].find("Viewport drawing is off"), std::string::npos);
    EXPECT_NE(warnings()[1].find("No OpenGL device: VNHOST_NO_GL is set"), std::string::npos)
        << warnings()[1];
    const std::string file = "/tmp/noDevice." + std::to_string(::getpid()) + ".png";
    const std::string playblastError
        = fails("playblast -fr 1 -fmt image -c png -cf \"" + file + "\"");
    EXPECT_NE(playblastError.find(file), std::string::npos) << playblastError;
    EXPECT_FALSE(std::filesystem::exists(file));
    // So does a click: it needs the select pass, and says why it cannot run.
    const std::string clickError = fails("vnhostClick -panel modelPanel2 10 10");
    EXPECT_NE(clickError.find("No OpenGL device"), std::string::npos) << clickError;
    EXPECT_NE(clickError.find("modelPanel2"), std::string::npos) << clickError;
    EXPECT_EQ(warnings().size(), 2u);

    // M3dView drawing calls fail quietly after the one warning.
    const size_t errorsBefore = errors().size();
    EXPECT_FALSE(view.beginGL());
    EXPECT_FALSE(view.drawText("x", MPoint()));
    EXPECT_FALSE(view.setDrawColor(MColor(1, 0, 0)));
    EXPECT_FALSE(view.refresh());
    MImage image;
    EXPECT_FALSE(view.readColorBuffer(image));
    view.beginSelect();
    EXPECT_FALSE(view.selectMode());
    EXPECT_EQ(view.endSelect(), 0);
    glutSwapBuffers();
    EXPECT_EQ(errors().size(), errorsBefore);
    EXPECT_EQ(warnings().size(), 2u);
}

} // namespace
} // namespace vnhost::testing
