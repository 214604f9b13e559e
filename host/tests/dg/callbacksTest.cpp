// Message callbacks: the bits and the number of calls for each change, filters and removal.
#include "dg/callbacks.h"

#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dgTestFixture.h"

#include <maya/MAnimControl.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MTime.h>

namespace vnhost::testing {
namespace {

// Records what the host's callbacks report and compares it with the exact list expected, so a
// missing, extra or misordered call fails the test. Attribute changes go into one log shared
// through `calls()`; the other callbacks write into locals of the test, passed as client data. The
// fixture empties the log before each test and removes the ids registered through `keep` after it.
// A test therefore registers, clears the log, makes one change and compares.
struct Call {
    int bits;
    std::string plug;
    std::string other;
    bool operator==(const Call&) const = default;
};

// The log is a function-local static because `onAttributeChanged` is a plain function without
// access to the fixture. It outlives each test, so `SetUp` has to empty it.
std::vector<Call>& calls()
{
    static std::vector<Call> s_calls;
    return s_calls;
}

// Keeps the plug names as text, so a record can still be compared after the plugs have changed or
// gone.
void onAttributeChanged(MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& other, void*)
{
    calls().push_back({msg, plug.name().asChar(), other.name().asChar()});
}

// The client data must be a vector of strings that outlives the registration; the cast has no
// means of checking it. The same holds for the vector of doubles in `onTime` and the int in
// `onEvent`.
void onNode(MObject& node, void* clientData)
{
    static_cast<std::vector<std::string>*>(clientData)
        ->push_back(MFnDependencyNode(node).name().asChar());
}

void onTime(MTime& time, void* clientData)
{
    // `kFilm` is 24 frames per second, so the recorded number is a frame number on that scale.
    static_cast<std::vector<double>*>(clientData)->push_back(time.as(MTime::kFilm));
}

void onEvent(void* clientData)
{
    ++*static_cast<int*>(clientData);
}

class CallbacksTest : public DgTest {
protected:
    void SetUp() override
    {
        DgTest::SetUp();
        calls().clear();
    }
    void TearDown() override
    {
        // The client data often points at locals of the test body, which are gone by now. The
        // callbacks must be removed before the next `SetUp` clears the scene and could call them
        // again.
        for (MCallbackId id : m_ids)
            MMessage::removeCallback(id);
        DgTest::TearDown();
    }
    // Takes over removal of the callback and returns the id, so it can wrap a registration. A
    // registration that is meant to fail must not go through here, as id 0 fails the test.
    MCallbackId keep(MCallbackId id)
    {
        EXPECT_NE(id, 0u);
        m_ids.push_back(id);
        return id;
    }
    // A test that removes one of these itself must also erase it here: a second removal prints an
    // error, and the fixture is still listening for those while `TearDown` removes the ids.
    std::vector<MCallbackId> m_ids;
};

// Held as int because the tests combine them with `|` and compare them with `Call::bits`.
constexpr int kMade = MNodeMessage::kConnectionMade;
constexpr int kBroken = MNodeMessage::kConnectionBroken;
constexpr int kIncoming = MNodeMessage::kIncomingDirection;
// A value set comes in from outside the node, as the host sends it.
constexpr int kSet = MNodeMessage::kAttributeSet | MNodeMessage::kIncomingDirection;
constexpr int kArrayAdded = MNodeMessage::kAttributeArrayAdded;

TEST_F(CallbacksTest, AttributeChangesReportTheirBitsOncePerChange)
{
    MObject a = create("dgScale", "a");
    MObject b = create("dgScale", "b");
    // Both nodes write to the same log, so the comparisons also check which node is told first.
    keep(MNodeMessage::addAttributeChangedCallback(a, onAttributeChanged));
    keep(MNodeMessage::addAttributeChangedCallback(b, onAttributeChanged));

    plug("a.in").setValue(1.0);
    EXPECT_EQ(calls(), (std::vector<Call>{{kSet, "a.in", "a.in"}}));

    calls().clear();
    // Element 3 does not exist yet, so a single set gives two calls: first the element is added,
    // then its value is set.
    plug("a.values[3]").setValue(2.0);
    EXPECT_EQ(calls(),
        (std::vector<Call>{
            {kArrayAdded, "a.values[3]", "a.values[3]"}, {kSet, "a.values[3]", "a.values[3]"}}));

    calls().clear();
    std::string why;
    // One connection gives two calls. The source's node is told first with `a.out` as its plug;
    // then the destination's node is told with the two plugs swapped and the incoming bit added.
    ASSERT_TRUE(graph::connect(plug("a.out"), plug("b.in"), false, &why));
    EXPECT_EQ(calls(),
        (std::vector<Call>{{kMade, "a.out", "b.in"}, {kMade | kIncoming, "b.in", "a.out"}}));

    calls().clear();
    // The log was cleared just before, so a call sent by this read would appear in the comparison
    // after the disconnect.
    number("b.out"); // evaluation sends nothing
    ASSERT_TRUE(graph::disconnect(plug("a.out"), plug("b.in"), &why));
    EXPECT_EQ(calls(),
        (std::vector<Call>{{kBroken, "a.out", "b.in"}, {kBroken | kIncoming, "b.in", "a.out"}}));
}

/// A plug-in locator: its type sits under the host's "locator".
class FilterLocator : public MPxLocatorNode {
public:
    static void* creator() { return new FilterLocator(); }
    static MStatus initialize() { return MStatus::kSuccess; }
    static const MTypeId id;
};
const MTypeId FilterLocator::id(0x7e0f1);

TEST_F(CallbacksTest, NodeAddedAndRemovedCallbacksFollowTheirTypeFilter)
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // The registry is reached through a shared instance and may still hold the type when the test
    // runs again in the same process.
    if (!registry.find("dgFilterLocator")) {
        ASSERT_TRUE(registry.registerPluginNode("dgFilterLocator", FilterLocator::id,
            FilterLocator::creator, FilterLocator::initialize, MPxNode::kLocatorNode, "dgTests"));
    }

    // A filter takes its type and every type derived from it: built-in and plug-in types,
    // plug-in types under the host's base of their kind, and everything for "dependNode".
    using Names = std::vector<std::string>;
    // A plug-in locator made without a parent comes with its transform ("loc", "locShape").
    const Names everyNode = {"t", "j", "s", "a", "loc", "locShape"};
    // Each row is a filter and the names it should hear, in creation order. `transform` also hears
    // `j`, since a joint derives from it, and `loc`, the transform made along with the locator.
    // The last two rows hear nothing: one type has no node here and the other is unknown.
    const struct Case {
        const char* filter;
        Names reported;
    } cases[] = {
        {"dependNode", everyNode},
        {"transform", {"t", "j", "loc"}},
        {"joint", {"j"}},
        {"dagNode", {"t", "j", "loc", "locShape"}},
        {"dgScale", {"s"}},
        {"dgAddOne", {"a"}},
        {"locator", {"locShape"}},
        {"dgFilterLocator", {"locShape"}},
        {"mesh", {}},
        {"noSuchType", {}},
    };
    struct Heard {
        Names added, removed;
        MCallbackId addedId = 0, removedId = 0;
    };
    // Sized once and never grown: the callbacks keep the addresses of the `added` and `removed`
    // lists, which a reallocation would move.
    std::vector<Heard> heard(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        heard[i].addedId
            = keep(MDGMessage::addNodeAddedCallback(onNode, cases[i].filter, &heard[i].added));
        heard[i].removedId
            = keep(MDGMessage::addNodeRemovedCallback(onNode, cases[i].filter, &heard[i].removed));
    }
    // Without a filter the callbacks hear every node.
    Names unfiltered;
    keep(MDGMessage::addNodeAddedCallback(onNode, MDGMessage::kDefaultNodeType, &unfiltered));

    const auto makeAll = [&] {
        std::vector<MObject> made;
        made.push_back(create("transform", "t"));
        made.push_back(create("joint", "j"));
        made.push_back(create("dgScale", "s"));
        made.push_back(create("dgAddOne", "a"));
        MFnDagNode dag;
        MStatus status;
        // The null parent makes the host create a transform as well, so one call here adds two
        // nodes.
        made.push_back(dag.create("dgFilterLocator", "loc", MObject::kNullObj, &status));
        EXPECT_TRUE(status);
        return made;
    };
    std::vector<MObject> made = makeAll();
    // Deleted children first, so that each node is removed by itself.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ASSERT_TRUE(Scene::instance().deleteNode(*it));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(heard[i].added, cases[i].reported) << cases[i].filter;
        // Removal runs backwards: `locShape`, `loc`, `a`, `s`, `j`, `t`. Reversed, it must equal
        // the creation order, so one expected list serves both directions.
        Names removed = heard[i].removed;
        std::reverse(removed.begin(), removed.end());
        EXPECT_EQ(removed, cases[i].reported) << cases[i].filter;
    }
    EXPECT_EQ(unfiltered, everyNode);

    // A node put back (as undoing its deletion does) is announced again; a removed callback
    // hears nothing more, while the others go on.
    MObject back = create("transform", "back");
    DetachedNode record;
    // Detaching counts as a removal for the callbacks, and `record` keeps what `restore` needs to
    // put the node back.
    ASSERT_TRUE(Scene::instance().detachNode(back, &record));
    const size_t transformCase = 1;
    // Guards the fixed index above against a reordering of the table.
    ASSERT_EQ(std::string(cases[transformCase].filter), "transform");
    EXPECT_EQ(heard[transformCase].removed.back(), "back");
    for (MCallbackId id : {heard[transformCase].addedId, heard[transformCase].removedId}) {
        ASSERT_TRUE(MMessage::removeCallback(id));
        // Already removed, so it must leave the list before `TearDown` goes through it.
        m_ids.erase(std::find(m_ids.begin(), m_ids.end(), id));
    }
    ASSERT_TRUE(Scene::instance().restore(record));
    EXPECT_EQ(heard[0].added.back(), "back");
    // `back` appears once, from its creation. The restore came after this callback was removed, so
    // it added no second entry.
    EXPECT_EQ(heard[transformCase].added, (Names{"t", "j", "loc", "back"}));
    // Emptied so that the second round is compared by itself. The names can be used again because
    // the first nodes were deleted.
    heard[0].added.clear();
    heard[transformCase].added.clear();
    heard[transformCase].removed.clear();
    made = makeAll();
    EXPECT_EQ(heard[0].added, everyNode);
    EXPECT_TRUE(heard[transformCase].added.empty());
    // `made[0]` is the transform `t`, which the removed callback would have reported.
    ASSERT_TRUE(Scene::instance().deleteNode(made[0]));
    EXPECT_TRUE(heard[transformCase].removed.empty());
}

TEST_F(CallbacksTest, RemovedCallbacksAreNotCalledAndIdsAreInspectable)
{
    MObject a = create("dgScale", "a");
    // Not passed to `keep`, because the test removes this callback itself.
    const MCallbackId id = MNodeMessage::addAttributeChangedCallback(a, onAttributeChanged);
    std::vector<std::string> renamed;
    const MCallbackId nameId = keep(MNodeMessage::addNameChangedCallback(
        a,
        [](MObject&, const MString& old, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(old.asChar());
        },
        &renamed));
    MCallbackIdArray ids;
    // Two callbacks were registered on this node: the attribute change and the name change.
    ASSERT_TRUE(MMessage::nodeCallbacks(a, ids));
    EXPECT_EQ(ids.length(), 2u);
    bool found = false;
    for (const auto& [registered, function] : callbackFunctions())
        if (registered == id)
            found = function == reinterpret_cast<const void*>(&onAttributeChanged);
    EXPECT_TRUE(found) << "the loader finds callbacks by their function's address";

    ASSERT_TRUE(MMessage::removeCallback(id));
    plug("a.in").setValue(2.0);
    EXPECT_TRUE(calls().empty());
    expectMessage("No message callback with id");
    // An id is good for one removal; the second attempt fails and prints the announced error.
    EXPECT_FALSE(MMessage::removeCallback(id));

    MFnDependencyNode(a).setName("renamed");
    // The callback is handed the name from before the change.
    EXPECT_EQ(renamed, (std::vector<std::string>{"a"}));
    EXPECT_NE(nameId, id);
}

TEST_F(CallbacksTest, TimeChangesDirtyDependentsThenSendTheirMessages)
{
    create("dgScale", "a");
    std::string why;
    ASSERT_TRUE(graph::connect(plug("time1.outTime"), plug("a.in"), false, &why));
    // Frame 1 times the default factor 2. The read also leaves `a.out` clean, so the 24 further
    // down proves that the time change marked it dirty again.
    EXPECT_EQ(number("a.out"), 2.0);
    std::vector<double> times;
    int events = 0;
    keep(MDGMessage::addTimeChangeCallback(onTime, &times));
    keep(MEventMessage::addEventCallback("timeChanged", onEvent, &events));
    ASSERT_TRUE(MAnimControl::setCurrentTime(MTime(12.0, MTime::kFilm)));
    EXPECT_EQ(times, (std::vector<double>{12.0}));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(MAnimControl::currentTime().as(MTime::kFilm), 12.0);
    EXPECT_EQ(number("a.out"), 24.0);
    expectMessage("'noSuchEvent' is not an event this host sends");
    MStatus status;
    // A failed registration returns id 0, so the result is compared directly instead of going
    // through `keep`.
    EXPECT_EQ(MEventMessage::addEventCallback("noSuchEvent", onEvent, &events, &status), 0u);
    EXPECT_FALSE(status);
}

TEST_F(CallbacksTest, ANewSceneHasTheDefaultTimeRanges)
{
    // Moves the time and the range away from their defaults first; otherwise the checks after
    // `clear` would pass even if it reset nothing.
    MAnimControl::setCurrentTime(MTime(30.0, MTime::kFilm));
    MAnimControl::setMinMaxTime(MTime(5.0, MTime::kFilm), MTime(10.0, MTime::kFilm));
    Scene::instance().clear();
    struct Case {
        const char* what;
        MTime value;
        double frames;
    };
    const Case cases[] = {
        {"current", MAnimControl::currentTime(), 1},
        {"min", MAnimControl::minTime(), 1},
        {"max", MAnimControl::maxTime(), 24},
        {"start", MAnimControl::animationStartTime(), 1},
        {"end", MAnimControl::animationEndTime(), 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.as(MTime::kFilm), c.frames) << c.what;
    expectMessage("playback range start");
    // The start 9 lies after the end 2, so the range is refused.
    EXPECT_FALSE(MAnimControl::setMinMaxTime(MTime(9.0, MTime::kFilm), MTime(2.0, MTime::kFilm)));
}

} // namespace
} // namespace vnhost::testing
