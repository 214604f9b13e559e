// Tool contexts and the mouse: setToolTo, currentCtx, contextInfo and vnhostMouse delivering
// events to the current context.
#include "command/commandRegistry.h"
#include "command/contextRegistry.h"
#include "interactionTestFixture.h"
#include "viewport/panel.h"

#include <maya/MEvent.h>
#include <maya/MModelMessage.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MPxSelectionContext.h>

namespace vnhost::testing {
namespace {

// Drives a recording tool and the host's own select and move tools through commands, and checks
// what reaches them. The recording context turns setup, cleanup, mouse events and its destruction
// into lines of one shared list, which the tests compare whole, so order counts as much as
// content. The fixture registers the context's command before a test and removes it afterwards; a
// test makes a context, makes it current and then sends gestures. The tests of the built-in tools
// read the selection or the panel's pixels instead, and the last one counts selection messages.
constexpr const char* kPlugin = "toolTestPlugin";

/// Every call the host makes on the tests' contexts, as text.
std::vector<std::string>& calls()
{
    // One list for the whole test program, so it also holds what contexts leave behind between
    // tests; SetUp() and recordingTool() clear it before a test relies on its contents.
    static std::vector<std::string> s_calls;
    return s_calls;
}

// Builds one line of the list from an event: the kind, the position, the button, then the
// modifiers. Shift is written before ctrl whatever order the command's flags had, so a release at
// 30 40 with both reads "release 30 40 left shift ctrl".
std::string describe(const char* what, MEvent& event)
{
    short x = 0, y = 0;
    event.getPosition(x, y);
    std::string text = std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
    // A button that is neither left nor middle becomes "other", which is what the tests expect for
    // -button 3.
    text += event.isModifierLeftMouseButton() ? " left"
        : event.isModifierMiddleMouseButton() ? " middle"
                                              : " other";
    if (event.isModifierShift())
        text += " shift";
    if (event.isModifierControl())
        text += " ctrl";
    return text;
}

// A tool that does nothing but write down what it is told. Its texts, cursor and image are fixed
// in the constructor, so the tests can ask the host for them and compare.
class RecordingContext : public MPxContext {
public:
    RecordingContext()
    {
        setTitleString("Recording Tool");
        setHelpString("Records what the host sends");
        setCursor(MCursor::pencilCursor);
        setImage("record.png", kImage1);
    }
    // Recorded too, so that a test can tell a tool that was only switched off ("cleanup") from one
    // that was also deleted ("cleanup", "destroyed").
    ~RecordingContext() override { calls().push_back("destroyed"); }
    void toolOnSetup(MEvent&) override { calls().push_back("setup"); }
    void toolOffCleanup() override { calls().push_back("cleanup"); }
    MStatus doPress(MEvent& event) override { return note("press", event); }
    MStatus doDrag(MEvent& event) override { return note("drag", event); }
    MStatus doRelease(MEvent& event) override { return note("release", event); }
    // The class name differs on purpose from the command name: contextInfo -c must answer
    // "recorder", not "recordingCtx" or the name of the single context.
    void getClassName(MString& name) const override { name = "recorder"; }

private:
    // Shared by press, drag and release; it reports success each time, so the host has no reason
    // to break off a gesture.
    MStatus note(const char* what, MEvent& event)
    {
        calls().push_back(describe(what, event));
        return MStatus::kSuccess;
    }
};

class RecordingCommand : public MPxContextCommand {
public:
    static void* creator() { return new RecordingCommand; }
    // Runs once for each recordingCtx command that makes a context, so two calls give two
    // independent tools. The tests expect the host to delete them when the command is
    // deregistered.
    MPxContext* makeObj() override { return new RecordingContext; }
};

class ToolContextTest : public InteractionTest {
protected:
    void SetUp() override
    {
        InteractionTest::SetUp();
        // An ASSERT, because without this command there is no tool to test and each later step
        // would fail for the wrong reason.
        ASSERT_TRUE(CommandRegistry::instance().registerContextCommand(
            "recordingCtx", RecordingCommand::creator, kPlugin));
        // Comes last, since the previous test's TearDown() may have deleted contexts, and their
        // "destroyed" lines would otherwise stand at the front of this test's list.
        calls().clear();
    }
    void TearDown() override
    {
        // Leaves the recording tool before its command goes, which also ends a gesture the test
        // left open.
        ok("setToolTo selectSuperContext");
        CommandRegistry::instance().deregisterContextCommand("recordingCtx", kPlugin);
        InteractionTest::TearDown();
    }
    /// A new recording context, made current, with the calls so far forgotten.
    std::string recordingTool()
    {
        const std::string name = ok("recordingCtx").asString();
        ok("setToolTo " + name);
        // Drops the "setup" line that setToolTo has just caused, so the caller's expected list
        // starts with its first mouse event.
        calls().clear();
        return name;
    }
};

TEST_F(ToolContextTest, SelectToolIsCurrentAtStartAndTheMoveToolExists)
{
    EXPECT_EQ(ok("currentCtx").asString(), "selectSuperContext");
    EXPECT_EQ(ok("contextInfo -c selectSuperContext").asString(), "selectSuperContext");
    EXPECT_EQ(ok("contextInfo -ex moveSuperContext").asInt(), 1);
    EXPECT_EQ(ok("contextInfo -t moveSuperContext").asString(), "Move Tool");
    EXPECT_EQ(ok("contextInfo -ex nothingCtx").asInt(), 0);
    // The host's own tools cannot be made again or edited through a command.
    EXPECT_NE(fails("recordingCtx selectSuperContext").find("already exists"), std::string::npos);
}

// Making a context must not set it up; only setToolTo does. The three switches give "setup" for
// the first tool, then "cleanup" and "setup" for the second, then the same pair again when the
// second replaces itself.
TEST_F(ToolContextTest, SwitchingToolsCleansUpTheOldAndSetsUpTheNew)
{
    const std::string first = ok("recordingCtx").asString();
    const std::string second = ok("recordingCtx").asString();
    // Names come from the command name and a counter that starts at 1, and the fresh scene and
    // registration of each test make these exact values predictable.
    EXPECT_EQ(first, "recordingCtx1");
    EXPECT_EQ(second, "recordingCtx2");
    EXPECT_TRUE(calls().empty());
    ok("setToolTo " + first);
    EXPECT_EQ(ok("currentCtx").asString(), first);
    ok("setToolTo " + second);
    ok("setToolTo " + second); // again: the tool starts afresh
    EXPECT_EQ(calls(), (std::vector<std::string>{"setup", "cleanup", "setup", "cleanup", "setup"}));
    EXPECT_EQ(ok("contextInfo -c " + second).asString(), "recorder");
    EXPECT_EQ(ok("contextInfo -t " + second).asString(), "Recording Tool");
    EXPECT_EQ(ok("contextInfo -i1 " + second).asString(), "record.png");
    // Without a context name vnhostToolInfo answers for the current tool; with one, as in the last
    // of these checks, for the tool named.
    EXPECT_EQ(ok("vnhostToolInfo -help").asString(), "Records what the host sends");
    EXPECT_EQ(ok("vnhostToolInfo -cursor").asString(), "pencil");
    EXPECT_EQ(ok("vnhostToolInfo -cursor selectSuperContext").asString(), "default");

    EXPECT_EQ(
        fails("setToolTo noSuchCtx"), "setToolTo: There is no tool context named 'noSuchCtx'.");
    // The refused name must not have cost the current tool its place.
    EXPECT_EQ(ok("currentCtx").asString(), second);
}

TEST_F(ToolContextTest, MouseEventsReachTheCurrentContextWithPositionButtonAndModifiers)
{
    recordingTool();
    ok("vnhostMouse -panel modelPanel1 press 10 20");
    ok("vnhostMouse -panel modelPanel1 drag 15 25");
    // Has no -panel: the release still goes through, following the press made in modelPanel1.
    ok("vnhostMouse -shift -ctrl release 30 40");
    // A stroke is a whole gesture in one command: press at the first pixel, a drag to each further
    // one, release at the last. Three pixels therefore give press 1 2, drag 3 4, drag 5 6 and
    // release 5 6.
    ok("vnhostMouse -panel modelPanel1 -button 2 -shift stroke 1 2 3 4 5 6");
    // With a single pixel there is nowhere to drag to, so only a press and a release arrive.
    ok("vnhostMouse -panel modelPanel1 -button 3 -ctrl stroke 7 8");
    EXPECT_EQ(calls(),
        (std::vector<std::string>{"press 10 20 left", "drag 15 25 left",
            "release 30 40 left shift ctrl", "press 1 2 middle shift", "drag 3 4 middle shift",
            "drag 5 6 middle shift", "release 5 6 middle shift", "press 7 8 other ctrl",
            "release 7 8 other ctrl"}));
    // The press gave its panel the focus.
    EXPECT_EQ(ok("getPanel -wf").asString(), "modelPanel1");
}

TEST_F(ToolContextTest, MouseRefusesGesturesOutOfOrderAndBadInput)
{
    recordingTool();
    // recordingTool() has just set the tool, so no button is down yet.
    EXPECT_EQ(fails("vnhostMouse drag 1 1"), "vnhostMouse: a drag needs a press first.");
    EXPECT_EQ(fails("vnhostMouse release 1 1"), "vnhostMouse: a release needs a press first.");
    ok("vnhostMouse -panel modelPanel1 press 5 5");
    // The second press is refused without ending the first: the drag and release below still
    // belong to the press at 5 5.
    EXPECT_NE(fails("vnhostMouse press 6 6").find("already down"), std::string::npos);
    // Drags may leave the panel, as a real pointer does.
    ok("vnhostMouse drag -50 900");
    ok("vnhostMouse release -50 900");
    // The panel is 320 pixels wide, so its columns run from 0 to 319 and 320 is the first one
    // outside. Unlike a drag, a press has to start inside.
    EXPECT_NE(
        fails("vnhostMouse -panel modelPanel1 press 320 10").find("outside panel 'modelPanel1'"),
        std::string::npos);
    EXPECT_NE(
        fails("vnhostMouse click 1 1").find("press, drag, release or stroke"), std::string::npos);
    EXPECT_NE(fails("vnhostMouse press 1").find("one pixel"), std::string::npos);
    EXPECT_NE(fails("vnhostMouse stroke 1 2 3").find("pairs"), std::string::npos);
    EXPECT_NE(fails("vnhostMouse press 1.5 2").find("whole numbers"), std::string::npos);
    EXPECT_NE(fails("vnhostMouse -button 4 press 1 2").find("-button"), std::string::npos);
    EXPECT_NE(fails("vnhostMouse -panel nowhere press 1 2").find("nowhere"), std::string::npos);
    // Holds just the one proper gesture, which proves that the refused commands were stopped
    // before they reached the context.
    EXPECT_EQ(calls(),
        (std::vector<std::string>{"press 5 5 left", "drag -50 900 left", "release -50 900 left"}));
}

TEST_F(ToolContextTest, ChangingToolOrUnloadingDropsTheGesture)
{
    const std::string name = recordingTool();
    ok("vnhostMouse -panel modelPanel1 press 5 5");
    ok("setToolTo selectSuperContext");
    // The press went to the old tool, so the select tool must not receive the rest of that
    // gesture.
    EXPECT_NE(fails("vnhostMouse drag 6 6").find("needs a press"), std::string::npos);
    // The context still exists under its name after being switched off, so it can be made current
    // again.
    ok("setToolTo " + name);
    calls().clear();
    // Deleting the current tool's command (its plug-in unloading) cleans the tool up and gives
    // the select tool back.
    ok("vnhostMouse -panel modelPanel1 press 5 5");
    CommandRegistry::instance().deregisterContextCommand("recordingCtx", kPlugin);
    // The order matters: the tool is cleaned up while it still exists and deleted after that. The
    // open press gets no release.
    EXPECT_EQ(calls(), (std::vector<std::string>{"press 5 5 left", "cleanup", "destroyed"}));
    EXPECT_EQ(ok("currentCtx").asString(), "selectSuperContext");
    // A different message from the one above: here the tool that took the press was removed, not
    // merely left.
    EXPECT_NE(fails("vnhostMouse release 5 5").find("no longer current"), std::string::npos);
    // TearDown() deregisters this command once more, so it is put back for it.
    ASSERT_TRUE(CommandRegistry::instance().registerContextCommand(
        "recordingCtx", RecordingCommand::creator, kPlugin));
}

TEST_F(ToolContextTest, SelectToolClicksThroughTheMouseAndUndo)
{
    ok("spaceLocator -n left");
    ok("move -5 0 0 left");
    ok("select -clear");
    ok("flushUndo");
    const auto [x, y] = pixelOf(MPoint(-5, 0, 0));
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // The same pixel twice gives a press, a drag of no distance and a release, which must still
    // count as a click and not as a marquee.
    ok("vnhostMouse -panel modelPanel1 stroke " + at + " " + at);
    EXPECT_EQ(selection(), std::vector<std::string>{"left"});
    // A press and release far apart is a marquee: over nothing it clears the selection.
    ok("vnhostMouse -panel modelPanel1 stroke " + std::to_string(x + 40) + " " + std::to_string(y)
        + " " + std::to_string(x + 80) + " " + std::to_string(y + 30));
    EXPECT_TRUE(selection().empty());
    ok("select -r left");
    // A single pixel near the panel's corner, where nothing is drawn: a plain click there clears
    // the selection set just before.
    ok("vnhostMouse -panel modelPanel1 stroke 2 2");
    EXPECT_TRUE(selection().empty());
    ok("vnhostMouse -panel modelPanel1 stroke " + at);
    // The click is one undo step, so undo returns to the empty selection that the click in the
    // corner left.
    ok("undo");
    EXPECT_TRUE(selection().empty());
    ok("redo");
    EXPECT_EQ(selection(), std::vector<std::string>{"left"});
    // The move tool selects the same way where its triad is not.
    ok("select -clear");
    ok("setToolTo moveSuperContext");
    // Nothing is selected at this point, so there is no triad in the way, and shift adds the
    // locator under the pixel.
    ok("vnhostMouse -panel modelPanel1 -shift stroke " + at);
    EXPECT_EQ(selection(), std::vector<std::string>{"left"});
    // Now its triad sits on the object: a click there grabs the triad and selects nothing.
    ok("vnhostMouse -panel modelPanel1 -shift stroke " + at);
    EXPECT_EQ(selection(), std::vector<std::string>{"left"});
    ok("setToolTo selectSuperContext");
}

TEST_F(ToolContextTest, AMarqueeSelectsEverythingDrawnInsideIt)
{
    ok("spaceLocator -n m1");
    ok("move -6 0 0 m1");
    ok("spaceLocator -n m2");
    ok("move -2 0 0 m2");
    ok("spaceLocator -n m3");
    ok("move 4 0 0 m3");
    ok("select -clear");
    // Forgets the steps that built the scene, so the undo below can only concern the marquee.
    ok("flushUndo");
    const auto [x1, y1] = pixelOf(MPoint(-6, 0, 0));
    const auto [x2, y2] = pixelOf(MPoint(-2, 0, 0));
    const auto [x3, y3] = pixelOf(MPoint(4, 0, 0));
    // A locator counts when any of it is drawn inside. Round m1 and m2, dragged from the lower
    // right to the upper left: both, not m3.
    const std::string round12 = std::to_string(x2 + 8) + " " + std::to_string(y2 - 8) + " "
        + std::to_string(x1 - 8) + " " + std::to_string(y1 + 8);
    ok("vnhostMouse -panel modelPanel1 stroke " + round12);
    EXPECT_EQ(selection(), (std::vector<std::string>{"m1", "m2"}));
    ok("undo");
    EXPECT_TRUE(selection().empty()) << "one undo step";
    ok("redo");
    // Shift toggles each object inside, ctrl removes them, both add them.
    const std::string round23 = std::to_string(x2 - 8) + " " + std::to_string(y2 - 8) + " "
        + std::to_string(x3 + 8) + " " + std::to_string(y3 + 8);
    // m1 and m2 are selected and the box holds m2 and m3: m2 is toggled off and m3 on, which
    // leaves m1 and m3.
    ok("vnhostMouse -panel modelPanel1 -shift stroke " + round23);
    EXPECT_EQ(selection(), (std::vector<std::string>{"m1", "m3"}));
    // m1 is removed. m2 is inside as well but not selected, so ctrl leaves it alone.
    ok("vnhostMouse -panel modelPanel1 -ctrl stroke " + round12);
    EXPECT_EQ(selection(), std::vector<std::string>{"m3"});
    // New objects go to the end of the list, behind the m3 that was already there.
    ok("vnhostMouse -panel modelPanel1 -shift -ctrl stroke " + round12);
    EXPECT_EQ(selection(), (std::vector<std::string>{"m3", "m1", "m2"}));
    // Over nothing with a modifier: nothing changes; past the panel's edge it is clipped.
    ok("vnhostMouse -panel modelPanel1 -shift stroke 2 2 30 30");
    EXPECT_EQ(selection().size(), 3u);
    ok("vnhostMouse -panel modelPanel1 stroke " + std::to_string(x3 - 8) + " "
        + std::to_string(y3 - 8) + " 5000 5000");
    EXPECT_EQ(selection(), std::vector<std::string>{"m3"});
    // The command itself.
    EXPECT_EQ(ok("vnhostMarquee -panel modelPanel1 " + round12).asString(), MString("m1 m2"));
    // The mouse clips a drag that leaves the panel, but the command takes only pixels inside it
    // and refuses 5000.
    EXPECT_NE(fails("vnhostMarquee -panel modelPanel1 1 1 5000 2").find("outside panel"),
        std::string::npos);
    // Three numbers make no rectangle; fails() itself checks that the command is refused.
    fails("vnhostMarquee -panel modelPanel1 1 1 20");
}

TEST_F(ToolContextTest, AMarqueeShowsItsRectangleWhileDragged)
{
    // White pixels of the panel's bottom edge of the rectangle, as the panel shows it now.
    auto whiteOnEdge = [] {
        // Reads the front buffer, so the count is of what the user would see, with no redraw of
        // its own. It covers row 40 from column 40 to 120, 81 pixels, the side on which the press
        // at 40 40 lies. A missing panel gives 0 after the failed expectation.
        viewport::Panel* panel
            = viewport::Panels::instance().at(viewport::Panels::instance().indexOf(kPanel));
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(panel && panel->readPixels(rgba, viewport::Panel::ColorBuffer::Front));
        int count = 0;
        for (int x = 40; x <= 120 && panel; ++x) {
            const unsigned char* p = &rgba[4 * (40 * panel->width() + x)];
            count += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
        return count;
    };
    ok("select -clear");
    ok("refresh");
    // The baseline: nothing in the scene is pure white on that row, so later white pixels belong
    // to the rectangle.
    EXPECT_EQ(whiteOnEdge(), 0);
    ok("vnhostMouse -panel modelPanel1 press 40 40");
    // Two pixels across and one up is still a click, not yet a marquee.
    ok("vnhostMouse -panel modelPanel1 drag 42 41");
    EXPECT_EQ(whiteOnEdge(), 0) << "no marquee within a click's distance";
    ok("vnhostMouse -panel modelPanel1 drag 120 90");
    const int dashed = whiteOnEdge();
    // A solid edge would give about 81 white pixels. The wide limits accept any reasonable dash
    // pattern while ruling out both a missing and a solid line.
    EXPECT_GT(dashed, 20) << "the dashed edge";
    EXPECT_LT(dashed, 70) << "dashed, not solid";
    ok("vnhostMouse -panel modelPanel1 release 120 90");
    EXPECT_EQ(whiteOnEdge(), 0) << "gone with the release";
    // A gesture dropped by a tool change leaves no rectangle either.
    ok("vnhostMouse -panel modelPanel1 press 40 40");
    ok("vnhostMouse -panel modelPanel1 drag 120 90");
    ok("setToolTo moveSuperContext");
    ok("refresh");
    EXPECT_EQ(whiteOnEdge(), 0);
}

// The callback's client data is the test's own counter, so the callback must be removed before
// that variable goes out of scope.
void countChange(void* count)
{
    ++*static_cast<int*>(count);
}

TEST_F(ToolContextTest, ActiveListCallbackHearsEveryChangeAndDeletions)
{
    int changes = 0;
    MStatus status;
    const MCallbackId id = MModelMessage::addCallback(
        MModelMessage::kActiveListModified, countChange, &changes, &status);
    ASSERT_TRUE(status);
    ok("spaceLocator -n a");
    ok("spaceLocator -n b");
    // Making the locators changes the selection too, so counting starts here.
    changes = 0;
    ok("select -r a b");
    ok("select -r a b"); // no change, no message
    EXPECT_EQ(changes, 1);
    ok("undo"); // the second select: nothing changes
    // The first undo takes back a select that changed nothing and sends no message; this one takes
    // back the real change and raises the count from 1 to 2.
    ok("undo");
    EXPECT_EQ(changes, 2);
    ok("select -r a b");
    // Deleting a selected node takes it out of the list at once.
    ok("delete a");
    // The select before the deletion made it 3 and the deletion itself 4.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(selection(), std::vector<std::string>{"b"});
    ok("delete b");
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(changes, 5);
    ASSERT_TRUE(MMessage::removeCallback(id));
    ok("spaceLocator -n c");
    ok("select c");
    // The count stays at 5 although the selection changed twice more, so the removed callback is
    // really gone.
    EXPECT_EQ(changes, 5);
}

} // namespace
} // namespace vnhost::testing
