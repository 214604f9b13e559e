// The animation curve node types.
#include "anim/animCurveNode.h"

#include "dg/callbacks.h"
#include "dg/evaluation.h"
#include "dg/graph.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/timeControl.h"

#include <maya/MAngle.h>
#include <maya/MAnimCurveChange.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace vnhost {

namespace {

// Host type ids: "AC" and the kind.
constexpr unsigned int kAnimCurveBaseId = 0x41430000;

// The position in this table is part of each type's identity: it selects the initialize and create
// instances and gives the type id, base + 1 + index, so animCurveTL has 0x41430001 and animCurveUU
// 0x41430006. Reordering the rows would change the ids. An output unit of kInvalid marks a plain
// number.
const AnimCurveKind kKinds[] = {
    {"animCurveTL", MFnAnimCurve::kAnimCurveTL, MFn::kAnimCurveTimeToDistance, true,
        MFnUnitAttribute::kDistance},
    {"animCurveTA", MFnAnimCurve::kAnimCurveTA, MFn::kAnimCurveTimeToAngular, true,
        MFnUnitAttribute::kAngle},
    {"animCurveTU", MFnAnimCurve::kAnimCurveTU, MFn::kAnimCurveTimeToUnitless, true,
        MFnUnitAttribute::kInvalid},
    {"animCurveUL", MFnAnimCurve::kAnimCurveUL, MFn::kAnimCurveUnitlessToDistance, false,
        MFnUnitAttribute::kDistance},
    {"animCurveUA", MFnAnimCurve::kAnimCurveUA, MFn::kAnimCurveUnitlessToAngular, false,
        MFnUnitAttribute::kAngle},
    {"animCurveUU", MFnAnimCurve::kAnimCurveUU, MFn::kAnimCurveUnitlessToUnitless, false,
        MFnUnitAttribute::kInvalid},
};

/// Every curve node that exists, for the time-change dirtying.
std::vector<AnimCurveNode*>& liveCurves()
{
    // Never destroyed: curves held by the scene or the undo queue may outlive static objects
    // at exit and still unregister themselves here.
    static auto* s_live = new std::vector<AnimCurveNode*>;
    return *s_live;
}

/// A plain number, or a unit attribute of that unit.
MObject valueAttribute(const char* longName, const char* shortName, MFnUnitAttribute::Type unit)
{
    // kInvalid serves as the mark for "no unit" here, so it must not reach the unit attribute
    // below.
    if (unit == MFnUnitAttribute::kInvalid) {
        MFnNumericAttribute numeric;
        return numeric.create(longName, shortName, MFnNumericData::kDouble, 0.0);
    }
    MFnUnitAttribute unitAttribute;
    return unitAttribute.create(longName, shortName, unit, 0.0);
}

MObject inputAttribute(const char* longName, const char* shortName, bool timeInput)
{
    return valueAttribute(
        longName, shortName, timeInput ? MFnUnitAttribute::kTime : MFnUnitAttribute::kInvalid);
}

// Per-key data other than input and value lives in parallel arrays like this one: the element with
// logical index i belongs to the keyTimeValue element with the same index.
MObject numberArray(const char* longName, const char* shortName, MFnNumericData::Type type)
{
    MFnNumericAttribute numeric;
    MObject attribute = numeric.create(longName, shortName, type, 0.0);
    numeric.setArray(true);
    return attribute;
}

MObject infinityAttribute(const char* longName, const char* shortName)
{
    MFnEnumAttribute infinity;
    MObject attribute = infinity.create(longName, shortName, 0);
    // The fields carry the InfinityType values themselves, so reading and writing the attribute
    // needs only a cast.
    infinity.addField("constant", MFnAnimCurve::kConstant);
    infinity.addField("linear", MFnAnimCurve::kLinear);
    infinity.addField("cycle", MFnAnimCurve::kCycle);
    infinity.addField("cycleRelative", MFnAnimCurve::kCycleRelative);
    infinity.addField("oscillate", MFnAnimCurve::kOscillate);
    return attribute;
}

// Builds the attributes of one curve type. The kind decides the units of input, output, keyTime
// and keyValue; the rest is the same for the six types. The first failure to add an attribute ends
// the set-up and is returned.
MStatus initializeKind(const AnimCurveKind& kind)
{
    MObject input = inputAttribute("input", "i", kind.timeInput);
    MFnAttribute(input).setKeyable(false);
    MObject output = valueAttribute("output", "o", kind.outputUnit);
    {
        MFnAttribute out(output);
        // The output is computed from the keys, so it is neither set from outside nor saved.
        out.setWritable(false);
        out.setStorable(false);
    }
    MObject keyTime = inputAttribute("keyTime", "kt", kind.timeInput);
    MObject keyValue = valueAttribute("keyValue", "kv", kind.outputUnit);
    MFnCompoundAttribute compound;
    MObject keyTimeValue = compound.create("keyTimeValue", "ktv");
    compound.addChild(keyTime);
    compound.addChild(keyValue);
    compound.setArray(true);

    MFnNumericAttribute numeric;
    MObject weighted = numeric.create("weightedTangents", "wgt", MFnNumericData::kBoolean, 0);
    const MObject keyAttributes[]
        = {keyTimeValue, numberArray("keyTanInType", "kit", MFnNumericData::kShort),
            numberArray("keyTanOutType", "kot", MFnNumericData::kShort),
            numberArray("keyTanInX", "kix", MFnNumericData::kDouble),
            numberArray("keyTanInY", "kiy", MFnNumericData::kDouble),
            numberArray("keyTanOutX", "kox", MFnNumericData::kDouble),
            numberArray("keyTanOutY", "koy", MFnNumericData::kDouble),
            numberArray("keyTanLocked", "ktl", MFnNumericData::kBoolean),
            numberArray("keyWeightLocked", "kwl", MFnNumericData::kBoolean), weighted,
            infinityAttribute("preInfinity", "pre"), infinityAttribute("postInfinity", "pst")};

    // Both ends must be on the node before attributeAffects() can relate them, so input and output
    // are added first.
    for (const MObject& attribute : {input, output}) {
        MStatus status = MPxNode::addAttribute(attribute);
        if (!status)
            return status;
    }
    MPxNode::attributeAffects(input, output);
    for (const MObject& attribute : keyAttributes) {
        // Being internal is what makes a set of a key attribute reach setInternalValue(), which
        // marks the table stale. Without it the curve would go on evaluating its old keys.
        MFnAttribute(attribute).setInternal(true);
        MStatus status = MPxNode::addAttribute(attribute);
        if (!status)
            return status;
        MPxNode::attributeAffects(attribute, output);
    }
    // The children are marked as well as their compound, since the time or the value of a key can
    // be set alone.
    MFnAttribute(keyTime).setInternal(true);
    MFnAttribute(keyValue).setInternal(true);
    return MStatus::kSuccess;
}

// The SDK's initialize and creator functions take no arguments, so the row of kKinds is fixed at
// compile time through the template parameter.
template <int I> MStatus initialize()
{
    return initializeKind(kKinds[I]);
}

template <int I> void* create()
{
    return new AnimCurveNode(kKinds[I]);
}

/// Dirties the outputs of the time-input curves that follow the current time.
void timeChanged(MTime&, void*)
{
    for (AnimCurveNode* curve : liveCurves()) {
        // The list holds each constructed curve, including one that has no node yet or whose node
        // is outside the scene, such as a deleted one held for undo; those have nothing to dirty.
        Node* node = Node::of(curve);
        if (!curve->kind().timeInput || !node || !node->inScene())
            continue;
        Attribute* input = node->findAttribute("input");
        // A connected input takes its time from the connection and not from the current time, so a
        // time change alone does not concern this curve.
        if (node->isDestinationRoot(input->index()))
            continue;
        Evaluation::dirty(Evaluation::plugOf(node, node->findAttribute("output")), true);
    }
}

// Hands each matching callback to call as an untyped pointer with its client data. The caller
// casts it back, so the signature it uses must be the one registered under that topic.
template <typename Function> void sendTo(const char* name, const Node* node, Function&& call)
{
    Callbacks::instance().forEach(
        name, node, [&](const Callbacks::Entry& entry) { call(entry.function, entry.clientData); });
}

} // namespace

// The pointer refers to the static table and stays valid. Null means the type has no row, as for
// the curve types that output time.
const AnimCurveKind* animCurveKind(MFnAnimCurve::AnimCurveType type)
{
    for (const AnimCurveKind& kind : kKinds)
        if (kind.curveType == type)
            return &kind;
    return nullptr;
}

// Registration here is paired with the removal in the destructor. The list holds plain pointers,
// so a curve left in it after destruction would be dereferenced at the next time change.
AnimCurveNode::AnimCurveNode(const AnimCurveKind& kind) : m_kind(kind)
{
    liveCurves().push_back(this);
}

AnimCurveNode::~AnimCurveNode()
{
    auto& live = liveCurves();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

MStatus AnimCurveNode::compute(const MPlug& plug, MDataBlock& block)
{
    Node* node = Node::of(this);
    Attribute* outputAttribute = node->findAttribute("output");
    // The output is the only plug computed here; kUnknownParameter tells the host that this node
    // does not handle the plug.
    if (PlugAccess::address(plug).attribute != outputAttribute)
        return MStatus::kUnknownParameter;
    Attribute* inputAttribute = node->findAttribute("input");
    double input = 0.0;
    const MObject inputObject = inputAttribute->object();
    // The input has three sources: the data block for a unitless curve, the connection for a
    // driven time curve, and otherwise the time of the evaluation. A value stored on an
    // unconnected time input is therefore not read. Times are turned into seconds, the unit of the
    // keys.
    if (!m_kind.timeInput) {
        input = block.inputValue(inputObject).asDouble();
    } else if (node->isDestinationRoot(inputAttribute->index())) {
        input = block.inputValue(inputObject).asTime().as(MTime::kSeconds);
    } else {
        // A normal context means the current time; another context carries its own, so the curve
        // can be evaluated at a time without moving the scene there.
        const MDGContext context = block.context();
        input
            = context.isNormal() ? TimeControl::instance().currentSeconds() : context.timeSeconds();
    }
    // keys() rather than m_table, so that attributes set since the last use are read in first.
    const double value = keys().evaluate(input);
    MDataHandle out = block.outputValue(outputAttribute->object());
    // The table holds centimetres and radians whatever the user's display units are, so the unit
    // is named when the value goes out.
    if (m_kind.outputUnit == MFnUnitAttribute::kDistance)
        out.setMDistance(MDistance(value, MDistance::kCentimeters));
    else if (m_kind.outputUnit == MFnUnitAttribute::kAngle)
        out.setMAngle(MAngle(value, MAngle::kRadians));
    else
        out.set(value);
    out.setClean();
    return MStatus::kSuccess;
}

bool AnimCurveNode::setInternalValue(const MPlug&, const MDataHandle&)
{
    // The host has stored the value already (it calls this after the store); the table is read
    // back from the attributes when next used. A key attribute set from outside (setAttr,
    // MPlug::setValue, a scene file, undo of those) is a curve edit like any other: its
    // listeners hear of it, after the output went dirty so that what they read is new.
    // Announcing from here, not from a node callback, keeps the curve free of node callbacks,
    // whose presence would stop the dirty propagation from replaying its recorded regions.
    m_stale = true;
    // Elements may have been added or altered by the set, so the next writeAttributes() cannot
    // rely on a partial update.
    m_attributesExact = false;
    if (Node* node = Node::of(this))
        graph::dirty(MPlug(thisMObject(), node->findAttribute("output")->object()));
    announce();
    return false;
}

// Reading is put off until the table is needed, so setting many key attributes in a row costs one
// read and not one per attribute. The reference is to the live table: a later edit changes what it
// shows.
const KeyTable& AnimCurveNode::keys()
{
    if (m_stale) {
        m_stale = false;
        readAttributes();
    }
    return m_table;
}

namespace {

/// The curve-wide settings of a table, without its keys.
KeyTable settingsOf(const KeyTable& table)
{
    // The keys stay empty, which keeps the before and after settings in a splice small.
    KeyTable settings;
    settings.weighted = table.weighted;
    settings.preInfinity = table.preInfinity;
    settings.postInfinity = table.postInfinity;
    return settings;
}

/// Whether two keys are the same to the last bit (0 and -0 differ: saved text tells them apart).
bool sameBits(const Key& a, const Key& b)
{
    auto same = [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    auto sameTangent = [&](const Tangent& x, const Tangent& y) {
        return same(x.x, y.x) && same(x.y, y.y) && same(x.angle, y.angle)
            && same(x.weight, y.weight);
    };
    // This must cover each field of Key. commit() treats keys that compare equal here as
    // unchanged, so a field left out could change without being written or recorded.
    return same(a.input, b.input) && same(a.value, b.value) && a.inType == b.inType
        && a.outType == b.outType && sameTangent(a.in, b.in) && sameTangent(a.out, b.out)
        && a.tangentsLocked == b.tangentsLocked && a.weightsLocked == b.weightsLocked;
}

void takeSettings(KeyTable& table, const KeyTable& settings)
{
    table.weighted = settings.weighted;
    table.preInfinity = settings.preInfinity;
    table.postInfinity = settings.postInfinity;
}

} // namespace

// Replaces the whole table with an edited copy. The change is recorded from the first differing
// key to the end of both tables, unlike insertKey(), which records only the keys around its edit.
void AnimCurveNode::commit(KeyTable next, MAnimCurveChange* change)
{
    // Tangents are resolved before the comparison, because moving a key can also change the
    // tangents of the unmoved key before it; that key must then be part of the splice.
    next.resolveTangents();
    const KeyTable& current = keys();
    // Only the keys from the first that differs on are replaced (and written).
    std::size_t first = 0;
    // If no key differs, first reaches the end and both key lists are empty; the settings are
    // still recorded, so a change of infinity or weighting alone can be undone.
    while (first < current.keys.size() && first < next.keys.size()
        && sameBits(current.keys[first], next.keys[first]))
        ++first;
    KeySplice splice;
    splice.first = static_cast<unsigned int>(first);
    splice.before.assign(
        current.keys.begin() + static_cast<std::ptrdiff_t>(first), current.keys.end());
    splice.after.assign(next.keys.begin() + static_cast<std::ptrdiff_t>(first), next.keys.end());
    splice.settingsBefore = settingsOf(current);
    splice.settingsAfter = settingsOf(next);
    // current refers to m_table, so the count and the copies above must be taken before the new
    // table is moved in.
    const std::size_t previousCount = current.keys.size();
    m_table = std::move(next);
    finish(std::move(splice), previousCount, change);
}

// Adds or replaces one key without copying the table: it edits m_table in place and records only
// the keys whose contents the edit can alter.
unsigned int AnimCurveNode::insertKey(double input, double value, MFnAnimCurve::TangentType inType,
    MFnAnimCurve::TangentType outType, MAnimCurveChange* change)
{
    KeyTable& table = m_table;
    // Called for its effect: it reads stale attributes into m_table, so the count and positions
    // below refer to the present keys.
    keys();
    const std::size_t count = table.keys.size();
    // The key edited and its neighbours are what the edit changes: the key at that input or
    // the place of the new one, and one key on each side.
    const int existing = table.find(input);
    const std::size_t at = existing >= 0
        ? static_cast<std::size_t>(existing)
        : static_cast<std::size_t>(std::lower_bound(table.keys.begin(), table.keys.end(), input,
                                       [](const Key& k, double v) { return k.input < v; })
            - table.keys.begin());
    const std::size_t first = at > 0 ? at - 1 : 0;
    // With keys at 0, 1, 2, 3, 4, inserting at 2.5 gives at = 3, so keys 2 and 3 are saved;
    // afterwards keys 2 to 4 (inputs 2, 2.5, 3) are stored. Replacing the key at 2 saves keys 1 to
    // 3 both before and after. min() cuts the range at the end of the table.
    const std::size_t lastBefore = std::min(count, at + (existing >= 0 ? 2 : 1));
    KeySplice splice;
    splice.first = static_cast<unsigned int>(first);
    splice.before.assign(table.keys.begin() + static_cast<std::ptrdiff_t>(first),
        table.keys.begin() + static_cast<std::ptrdiff_t>(lastBefore));
    splice.settingsBefore = settingsOf(table);
    const unsigned int index = table.insert(input, value, inType, outType);
    const std::size_t lastAfter = std::min(table.keys.size(), std::size_t(index) + 2);
    // Must come before the copy into splice.after, since redo puts those keys back without
    // resolving them again.
    table.resolveTangents(first, lastAfter);
    splice.after.assign(table.keys.begin() + static_cast<std::ptrdiff_t>(first),
        table.keys.begin() + static_cast<std::ptrdiff_t>(lastAfter));
    splice.settingsAfter = settingsOf(table);
    finish(std::move(splice), count, change);
    return index;
}

// The common end of commit() and insertKey(): records the splice, writes the changed keys to the
// attributes, then tells listeners. Writing comes before announcing so that a listener reading the
// attributes finds the new keys.
void AnimCurveNode::finish(KeySplice splice, std::size_t previousCount, MAnimCurveChange* change)
{
    // m_table now holds the newest state; a stale flag would let the next keys() overwrite it from
    // the attributes.
    m_stale = false;
    // Read out now, because the splice may be moved away below.
    const std::size_t from = splice.first;
    MAnimCurveChange* journal = AnimCurveEditJournal::current();
    if (change || journal) {
        if (Node* node = Node::of(this)) {
            // An edit can go both to the change passed in and to the active journal. If they are
            // the same object it is recorded once, as a second copy would be replayed twice. The
            // splice is copied here only when change still needs it afterwards.
            if (journal && journal != change)
                AnimCurveChangeAccess::record(*journal).record(
                    *node, change ? splice : std::move(splice));
            if (change)
                AnimCurveChangeAccess::record(*change).record(*node, std::move(splice));
        }
    }
    writeAttributes(from, previousCount);
    announce();
}

// Puts recorded edits back or applies them again. It bypasses finish(), so undo and redo are not
// themselves recorded, and it does not resolve tangents, as the splices hold them already
// resolved.
void AnimCurveNode::replay(const std::vector<KeySplice>& splices, bool undo)
{
    if (splices.empty())
        return;
    // The edits are put back on the table they left (or found): read back first when the
    // attributes were set since, as undoing those gives them back what the edits left.
    keys();
    const std::size_t previousCount = m_table.keys.size();
    // Starts past the last key and is lowered to the smallest position touched, so one write
    // covers the whole run of splices.
    std::size_t from = m_table.keys.size();
    auto put = [&](const KeySplice& splice, const std::vector<Key>& out, const std::vector<Key>& in,
                   const KeyTable& settings) {
        // Exchanges one run of keys for another at the recorded position. Undoing an insertion
        // that saved two keys and stored three erases three from splice.first and inserts the two.
        // erase() returns the iterator that insert() needs, as the old one is invalid.
        auto at = m_table.keys.begin() + static_cast<std::ptrdiff_t>(splice.first);
        at = m_table.keys.erase(at, at + static_cast<std::ptrdiff_t>(out.size()));
        m_table.keys.insert(at, in.begin(), in.end());
        takeSettings(m_table, settings);
        from = std::min<std::size_t>(from, splice.first);
    };
    // Positions in a splice refer to the table as it was at that edit, so undo runs from the last
    // splice to the first and redo in the order of recording.
    if (undo)
        for (auto it = splices.rbegin(); it != splices.rend(); ++it)
            put(*it, it->after, it->before, it->settingsBefore);
    else
        for (const KeySplice& splice : splices)
            put(splice, splice.before, splice.after, splice.settingsAfter);
    m_stale = false;
    writeAttributes(from, previousCount);
    announce();
}

namespace {
// The change that collects curve edits made while an AnimCurveEditJournal exists; null otherwise.
MAnimCurveChange* g_journal = nullptr;
} // namespace

// The earlier journal is remembered and restored on destruction, so journals can nest as long as
// they end in reverse order, as scoped objects do. The change must outlive the journal, since only
// its address is kept.
AnimCurveEditJournal::AnimCurveEditJournal(MAnimCurveChange& change) : m_previous(g_journal)
{
    g_journal = &change;
}

AnimCurveEditJournal::~AnimCurveEditJournal()
{
    g_journal = m_previous;
}

MAnimCurveChange* AnimCurveEditJournal::current()
{
    return g_journal;
}

// Stores the table in the node's attributes, from key `from` on. previousCount is the number of
// keys before the edit and serves to check that the arrays still match the last write. Without a
// node there is nowhere to write.
void AnimCurveNode::writeAttributes(std::size_t from, std::size_t previousCount)
{
    Node* node = Node::of(this);
    if (!node)
        return;
    struct Column {
        const char* name;
        double (*read)(const Key&);
    };
    // One row per parallel array, each with the field it stores turned into a double. A new
    // per-key field needs a row here, an attribute in initializeKind() and a line in
    // readAttributes().
    static const Column columns[] = {
        {"kit", [](const Key& k) { return static_cast<double>(k.inType); }},
        {"kot", [](const Key& k) { return static_cast<double>(k.outType); }},
        {"kix", [](const Key& k) { return k.in.x; }},
        {"kiy", [](const Key& k) { return k.in.y; }},
        {"kox", [](const Key& k) { return k.out.x; }},
        {"koy", [](const Key& k) { return k.out.y; }},
        {"ktl", [](const Key& k) { return k.tangentsLocked ? 1.0 : 0.0; }},
        {"kwl", [](const Key& k) { return k.weightsLocked ? 1.0 : 0.0; }},
    };
    // keyTimeValue takes place 0, so column c is found at c + 1 throughout; the eight columns make
    // nine arrays.
    constexpr std::size_t kArrays = 1 + std::size(columns);
    Attribute* arrays[kArrays];
    arrays[0] = node->findAttribute("ktv");
    for (std::size_t c = 0; c < std::size(columns); ++c)
        arrays[c + 1] = node->findAttribute(columns[c].name);

    // Each array holds the keys 0 .. previousCount - 1 of the last write when nothing else
    // changed it; otherwise every element is made again, as on a first write.
    bool exact = m_attributesExact;
    for (Attribute* attribute : arrays) {
        const ElementArray* elements = node->slot(attribute->index()).elements.get();
        // Checking the size and the last index is enough because elements are in ascending order:
        // four elements ending at index 3 can only be 0, 1, 2, 3, while 0, 1, 2, 5 fails the test.
        exact = exact && elements && elements->items.size() == previousCount
            && (previousCount == 0 || elements->items.back()->logical == previousCount - 1);
    }
    if (!exact) {
        // The fresh arrays are empty, so a partial write would leave the keys before `from`
        // without elements.
        from = 0;
        for (Attribute* attribute : arrays)
            node->slot(attribute->index()).elements = std::make_unique<ElementArray>();
    }
    const std::size_t count = m_table.keys.size();
    auto elementsOf = [&](std::size_t a) -> ElementArray& {
        ElementArray& elements = *node->slot(arrays[a]->index()).elements;
        // Surplus elements are taken from the back, which leaves the remaining indices dense. This
        // happens even when no key is left to write.
        while (elements.items.size() > count)
            elements.remove(elements.items.back()->logical);
        return elements;
    };
    // Element i of a dense array sits at position i; a key past the last is a new element.
    auto elementAt = [&](ElementArray& elements, Attribute& attribute, std::size_t i) {
        const auto logical = static_cast<unsigned int>(i);
        return i < elements.items.size() ? elements.findFast(logical)
                                         : elements.findOrCreate(logical, attribute, nullptr);
    };
    const std::size_t timeSlot = static_cast<std::size_t>(node->findAttribute("kt")->slot());
    const std::size_t valueSlot = static_cast<std::size_t>(node->findAttribute("kv")->slot());
    ElementArray& ktv = elementsOf(0);
    // Keys from here to the end are rewritten, not just those in the splice, because an insertion
    // or removal shifts the index of each key after it.
    for (std::size_t i = from; i < count; ++i) {
        Element* element = elementAt(ktv, *arrays[0], i);
        element->slots[timeSlot].setNumber(m_table.keys[i].input);
        element->slots[valueSlot].setNumber(m_table.keys[i].value);
    }
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        ElementArray& elements = elementsOf(c + 1);
        for (std::size_t i = from; i < count; ++i)
            elementAt(elements, *arrays[c + 1], i)
                ->value.setNumber(columns[c].read(m_table.keys[i]));
    }
    // Set only once each array has its elements 0 to count - 1, which is what the next partial
    // write starts from.
    m_attributesExact = true;
    // Values moved under existing elements: caches of the graph's walks start again.
    graphChanged();
    node->slot(node->findAttribute("wgt")->index()).setNumber(m_table.weighted ? 1.0 : 0.0);
    node->slot(node->findAttribute("pre")->index()).setNumber(m_table.preInfinity);
    node->slot(node->findAttribute("pst")->index()).setNumber(m_table.postInfinity);
    // The output goes dirty last, so an evaluation that follows finds the stored values complete.
    graph::dirty(MPlug(thisMObject(), node->findAttribute("output")->object()));
}

// Rebuilds the table from the attributes, the reverse of writeAttributes(). The elements may be
// sparse, unordered in time or incomplete, since they can be set one by one from outside.
void AnimCurveNode::readAttributes()
{
    Node* node = Node::of(this);
    if (!node)
        return;
    auto elementsOf = [&](const char* name) -> const ElementArray* {
        return node->slot(node->findAttribute(name)->index()).elements.get();
    };
    // Looks up by logical index, not position, so a column with missing elements still matches its
    // keys; what is missing takes the fallback.
    auto column = [&](const char* name, unsigned int logical, double fallback) {
        const ElementArray* elements = elementsOf(name);
        const Element* element = elements ? elements->find(logical) : nullptr;
        return element ? element->value.asDouble() : fallback;
    };
    const int timeSlot = node->findAttribute("kt")->slot();
    const int valueSlot = node->findAttribute("kv")->slot();
    KeyTable table;
    table.weighted = node->slot(node->findAttribute("wgt")->index()).asDouble() != 0.0;
    table.preInfinity = static_cast<MFnAnimCurve::InfinityType>(
        node->slot(node->findAttribute("pre")->index()).asInt64());
    table.postInfinity = static_cast<MFnAnimCurve::InfinityType>(
        node->slot(node->findAttribute("pst")->index()).asInt64());
    if (const ElementArray* ktv = elementsOf("ktv")) {
        for (const auto& element : ktv->items) {
            const unsigned int logical = element->logical;
            const double input = element->slots[static_cast<size_t>(timeSlot)].asDouble();
            if (table.find(input) >= 0)
                continue; // a second key at one input: the first one counts
            const auto type = [&](const char* name, MFnAnimCurve::TangentType fallback) {
                const auto stored = static_cast<MFnAnimCurve::TangentType>(
                    column(name, logical, static_cast<double>(MFnAnimCurve::kTangentGlobal)));
                // A missing element reads as Global, so it and a stored Global both end as the
                // current default type.
                return stored == MFnAnimCurve::kTangentGlobal ? fallback : stored;
            };
            // insert() places the key by its input, so index can differ from logical when elements
            // are not in time order. The columns are read with logical and the key is reached with
            // index.
            const unsigned int index
                = table.insert(input, element->slots[static_cast<size_t>(valueSlot)].asDouble(),
                    type("kit", defaultInTangentType()), type("kot", defaultOutTangentType()));
            Key& key = table.keys[index];
            // These vectors last only on Fixed sides; the others are computed anew below. Without
            // stored values the key keeps its default flat tangent.
            key.in.setVector(column("kix", logical, key.in.x), column("kiy", logical, key.in.y));
            key.out.setVector(column("kox", logical, key.out.x), column("koy", logical, key.out.y));
            // Keys count as locked unless a stored value says otherwise, as in a newly made Key.
            key.tangentsLocked = column("ktl", logical, 1.0) != 0.0;
            key.weightsLocked = column("kwl", logical, 1.0) != 0.0;
        }
    }
    // Waits until the last key is in, as each tangent depends on the neighbours on both sides.
    table.resolveTangents();
    m_table = std::move(table);
}

// Tells listeners that this curve was edited: first those of the two scene-wide topics, then those
// registered for this node. Callers store the values and dirty the output beforehand, so a
// callback can read the result.
void AnimCurveNode::announce()
{
    Node* node = Node::of(this);
    if (!node)
        return;
    MObjectArray edited;
    edited.append(thisMObject());
    sendTo(topic::kAnimCurveEdited, nullptr, [&](const void* function, void* clientData) {
        reinterpret_cast<MMessage::MObjArray>(const_cast<void*>(function))(edited, clientData);
    });
    sendTo(topic::kAnimKeyframeEdited, nullptr, [&](const void* function, void* clientData) {
        reinterpret_cast<MMessage::MObjArray>(const_cast<void*>(function))(edited, clientData);
    });
    MObject self = thisMObject();
    // This topic's callbacks have another signature, taking the node itself before the list of
    // edited curves.
    sendTo(topic::kNodeAnimKeyframeEdited, node, [&](const void* function, void* clientData) {
        reinterpret_cast<MMessage::MNodeObjArray>(const_cast<void*>(function))(
            self, edited, clientData);
    });
}

AnimCurveNode* AnimCurveNode::from(const MObject& object)
{
    Node* node = Node::from(object);
    // A handle can still lead to a node that is no longer alive; it is refused like a node of
    // another type, so callers need only a null check.
    if (!node || !node->isAlive())
        return nullptr;
    return dynamic_cast<AnimCurveNode*>(node->userNode());
}

// Finds the curve that feeds a plug, either directly or through one unitConversion node. In the
// second case the first hop moves from the plug to the conversion's input and the second finds the
// curve. Two conversions in a row, or another node between, give a null object.
MObject AnimCurveNode::drivingCurve(const MPlug& plug)
{
    PlugAddress address = PlugAccess::address(plug);
    for (int hops = 0; hops < 2 && !address.isNull(); ++hops) {
        PlugAddress source, destination;
        if (!Evaluation::incomingConnection(address, &source, &destination))
            return MObject();
        if (dynamic_cast<AnimCurveNode*>(source.node->userNode()))
            return source.node->object();
        if (source.node->type().name != "unitConversion")
            return MObject();
        address = Evaluation::plugOf(source.node, source.node->findAttribute("input"));
    }
    return MObject();
}

// Keeps one entry per node and appends to its splices in the order of the edits, the order
// replay() relies on.
void AnimCurveChangeRecord::record(Node& node, KeySplice splice)
{
    for (Entry& entry : entries) {
        if (entry.node.get() == &node) {
            entry.splices.push_back(std::move(splice));
            return;
        }
    }
    // The entry holds the node through a shared pointer, so the node object lasts as long as the
    // record that may replay onto it.
    entries.push_back({node.shared(), {}});
    entries.back().splices.push_back(std::move(splice));
}

void registerAnimCurveTypes()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // Makes a repeated call harmless; otherwise the types would be registered again and
    // timeChanged() would run twice for each time change.
    if (registry.find("animCurve"))
        return;
    NodeTypeRegistry::BuiltinType base;
    base.name = "animCurve";
    base.id = MTypeId(kAnimCurveBaseId);
    base.apiType = MFn::kAnimCurve;
    // The abstract base has no creator; it is there for the six types below to name as their
    // parent, and so is registered first.
    base.isAbstract = true;
    registry.registerBuiltin(base);

    const MInitializeFunction initializers[] = {
        initialize<0>, initialize<1>, initialize<2>, initialize<3>, initialize<4>, initialize<5>};
    const MCreatorFunction creators[]
        = {create<0>, create<1>, create<2>, create<3>, create<4>, create<5>};
    // The index ties the three tables together: row i of kKinds goes with initialize<i>, create<i>
    // and id base + 1 + i. A further kind needs an entry in both function arrays and a higher loop
    // bound.
    for (int i = 0; i < 6; ++i) {
        NodeTypeRegistry::BuiltinType type;
        type.name = kKinds[i].typeName;
        type.id = MTypeId(kAnimCurveBaseId + 1 + static_cast<unsigned int>(i));
        type.apiType = kKinds[i].apiType;
        type.alsoHasFn = {MFn::kAnimCurve};
        type.parentType = "animCurve";
        type.creator = creators[i];
        type.initialize = initializers[i];
        registry.registerBuiltin(type);
    }
    // One callback serves the curves of the whole process through liveCurves(), so the nodes need
    // none of their own.
    Callbacks::instance().add(
        vnhost::topic::kTimeChange, reinterpret_cast<const void*>(&timeChanged), nullptr);
}

} // namespace vnhost
