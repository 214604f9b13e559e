// Tests of the messages the host sends when it goes idle or after its events: conditions,
// timers and mesh watches; and of MComputation.
#include "command/commandHost.h"
#include "geometryTestFixture.h"

#include <maya/MComputation.h>
#include <maya/MConditionMessage.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MPolyMessage.h>
#include <maya/MTimerMessage.h>

#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using IdleMessagesTest = GeometryTest;

// The callbacks are plain functions, so they record into globals that the tests read after
// runIdleCommands() has let the host send its messages. The globals keep their contents between
// tests, so each test resets the ones it checks.
std::vector<std::string> g_heard;

// clientData must point to a C string that outlives the registration; the test passes string
// literals, which do.
void conditionChanged(bool state, void* clientData)
{
    g_heard.push_back(std::string(static_cast<const char*>(clientData)) + (state ? " on" : " off"));
}

TEST_F(IdleMessagesTest, ConditionCallbacksHearEachChangeOfState)
{
    MStatus status;
    std::vector<MCallbackId> ids;
    for (const char* name : {"SomethingSelected", "UndoAvailable"}) {
        ids.push_back(MConditionMessage::addConditionCallback(
            name, conditionChanged, const_cast<char*>(name), &status));
        ASSERT_TRUE(status) << name;
    }
    MConditionMessage::addConditionCallback("noSuchCondition", conditionChanged, nullptr, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    takeErrors();
    g_heard.clear();
    ok("createNode transform -n a; select a");
    runIdleCommands();
    // The comparison covers order and count: each condition is heard once, although two commands
    // ran before the host went idle.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"SomethingSelected on", "UndoAvailable on"}));
    g_heard.clear();
    ok("select -cl");
    // The selection is already empty, so this second clear changes no state and must add no
    // message.
    ok("select -cl");
    runIdleCommands();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"SomethingSelected off"})) << "once per change";
    EXPECT_FALSE(MConditionMessage::getConditionState("SomethingSelected"));
    EXPECT_FALSE(MConditionMessage::getConditionState("playingBack"));
    // A callback left registered would go on appending to g_heard during later tests.
    for (MCallbackId id : ids)
        MMessage::removeCallback(id);
}

int g_ticks = 0;

void tick(float, float, void*)
{
    ++g_ticks;
}

TEST_F(IdleMessagesTest, TimersFireWhenTheHostGoesIdleAfterTheirPeriod)
{
    g_ticks = 0;
    const MCallbackId often = MTimerMessage::addTimerCallback(0.0F, tick);
    // Both timers share one counter. A period of 0 is due at each idle, while 3600 seconds won't
    // pass during the test, so two idles must give exactly 2.
    const MCallbackId rarely = MTimerMessage::addTimerCallback(3600.0F, tick);
    runIdleCommands();
    runIdleCommands();
    EXPECT_EQ(g_ticks, 2) << "the hourly one waits";
    MMessage::removeCallback(often);
    // The count has to stay at 2, which shows that a removed timer no longer fires.
    runIdleCommands();
    EXPECT_EQ(g_ticks, 2);
    MMessage::removeCallback(rarely);
    MStatus status;
    MTimerMessage::addTimerCallback(-1.0F, tick, nullptr, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    takeErrors();
}

int g_topologyChanges = 0;
std::vector<std::string> g_uvSets;

void topologyChanged(MObject&, void*)
{
    ++g_topologyChanges;
}

void uvSetChanged(MObject&, const MString& name, MPolyMessage::MessageType type, void*)
{
    // Any type other than kUVSetAdded is recorded with a minus sign.
    g_uvSets.push_back(std::string(type == MPolyMessage::kUVSetAdded ? "+" : "-") + name.asChar());
}

TEST_F(IdleMessagesTest, MeshWatchesReportTopologyAndUVSetChanges)
{
    ok("polyCube; polyCube -ch 0 -n baked");
    MObject shape = node("pCubeShape1");
    MStatus status;
    const MCallbackId topology
        = MPolyMessage::addPolyTopologyChangedCallback(shape, topologyChanged, nullptr, &status);
    ASSERT_TRUE(status);
    g_topologyChanges = 0;
    // Moves the transform and then a single point, neither of which alters how the faces are
    // connected.
    ok("setAttr pCube1.tx 2; setAttr pCubeShape1.pnts[0].pntx 1");
    runIdleCommands();
    EXPECT_EQ(g_topologyChanges, 0) << "points moved, faces the same";
    // More subdivisions along the width change the faces. The second idle after this checks that
    // the same change isn't reported again.
    ok("setAttr polyCube1.sw 2");
    runIdleCommands();
    runIdleCommands();
    EXPECT_EQ(g_topologyChanges, 1) << "once for the change";

    MObject baked = node("bakedShape");
    MPolyMessage::addUVSetChangedCallback(baked, uvSetChanged);
    g_uvSets.clear();
    MFnMesh fn(baked);
    MFloatArray u, v;
    u.append(0.5F);
    v.append(0.5F);
    ASSERT_TRUE(fn.setUVs(u, v));
    runIdleCommands();
    // Storing a single UV pair must be heard as the set map1 being added, and as nothing else.
    EXPECT_EQ(g_uvSets, (std::vector<std::string>{"+map1"}));
    MMessage::removeCallback(topology);

    MObject transform = node("pCube1");
    MPolyMessage::addPolyTopologyChangedCallback(transform, topologyChanged, nullptr, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "a transform is no mesh";
    takeErrors();
}

TEST_F(IdleMessagesTest, ComputationKeepsItsProgressAndIsNeverInterrupted)
{
    MComputation computation;
    computation.beginComputation(false);
    ASSERT_TRUE(computation.setProgressRange(0, 10));
    EXPECT_TRUE(computation.setProgress(4));
    // 11 lies outside the range 0 to 10, so it is refused and the progress stays at 4.
    EXPECT_EQ(computation.setProgress(11), MStatus::kInvalidParameter);
    EXPECT_EQ(computation.progress(), 4);
    EXPECT_EQ(computation.progressMax(), 10);
    EXPECT_FALSE(computation.isInterruptRequested());
    computation.endComputation();
}

} // namespace
} // namespace vnhost::testing
