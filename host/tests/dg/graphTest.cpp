// Connections: the rules, force, disconnection.
#include "dg/graph.h"

#include "dgTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlugArray.h>

namespace vnhost::testing {
namespace {

using GraphTest = DgTest;

// Each row is tried against the same scene, in which 'a.out' already feeds 'b.in'. The last two
// rows depend on that link: one repeats it, the other offers a second source for the same
// destination.
TEST_F(GraphTest, RefusedConnectionsNameBothPlugsAndWhy)
{
    create("dgScale", "a");
    create("dgScale", "b");
    std::string why;
    ASSERT_TRUE(graph::connect(plug("a.out"), plug("b.in"), false, &why)) << why;
    struct Case {
        const char* source;
        const char* destination;
        const char* reason;
    };
    const Case cases[] = {
        {"a.in", "b.out", "'b.out' is not writable"},
        {"a.in", "b.values", "an array plug connects only to an array plug"},
        {"a.values", "b.triple", "an array plug connects only to an array plug"},
        {"a.out", "b.triple", "their types do not match"},
        {"b.pair", "a.triple", "the compounds have 2 and 3 children"},
        {"a.message", "b.in", "their types do not match"},
        {"a.in", "a.in", "a plug cannot be connected to itself"},
        {"a.out", "b.in", "they are already connected"},
        {"b.out", "b.in", "'b.in' already has an incoming connection from 'a.out'"},
    };
    // Force is off throughout, so an occupied destination is a refusal and not a replacement.
    // Clearing the text first keeps one row's message from satisfying the next.
    for (const Case& c : cases) {
        why.clear();
        EXPECT_FALSE(graph::connect(plug(c.source), plug(c.destination), false, &why))
            << c.source << " -> " << c.destination;
        // The expected prefix is built from the plugs' own names rather than the table text, so it
        // follows whatever form name() gives.
        const std::string names = std::string("Cannot connect '") + plug(c.source).name().asChar()
            + "' to '" + plug(c.destination).name().asChar() + "'";
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. The reason may stand anywhere after it.
        EXPECT_EQ(why.rfind(names, 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Nothing of the refusals was left behind.
    MPlugArray sources;
    // The flags ask for plugs for which 'b.in' is the destination, not those it feeds. The single
    // answer has to be the link made before the loop, which shows that no refused row replaced it
    // or added to it.
    plug("b.in").connectedTo(sources, true, false);
    ASSERT_EQ(sources.length(), 1u);
    EXPECT_EQ(sources[0], plug("a.out"));
    EXPECT_FALSE(plug("b.triple").isConnected());
}

// Links pile up from row to row, since nothing is disconnected and force is off. Each row
// therefore needs a destination that no earlier row used. The last row also needs 'time1', which
// is in the scene without being created here.
TEST_F(GraphTest, CompatibleKindsConnect)
{
    create("dgScale", "a");
    create("dgScale", "b");
    struct Case {
        const char* source;
        const char* destination;
    };
    const Case cases[] = {
        {"a.out", "b.factor"}, // number to number
        {"a.nodeState", "b.in"}, // enum to number
        {"a.caching", "a.factor"}, // bool to number
        {"a.triple", "b.triple"}, // compound to compound
        {"a.values", "b.values"}, // array to array
        {"a.message", "b.message"}, {"time1.outTime", "a.values[2]"}, // unit to an array element
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(graph::connect(plug(c.source), plug(c.destination), false, &why)) << why;
        EXPECT_TRUE(graph::isConnected(plug(c.source), plug(c.destination)));
    }
}

// The nodes multiply 'in' by a factor that is 2 unless set, and the expected numbers rest on that.
TEST_F(GraphTest, ForceReplacesTheOldSourceAndDisconnectKeepsTheLastValue)
{
    create("dgScale", "a");
    create("dgScale", "b");
    create("dgScale", "c");
    std::string why;
    ASSERT_TRUE(graph::connect(plug("a.out"), plug("c.in"), false, &why));
    plug("b.in").setValue(5.0);
    // With force on, the link from 'a.out' is dropped before the new one counts, so 'c.in' still
    // has one source. The value then comes through 'b': 5 * 2 = 10 at 'b.out' and 10 * 2 = 20 at
    // 'c.out'.
    ASSERT_TRUE(graph::connect(plug("b.out"), plug("c.in"), true, &why)) << why;
    EXPECT_FALSE(graph::isConnected(plug("a.out"), plug("c.in")));
    EXPECT_EQ(graph::sourceOf(plug("c.in")), plug("b.out"));
    EXPECT_EQ(number("c.out"), 20.0);

    // Force also clears a connection into a child when the whole compound is connected.
    ASSERT_TRUE(graph::connect(plug("a.out"), plug("c.tr0"), false, &why));
    // A compound cannot be connected while one of its children has its own source. The message
    // names the child by its long name, 'c.triple0', although it was connected as 'c.tr0'.
    EXPECT_FALSE(graph::connect(plug("b.triple"), plug("c.triple"), false, &why));
    EXPECT_NE(why.find("'c.triple0' already has an incoming connection"), std::string::npos) << why;
    EXPECT_TRUE(graph::connect(plug("b.triple"), plug("c.triple"), true, &why)) << why;
    EXPECT_FALSE(plug("c.tr0").isConnected());

    ASSERT_TRUE(graph::disconnect(plug("b.out"), plug("c.in"), &why));
    // 'b.out' was 5 * 2 = 10 when the link was cut. Changing 'b.in' to 1 afterwards would give 2,
    // so still reading 10 shows that the value is stored in 'c.in' and no longer pulled.
    EXPECT_EQ(number("c.in"), 10.0) << "the destination keeps what it last received";
    plug("b.in").setValue(1.0);
    EXPECT_EQ(number("c.in"), 10.0);
    // Without an incoming connection the plug accepts values again.
    EXPECT_TRUE(plug("c.in").setValue(3.0));
    EXPECT_FALSE(graph::disconnect(plug("b.out"), plug("c.in"), &why));
    EXPECT_EQ(why, "Cannot disconnect 'b.out' from 'c.in': they are not connected.");
}

// The three links form a loop between 'a' and 'b', so this test looks at structure and reads no
// values. The connect results are not checked one by one; the counts below fail if a link is
// missing.
TEST_F(GraphTest, ConnectionsAreListedFromBothEnds)
{
    const MObject a = create("dgScale", "a");
    create("dgScale", "b");
    std::string why;
    graph::connect(plug("a.out"), plug("b.in"), false, &why);
    graph::connect(plug("a.out"), plug("b.factor"), false, &why);
    graph::connect(plug("b.out"), plug("a.in"), false, &why);
    MPlugArray destinations;
    EXPECT_TRUE(plug("a.out").destinations(destinations));
    // Destinations come back in the order in which they were connected.
    ASSERT_EQ(destinations.length(), 2u);
    EXPECT_EQ(destinations[0], plug("b.in"));
    EXPECT_EQ(destinations[1], plug("b.factor"));
    MPlugArray connected;
    MFnDependencyNode(a).getConnections(connected);
    // getConnections counts plugs on the node, so 'a.out' appears once although it feeds two
    // places. connectionsOf counts links, incoming and outgoing: two from 'a.out' and one into
    // 'a.in' make three.
    EXPECT_EQ(connected.length(), 2u); // a.in and a.out
    EXPECT_EQ(graph::connectionsOf(a).size(), 3u);
}

} // namespace
} // namespace vnhost::testing
