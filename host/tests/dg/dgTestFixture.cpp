// Shared fixture of the dependency graph tests.
#include "dgTestFixture.h"

#include "base/output.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "scene/session.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>

#include <algorithm>

namespace vnhost::testing {

// Implements three small node types with easily predicted results, and the fixture that runs each
// test in an emptied scene. The nodes count their computes in statics, which `SetUp` resets, so a
// test can tell how often evaluation really ran. While a test runs, an observer sorts each warning
// or error into announced and unexpected, and `TearDown` turns the mismatches into failures. The
// types are registered before a suite's first test, since `create` looks them up by name.
const MTypeId ScaleNode::id(0x7e001);
// Shared by all nodes of the type and filled in by `initialize`; until then they are null objects.
MObject ScaleNode::in, ScaleNode::factor, ScaleNode::values, ScaleNode::triple, ScaleNode::out,
    ScaleNode::sum, ScaleNode::pair, ScaleNode::pairA, ScaleNode::pairB, ScaleNode::ignored;
std::map<std::string, int> ScaleNode::computeCount;
std::vector<std::string> ScaleNode::computed;
MPlug ScaleNode::lastPlug;
// Not reset by `SetUp`, so it keeps counting across tests; compare it with an earlier reading.
int ScaleNode::destroyed = 0;

MStatus ScaleNode::initialize()
{
    MFnNumericAttribute n;
    in = n.create("in", "i", MFnNumericData::kDouble, 0.0);
    // Setters act on the attribute `n` created last, so each must stay directly after its own
    // `create` and before the next one.
    n.setKeyable(true);
    factor = n.create("factor", "f", MFnNumericData::kDouble, 2.0);
    values = n.create("values", "v", MFnNumericData::kDouble, 0.0);
    n.setArray(true);
    triple = n.create("triple", "tr", MFnNumericData::k3Double, 0.0);
    out = n.create("out", "o", MFnNumericData::kDouble, 0.0);
    // Outputs are computed, so they are closed to incoming values and connections.
    n.setWritable(false);
    sum = n.create("sum", "s", MFnNumericData::kDouble, 0.0);
    n.setWritable(false);
    ignored = n.create("ignored", "ig", MFnNumericData::kDouble, 7.0);
    pairA = n.create("pairA", "pa", MFnNumericData::kDouble, 0.0);
    pairB = n.create("pairB", "pb", MFnNumericData::kDouble, 0.0);
    MFnCompoundAttribute c;
    pair = c.create("pair", "p");
    c.addChild(pairA);
    c.addChild(pairB);
    c.setWritable(false);
    // `pairA` and `pairB` are left out because they join the node type together with their parent
    // `pair`.
    for (const MObject* a : {&in, &factor, &values, &triple, &out, &sum, &ignored, &pair}) {
        MStatus s = addAttribute(*a);
        if (!s)
            return s;
    }
    // These relations decide which outputs become dirty. They come after the loop because both
    // attributes must already belong to the type.
    attributeAffects(in, out);
    attributeAffects(factor, out);
    attributeAffects(values, sum);
    attributeAffects(triple, sum);
    attributeAffects(in, pair);
    // Makes `ignored` dirty whenever `in` changes although `compute` has no branch for it, which
    // lets tests see how an unanswered request is handled.
    attributeAffects(in, ignored);
    return MStatus::kSuccess;
}

MStatus ScaleNode::compute(const MPlug& plug, MDataBlock& block)
{
    const MString name = MFnAttribute(plug.attribute()).name();
    // Counted before the branches, so requests that end in `kUnknownParameter` are counted too.
    ++computeCount[name.asChar()];
    // A copy that outlasts this call, so a test can examine it after the node has left the scene.
    lastPlug = plug;
    computed.push_back(
        std::string(MFnDependencyNode(thisMObject()).name().asChar()) + "." + name.asChar());
    if (plug == out) {
        // With `in` at 3 and the default factor 2 the result is 6.
        const double value = block.inputValue(in).asDouble() * block.inputValue(factor).asDouble();
        block.outputValue(out).set(value);
        block.setClean(plug);
        return MStatus::kSuccess;
    }
    if (plug == sum) {
        double total = 0;
        MArrayDataHandle array = block.inputArrayValue(values);
        // Counts and steps through the elements that exist, not the indices up to the highest:
        // with `values[4]` alone set, the loop runs once.
        for (unsigned int i = 0; i < array.elementCount(); ++i, array.next())
            total += array.inputValue().asDouble();
        const double3& t = block.inputValue(triple).asDouble3();
        total += t[0] + t[1] + t[2];
        block.outputValue(sum).set(total);
        return MStatus::kSuccess;
    }
    // Matches the parent alone. A request for `pairB` drops to the end as unknown, after which the
    // evaluation asks for `pair`, and that fills both children.
    if (plug == pair) {
        const double value = block.inputValue(in).asDouble();
        MDataHandle h = block.outputValue(pair);
        h.child(pairA).set(value);
        h.child(pairB).set(-value);
        return MStatus::kSuccess;
    }
    // Reached for `ignored` and for the single children of `pair`. The stored value stays in
    // place, so `ignored` reads as its default 7.
    return MStatus::kUnknownParameter;
}

const MTypeId AddOneNode::id(0x7e002);
MObject AddOneNode::in, AddOneNode::out;
int AddOneNode::computeCount = 0;

MStatus AddOneNode::initialize()
{
    MFnNumericAttribute n;
    in = n.create("in", "i", MFnNumericData::kDouble, 0.0);
    out = n.create("out", "o", MFnNumericData::kDouble, 0.0);
    n.setWritable(false);
    addAttribute(in);
    addAttribute(out);
    // Passes on the status of the last step, so a failing relation makes the registration's
    // initialize step fail.
    return attributeAffects(in, out);
}

MStatus AddOneNode::compute(const MPlug& plug, MDataBlock& block)
{
    if (plug != out)
        return MStatus::kUnknownParameter;
    // Comes after the check, so it counts real computations of `out`: a chain of 10000 nodes read
    // once must give exactly 10000.
    ++computeCount;
    block.outputValue(out).set(block.inputValue(in).asDouble() + 1.0);
    return MStatus::kSuccess;
}

const MTypeId KeyedNode::id(0x7e003);
MObject KeyedNode::in, KeyedNode::keys, KeyedNode::out;
int KeyedNode::internalReads = 0;

MStatus KeyedNode::initialize()
{
    MFnNumericAttribute n;
    in = n.create("in", "i", MFnNumericData::kDouble, 0.0);
    keys = n.create("keys", "k", MFnNumericData::kDouble, 0.0);
    n.setArray(true);
    // `n` is still on `keys` here, so `keys` becomes both an array and internal.
    n.setInternal(true);
    out = n.create("out", "o", MFnNumericData::kDouble, 0.0);
    n.setWritable(false);
    addAttribute(in);
    addAttribute(keys);
    addAttribute(out);
    // Declared although `compute` reads `in` alone: setting a key makes `out` dirty, yet
    // evaluating `out` has no need of the keys.
    attributeAffects(keys, out);
    return attributeAffects(in, out);
}

MStatus KeyedNode::compute(const MPlug& plug, MDataBlock& block)
{
    if (plug != out)
        return MStatus::kUnknownParameter;
    block.outputValue(out).set(block.inputValue(in).asDouble() + 1.0);
    return MStatus::kSuccess;
}

// Called when an internal attribute is read, so the counter shows whether an evaluation touched
// `keys`.
bool KeyedNode::getInternalValue(const MPlug&, MDataHandle&)
{
    ++internalReads; // keys, its elements: the only internal attribute
    return false; // the stored value stands
}

// Runs once for each suite, and several suites share this fixture through aliases, so it has to
// stand being called repeatedly in one process.
void DgTest::SetUpTestSuite()
{
    startSession({MGlobal::kBatch});
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // The three types are registered together, so finding the first stands for all of them.
    if (!registry.find("dgScale")) {
        registry.registerPluginNode("dgScale", ScaleNode::id, ScaleNode::creator,
            ScaleNode::initialize, MPxNode::kDependNode, "dgTests");
        registry.registerPluginNode("dgAddOne", AddOneNode::id, AddOneNode::creator,
            AddOneNode::initialize, MPxNode::kDependNode, "dgTests");
        registry.registerPluginNode("dgKeyed", KeyedNode::id, KeyedNode::creator,
            KeyedNode::initialize, MPxNode::kDependNode, "dgTests");
    }
}

void DgTest::SetUp()
{
    // Comes before the observer is added, so messages printed while the previous test's scene is
    // cleared do not count against this test.
    Scene::instance().clear();
    ScaleNode::computeCount.clear();
    ScaleNode::computed.clear();
    // A plug copy keeps its node's data alive, so the one from the previous test is let go here.
    ScaleNode::lastPlug = MPlug();
    AddOneNode::computeCount = 0;
    KeyedNode::internalReads = 0;
    // The observer holds `this`, so it must be removed in `TearDown` before the fixture object is
    // destroyed.
    m_observer = output::addObserver([this](output::Kind kind, const std::string& text) {
        if (kind != output::Kind::Warning && kind != output::Kind::Error)
            return;
        // Matches by substring, taking the earliest announcement that fits.
        auto it = std::find_if(m_expected.begin(), m_expected.end(),
            [&](const std::string& part) { return text.find(part) != std::string::npos; });
        if (it == m_expected.end()) {
            m_unexpected.push_back(text);
        } else {
            // Used up by one message: a test that expects two cycle warnings has to announce
            // `Cycle on` twice.
            m_expected.erase(it);
            m_seen.push_back(text);
        }
    });
}

void DgTest::TearDown()
{
    // Removed first, so the lists no longer change while they are reported.
    output::removeObserver(m_observer);
    for (const std::string& text : m_unexpected)
        ADD_FAILURE() << "unexpected message: " << text;
    // An announced message that did not appear is a failure as well, so an announcement is a check
    // and not just a permission.
    for (const std::string& part : m_expected)
        ADD_FAILURE() << "expected a message containing: " << part;
}

MObject DgTest::create(const std::string& type, const std::string& name)
{
    MFnDependencyNode fn;
    MStatus status;
    MObject node = fn.create(MString(type.c_str()), MString(name.c_str()), &status);
    // `EXPECT` rather than `ASSERT`, which needs a function returning void. On failure the test is
    // marked failed but goes on with the returned object; `plug` and `number` work the same way.
    EXPECT_TRUE(status) << "creating a " << type;
    return node;
}

MPlug DgTest::plug(const std::string& text)
{
    MPlug result;
    std::string error;
    EXPECT_TRUE(Scene::instance().resolvePlug(text, result, &error)) << error;
    return result;
}

double DgTest::number(const std::string& text)
{
    MStatus status;
    // Reading the value pulls it, so this runs the computes of dirty plugs upstream and can raise
    // the compute counters.
    const double value = plug(text).asDouble(&status);
    EXPECT_TRUE(status) << text;
    return value;
}

} // namespace vnhost::testing
