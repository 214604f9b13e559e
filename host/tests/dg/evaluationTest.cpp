// Pull evaluation: compute of dirty outputs, fallbacks, propagation, cycles, long chains and
// timed contexts.
#include "dg/evaluation.h"

#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dgTestFixture.h"

#include <maya/MDGContext.h>
#include <maya/MDGContextGuard.h>
#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObjectHandle.h>
#include <maya/MTime.h>

namespace vnhost::testing {
namespace {

using EvaluationTest = DgTest;

void connect(const MPlug& source, const MPlug& destination)
{
    std::string why;
    ASSERT_TRUE(graph::connect(source, destination, false, &why)) << why;
}

TEST_F(EvaluationTest, ComputeRunsForADirtyOutputOnlyAndNotAgainWhileClean)
{
    create("dgScale", "a");
    plug("a.in").setValue(3.0);
    EXPECT_EQ(number("a.in"), 3.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 0) << "reading an input computes nothing";
    EXPECT_EQ(number("a.out"), 6.0);
    EXPECT_EQ(number("a.out"), 6.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 1);
    plug("a.factor").setValue(4.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 1) << "setting only marks dirty";
    EXPECT_EQ(number("a.out"), 12.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 2);
    // Something that does not affect `out` leaves it clean.
    plug("a.values[0]").setValue(1.0);
    EXPECT_EQ(number("a.out"), 12.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], 2);
}

TEST_F(EvaluationTest, ACopyOfAComputesPlugHoldsItsNodeAfterTheNodeIsGone)
{
    MObject a = create("dgScale", "a");
    plug("a.in").setValue(2.0);
    EXPECT_EQ(number("a.out"), 4.0);
    a = MObject();
    Scene::instance().clear(); // nothing else holds the node now
    const MPlug kept = ScaleNode::lastPlug;
    ScaleNode::lastPlug = MPlug();
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.partialName(false, false, false, false, false, true), MString("out"));
    EXPECT_EQ(kept.attribute(), ScaleNode::out);
    EXPECT_FALSE(MObjectHandle(kept.node()).isValid());
}

TEST_F(EvaluationTest, UnknownParameterKeepsTheStoredValueAndCleansThePlug)
{
    create("dgScale", "a");
    plug("a.in").setValue(5.0);
    EXPECT_EQ(number("a.ignored"), 7.0) << "the default stays";
    EXPECT_EQ(number("a.ignored"), 7.0);
    EXPECT_EQ(ScaleNode::computeCount["ignored"], 1);
}

TEST_F(EvaluationTest, AChildOfACompoundFallsBackToItsParentsCompute)
{
    create("dgScale", "a");
    plug("a.in").setValue(2.5);
    EXPECT_EQ(number("a.pairB"), -2.5);
    EXPECT_EQ(ScaleNode::computeCount["pairB"], 1);
    EXPECT_EQ(ScaleNode::computeCount["pair"], 1);
    // The parent's compute made both children clean.
    EXPECT_EQ(number("a.pairA"), 2.5);
    EXPECT_EQ(ScaleNode::computeCount["pairA"], 0);
    EXPECT_EQ(ScaleNode::computeCount["pair"], 1);
}

TEST_F(EvaluationTest, ChangesPropagateDownAChainOfConnections)
{
    create("dgScale", "a");
    create("dgScale", "b");
    create("dgScale", "c");
    connect(plug("a.out"), plug("b.in"));
    connect(plug("b.out"), plug("c.factor"));
    plug("a.in").setValue(1.0);
    plug("c.in").setValue(10.0);
    EXPECT_EQ(number("c.out"), 40.0); // a.out 2, b.out 4, c.out 10 * 4
    plug("a.in").setValue(3.0);
    EXPECT_EQ(number("c.out"), 120.0);
    EXPECT_EQ(number("b.in"), 6.0) << "the destination holds a copy of its source";
    // Each node computed once per change.
    EXPECT_EQ(ScaleNode::computeCount["out"], 6);
}

TEST_F(EvaluationTest, ChangesPropagateThroughCompoundChildrenAndArrayElements)
{
    create("dgScale", "a");
    create("dgScale", "b");
    create("dgScale", "c");
    // A number into one component of a compound, and compound to compound.
    connect(plug("a.out"), plug("b.triple1"));
    connect(plug("b.triple"), plug("c.triple"));
    // A number into an array element.
    connect(plug("a.out"), plug("c.values[4]"));
    plug("b.triple0").setValue(1.0);
    plug("a.in").setValue(2.0);
    EXPECT_EQ(number("b.sum"), 5.0); // 1 + 4 + 0
    EXPECT_EQ(number("c.sum"), 9.0); // triple 1 + 4 + 0, values[4] 4
    plug("a.in").setValue(3.0);
    EXPECT_EQ(number("c.sum"), 13.0); // triple 1 + 6, values[4] 6
    EXPECT_EQ(number("c.triple1"), 6.0);
    plug("b.triple2").setValue(0.5);
    EXPECT_EQ(number("c.sum"), 13.5);
}

TEST_F(EvaluationTest, TheAffectsTableIsClosedOverCompoundFamilies)
{
    const NodeType* type = NodeTypeRegistry::instance().find("dgScale");
    ASSERT_TRUE(type);
    struct Case {
        const char* changed;
        const char* affected;
        bool expected;
    };
    const Case cases[] = {
        {"in", "out", true},
        {"factor", "out", true},
        {"in", "pairA", true},
        {"in", "pairB", true},
        {"triple0", "sum", true},
        {"triple", "sum", true},
        {"values", "sum", true},
        {"factor", "pair", false},
        {"triple2", "out", false},
        {"out", "in", false},
        {"sum", "sum", false},
        {"in", "ignored", true},
    };
    for (const Case& c : cases) {
        const std::vector<int>& affects = type->affects(type->attribute(c.changed)->index());
        const bool found
            = std::find(affects.begin(), affects.end(), type->attribute(c.affected)->index())
            != affects.end();
        EXPECT_EQ(found, c.expected) << c.changed << " -> " << c.affected;
    }
    EXPECT_TRUE(type->attribute("out")->isAffected());
    EXPECT_FALSE(type->attribute("in")->isAffected());
}

TEST_F(EvaluationTest, ACycleWarnsOncePerEvaluationAndUsesTheStoredValue)
{
    create("dgScale", "a");
    create("dgScale", "b");
    connect(plug("a.out"), plug("b.in"));
    connect(plug("b.out"), plug("a.in"));
    expectMessage("Cycle on");
    const double first = number("a.out");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("a.out -> b.in -> b.out -> a.in"), std::string::npos)
        << messages()[0];
    EXPECT_EQ(first, 0.0);
    // Bounded: each node computed at most twice for one read.
    EXPECT_LE(ScaleNode::computeCount["out"], 4);
    // A clean read meets no cycle; a new change does.
    EXPECT_EQ(number("a.out"), first);
    expectMessage("Cycle on");
    plug("a.factor").setValue(3.0);
    number("b.out");
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(EvaluationTest, ALongChainPullsWithoutDeepRecursion)
{
    const int length = 10000;
    MDGModifier modifier;
    std::vector<MObject> nodes;
    for (int i = 0; i < length; ++i) {
        nodes.push_back(create("dgAddOne"));
        if (i > 0)
            modifier.connect(MPlug(nodes[i - 1], AddOneNode::out), MPlug(nodes[i], AddOneNode::in));
    }
    ASSERT_TRUE(modifier.doIt());
    const MPlug head(nodes.front(), AddOneNode::in);
    const MPlug tail(nodes.back(), AddOneNode::out);
    EXPECT_EQ(tail.asDouble(), double(length));
    EXPECT_EQ(AddOneNode::computeCount, length);
    MPlug(head).setValue(5.0);
    EXPECT_EQ(tail.asDouble(), double(length + 5));
    EXPECT_EQ(AddOneNode::computeCount, 2 * length);
    EXPECT_EQ(tail.asDouble(), double(length + 5));
    EXPECT_EQ(AddOneNode::computeCount, 2 * length) << "an unchanged chain computes nothing";
}

TEST_F(EvaluationTest, ALongCycleIsReadWithoutDeepRecursion)
{
    // Nodes in a ring, read through a node it feeds: the read meets the cycle once and takes the
    // stored value (0) of the first output where the ring closes, a long ring as a short one,
    // without following the ring through nested calls.
    for (const int length : {3, 20000}) {
        MDGModifier modifier;
        std::vector<MObject> nodes;
        for (int i = 0; i < length; ++i) {
            nodes.push_back(create("dgAddOne"));
            if (i > 0)
                modifier.connect(
                    MPlug(nodes[i - 1], AddOneNode::out), MPlug(nodes[i], AddOneNode::in));
        }
        modifier.connect(
            MPlug(nodes.back(), AddOneNode::out), MPlug(nodes.front(), AddOneNode::in));
        const MObject reader = create("dgAddOne");
        modifier.connect(MPlug(nodes.front(), AddOneNode::out), MPlug(reader, AddOneNode::in));
        ASSERT_TRUE(modifier.doIt());
        const size_t before = messages().size();
        expectMessage("Cycle on");
        EXPECT_EQ(MPlug(reader, AddOneNode::out).asDouble(), double(length + 1)) << length;
        EXPECT_EQ(MPlug(nodes.back(), AddOneNode::out).asDouble(), double(length - 1)) << length;
        ASSERT_EQ(messages().size(), before + 1) << length;
        // A long cycle's warning names its ends, not every plug.
        EXPECT_LT(messages().back().size(), 2000u) << length;
        if (length > 1000) {
            EXPECT_NE(messages().back().find(" more -> "), std::string::npos) << messages().back();
        }
    }
}

// Setting the same plug again replays the dirty region recorded from it: it must leave the same
// plugs dirty as the walk, also when values were left dirty below clean ones, and reach what
// the walk reaches after the graph changed or a node in it gained a dirty callback.
TEST_F(EvaluationTest, SettingAPlugAgainDirtiesWhatTheWalkWould)
{
    // A diamond: a.out feeds b and c, whose outputs meet in d (d.out = b.out * c.out).
    for (const char* name : {"a", "b", "c", "d", "e"})
        create("dgScale", name);
    connect(plug("a.out"), plug("b.in"));
    connect(plug("a.out"), plug("c.in"));
    connect(plug("b.out"), plug("d.in"));
    connect(plug("c.out"), plug("d.factor"));
    auto expected = [](double v) { return (4 * v) * (4 * v); };
    for (double v : {1.0, 2.0, 3.0}) {
        plug("a.in").setValue(v);
        EXPECT_EQ(number("d.out"), expected(v));
    }
    const std::vector<std::string> watched
        = {"a.out", "b.in", "b.out", "c.in", "c.out", "d.in", "d.factor", "d.out"};
    auto states = [&] {
        std::string text;
        for (const std::string& w : watched)
            text += Evaluation::isClean(PlugAccess::address(plug(w)), nullptr) ? 'c' : 'd';
        return text;
    };
    auto settle = [&](double v) {
        plug("a.in").setValue(v);
        for (const std::string& w : watched)
            number(w);
    };
    auto poke = [&](const std::string& dirtied) {
        if (dirtied.empty())
            return;
        Location location = Evaluation::locate(PlugAccess::address(plug(dirtied)), nullptr, false);
        ASSERT_TRUE(location);
        location.slot->state().dirty = Slot::kAllDirty;
    };
    for (const std::string dirtied : {"", "b.in", "c.in", "d.in", "b.out", "d.out"}) {
        // The walk itself: a changed graph forgets the recorded regions.
        settle(1.0);
        poke(dirtied);
        graphChanged();
        plug("a.in").setValue(2.0);
        const std::string walked = states();
        // The replay: set twice in one epoch, the region is recorded.
        settle(3.0);
        settle(1.0);
        const unsigned long epoch = detail::g_graphEpoch;
        poke(dirtied);
        plug("a.in").setValue(2.0);
        EXPECT_EQ(detail::g_graphEpoch, epoch);
        EXPECT_EQ(states(), walked) << "with " << dirtied << " left dirty";
    }
    // A connection made since: the next sets reach it.
    connect(plug("d.out"), plug("e.in"));
    for (double v : {1.0, 2.0}) {
        plug("a.in").setValue(v);
        EXPECT_EQ(number("e.out"), 2 * expected(v));
    }
    // A dirty callback added since is called on every set.
    int calls = 0;
    MObject d = create("dgScale", "f");
    connect(plug("e.out"), plug("f.in"));
    MCallbackId id = MNodeMessage::addNodeDirtyCallback(
        d, [](MObject&, void* data) { ++*static_cast<int*>(data); }, &calls);
    number("f.out"); // clean, so that each set reaches f
    for (double v : {1.0, 2.0, 3.0}) {
        plug("a.in").setValue(v);
        EXPECT_EQ(number("f.out"), 4 * expected(v));
    }
    EXPECT_EQ(calls, 3);
    MMessage::removeCallback(id);
}

// Pulling the same plug again replays the pull region recorded from it: the computes must run
// as the walk runs them, also with values left dirty below clean ones or clean below dirty
// ones, and a cycle is still reported on every pull that meets it.
TEST_F(EvaluationTest, PullingAPlugAgainComputesWhatTheWalkWould)
{
    for (const char* name : {"a", "b", "c", "d"})
        create("dgScale", name);
    connect(plug("a.out"), plug("b.in"));
    connect(plug("a.out"), plug("c.in"));
    connect(plug("b.out"), plug("d.in"));
    connect(plug("c.out"), plug("d.factor"));
    connect(plug("c.out"), plug("d.values").elementByLogicalIndex(2));
    plug("d.values").elementByLogicalIndex(0).setValue(0.5);
    auto setDirty = [&](const std::string& name, bool dirty) {
        if (name.empty())
            return;
        Location location = Evaluation::locate(PlugAccess::address(plug(name)), nullptr, false);
        ASSERT_TRUE(location);
        location.slot->state().dirty = dirty ? Slot::kAllDirty : 0;
    };
    // Sets a.in after leaving `dirtied` dirty, then cleans `cleaned`, pulls d.out and gives the
    // computes with the value.
    auto pull = [&](const std::string& dirtied, const std::string& cleaned) {
        setDirty(dirtied, true);
        plug("a.in").setValue(2.0);
        setDirty(cleaned, false);
        ScaleNode::computed.clear();
        std::string text = std::to_string(number("d.out")) + " " + std::to_string(number("d.sum"));
        for (const std::string& c : ScaleNode::computed)
            text += " " + c;
        return text;
    };
    auto settle = [&](double v) {
        plug("a.in").setValue(v);
        for (const char* p : {"a.out", "b.out", "c.out", "d.out", "d.sum"})
            number(p);
    };
    const std::pair<std::string, std::string> cases[]
        = {{"", ""}, {"b.out", ""}, {"c.in", ""}, {"", "d.in"}, {"", "b.in"}, {"", "c.out"},
            {"a.out", "d.factor"}, {"", "d.values[2]"}, {"d.values[0]", "d.values"}};
    for (const auto& [dirtied, cleaned] : cases) {
        settle(1.0);
        graphChanged(); // the walk itself
        const std::string walked = pull(dirtied, cleaned);
        // Pulled dirty twice in one epoch, the region is recorded.
        settle(3.0);
        settle(1.0);
        const unsigned long epoch = detail::g_graphEpoch;
        EXPECT_EQ(pull(dirtied, cleaned), walked) << dirtied << " dirty, " << cleaned << " clean";
        EXPECT_EQ(detail::g_graphEpoch, epoch);
    }

    // A cycle closed since: every pull reports it.
    settle(1.0);
    connect(plug("d.out"), plug("a.factor"));
    for (int i = 0; i < 3; ++i) {
        expectMessage("Cycle on");
        plug("a.in").setValue(4.0 + i);
        number("d.out");
    }
    EXPECT_EQ(messages().size(), 3u);
}

TEST_F(EvaluationTest, AContextEvaluationLeavesNormalValuesAndDirtyStateAlone)
{
    create("dgScale", "a");
    create("dgScale", "b");
    connect(plug("time1.outTime"), plug("a.in"));
    connect(plug("a.out"), plug("b.in"));
    EXPECT_EQ(number("b.out"), 4.0); // frame 1, doubled twice
    const int computes = ScaleNode::computeCount["out"];

    MDGContext atTen(MTime(10.0, MTime::kFilm));
    EXPECT_EQ(plug("b.out").asDouble(atTen), 40.0);
    double value = 0;
    ASSERT_TRUE(plug("a.out").getValue(value, atTen));
    EXPECT_EQ(value, 20.0);
    {
        MDGContextGuard guard(MDGContext(MTime(3.0, MTime::kFilm)));
        EXPECT_EQ(number("b.out"), 12.0);
    }
    const int contextComputes = ScaleNode::computeCount["out"] - computes;
    EXPECT_EQ(contextComputes, 5);
    // The normal values are as they were, and still clean: no compute on the next read.
    EXPECT_EQ(number("b.out"), 4.0);
    EXPECT_EQ(number("a.in"), 1.0);
    EXPECT_EQ(ScaleNode::computeCount["out"], computes + contextComputes);
    // The normal dirty state still works after it.
    plug("b.factor").setValue(3.0);
    EXPECT_EQ(number("b.out"), 6.0);
}

TEST_F(EvaluationTest, AContextEvaluationPullsOnlyWhatItsComputesRead)
{
    create("dgKeyed", "k");
    create("dgScale", "s");
    for (unsigned int i = 0; i < 3; ++i)
        plug("k.keys").elementByLogicalIndex(i).setValue(0.5 * i);
    plug("s.values").elementByLogicalIndex(4).setValue(2.5);
    connect(plug("time1.outTime"), plug("k.in"));
    connect(plug("k.out"), plug("s.in"));
    EXPECT_EQ(number("s.out"), 4.0); // (frame 1 + 1) * 2

    // At frame 10 the keys, which the compute never reads, are not evaluated (an animation
    // curve read at another time must not go through all its keys).
    KeyedNode::internalReads = 0;
    const MDGContext atTen(MTime(10.0, MTime::kFilm));
    EXPECT_EQ(plug("s.out").asDouble(atTen), 22.0);
    EXPECT_EQ(plug("k.out").asDouble(atTen), 11.0);
    EXPECT_EQ(KeyedNode::internalReads, 0);
    // Stored values read in the context are the normal ones, and stay as they were.
    EXPECT_EQ(plug("k.keys").elementByLogicalIndex(2).asDouble(atTen), 1.0);
    EXPECT_EQ(plug("s.sum").asDouble(atTen), 2.5);
    EXPECT_EQ(plug("s.values").elementByLogicalIndex(4).asDouble(), 2.5);
    EXPECT_EQ(number("s.sum"), 2.5);
    EXPECT_EQ(number("s.out"), 4.0);
    // The normal context still changes with them.
    plug("s.values").elementByLogicalIndex(4).setValue(1.0);
    EXPECT_EQ(plug("s.sum").asDouble(atTen), 1.0);
    plug("time1.outTime").setValue(2.0); // frames
    EXPECT_EQ(number("s.out"), 6.0);
}

} // namespace
} // namespace vnhost::testing
