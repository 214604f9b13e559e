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

namespace vnhost {

namespace {

// Host type ids: "AC" and the kind.
constexpr unsigned int kAnimCurveBaseId = 0x41430000;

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
    infinity.addField("constant", MFnAnimCurve::kConstant);
    infinity.addField("linear", MFnAnimCurve::kLinear);
    infinity.addField("cycle", MFnAnimCurve::kCycle);
    infinity.addField("cycleRelative", MFnAnimCurve::kCycleRelative);
    infinity.addField("oscillate", MFnAnimCurve::kOscillate);
    return attribute;
}

MStatus initializeKind(const AnimCurveKind& kind)
{
    MObject input = inputAttribute("input", "i", kind.timeInput);
    MFnAttribute(input).setKeyable(false);
    MObject output = valueAttribute("output", "o", kind.outputUnit);
    {
        MFnAttribute out(output);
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

    for (const MObject& attribute : {input, output}) {
        MStatus status = MPxNode::addAttribute(attribute);
        if (!status)
            return status;
    }
    MPxNode::attributeAffects(input, output);
    for (const MObject& attribute : keyAttributes) {
        MFnAttribute(attribute).setInternal(true);
        MStatus status = MPxNode::addAttribute(attribute);
        if (!status)
            return status;
        MPxNode::attributeAffects(attribute, output);
    }
    MFnAttribute(keyTime).setInternal(true);
    MFnAttribute(keyValue).setInternal(true);
    return MStatus::kSuccess;
}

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
        Node* node = Node::of(curve);
        if (!curve->kind().timeInput || !node || !node->inScene())
            continue;
        Attribute* input = node->findAttribute("input");
        if (node->isDestinationRoot(input->index()))
            continue;
        Evaluation::dirty(Evaluation::plugOf(node, node->findAttribute("output")), true);
    }
}

template <typename Function> void sendTo(const char* name, const Node* node, Function&& call)
{
    Callbacks::instance().forEach(
        name, node, [&](const Callbacks::Entry& entry) { call(entry.function, entry.clientData); });
}

} // namespace

const AnimCurveKind* animCurveKind(MFnAnimCurve::AnimCurveType type)
{
    for (const AnimCurveKind& kind : kKinds)
        if (kind.curveType == type)
            return &kind;
    return nullptr;
}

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
    if (PlugAccess::address(plug).attribute != outputAttribute)
        return MStatus::kUnknownParameter;
    Attribute* inputAttribute = node->findAttribute("input");
    double input = 0.0;
    const MObject inputObject = inputAttribute->object();
    if (!m_kind.timeInput) {
        input = block.inputValue(inputObject).asDouble();
    } else if (node->isDestinationRoot(inputAttribute->index())) {
        input = block.inputValue(inputObject).asTime().as(MTime::kSeconds);
    } else {
        const MDGContext context = block.context();
        input
            = context.isNormal() ? TimeControl::instance().currentSeconds() : context.timeSeconds();
    }
    const double value = keys().evaluate(input);
    MDataHandle out = block.outputValue(outputAttribute->object());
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
    if (Node* node = Node::of(this))
        graph::dirty(MPlug(thisMObject(), node->findAttribute("output")->object()));
    announce();
    return false;
}

const KeyTable& AnimCurveNode::keys()
{
    if (m_stale) {
        m_stale = false;
        readAttributes();
    }
    return m_table;
}

void AnimCurveNode::commit(KeyTable next, MAnimCurveChange* change)
{
    next.resolveTangents();
    MAnimCurveChange* journal = AnimCurveEditJournal::current();
    if (change || journal) {
        if (Node* node = Node::of(this)) {
            if (change)
                AnimCurveChangeAccess::record(*change).record(*node, keys(), next);
            if (journal && journal != change)
                AnimCurveChangeAccess::record(*journal).record(*node, keys(), next);
        }
    }
    restore(next);
}

namespace {
MAnimCurveChange* g_journal = nullptr;
} // namespace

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

void AnimCurveNode::restore(const KeyTable& next)
{
    m_table = next;
    m_stale = false;
    writeAttributes();
    announce();
}

void AnimCurveNode::writeAttributes()
{
    Node* node = Node::of(this);
    if (!node)
        return;
    auto arrayOf = [&](const char* name) {
        Attribute* attribute = node->findAttribute(name);
        Slot& slot = node->slot(attribute->index());
        slot.elements = std::make_unique<ElementArray>();
        return std::make_pair(attribute, slot.elements.get());
    };
    auto [ktv, ktvElements] = arrayOf("ktv");
    Attribute* keyTime = node->findAttribute("kt");
    Attribute* keyValue = node->findAttribute("kv");
    struct Column {
        const char* name;
        double (*read)(const Key&);
    };
    const Column columns[] = {
        {"kit", [](const Key& k) { return static_cast<double>(k.inType); }},
        {"kot", [](const Key& k) { return static_cast<double>(k.outType); }},
        {"kix", [](const Key& k) { return k.in.x; }},
        {"kiy", [](const Key& k) { return k.in.y; }},
        {"kox", [](const Key& k) { return k.out.x; }},
        {"koy", [](const Key& k) { return k.out.y; }},
        {"ktl", [](const Key& k) { return k.tangentsLocked ? 1.0 : 0.0; }},
        {"kwl", [](const Key& k) { return k.weightsLocked ? 1.0 : 0.0; }},
    };
    for (unsigned int i = 0; i < m_table.keys.size(); ++i) {
        Element* element = ktvElements->findOrCreate(i, *ktv, nullptr);
        element->slots[static_cast<size_t>(keyTime->slot())].setNumber(m_table.keys[i].input);
        element->slots[static_cast<size_t>(keyValue->slot())].setNumber(m_table.keys[i].value);
    }
    for (const Column& column : columns) {
        auto [attribute, elements] = arrayOf(column.name);
        for (unsigned int i = 0; i < m_table.keys.size(); ++i)
            elements->findOrCreate(i, *attribute, nullptr)
                ->value.setNumber(column.read(m_table.keys[i]));
    }
    node->slot(node->findAttribute("wgt")->index()).setNumber(m_table.weighted ? 1.0 : 0.0);
    node->slot(node->findAttribute("pre")->index()).setNumber(m_table.preInfinity);
    node->slot(node->findAttribute("pst")->index()).setNumber(m_table.postInfinity);
    graph::dirty(MPlug(thisMObject(), node->findAttribute("output")->object()));
}

void AnimCurveNode::readAttributes()
{
    Node* node = Node::of(this);
    if (!node)
        return;
    auto elementsOf = [&](const char* name) -> const ElementArray* {
        return node->slot(node->findAttribute(name)->index()).elements.get();
    };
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
                return stored == MFnAnimCurve::kTangentGlobal ? fallback : stored;
            };
            const unsigned int index
                = table.insert(input, element->slots[static_cast<size_t>(valueSlot)].asDouble(),
                    type("kit", defaultInTangentType()), type("kot", defaultOutTangentType()));
            Key& key = table.keys[index];
            key.in.setVector(column("kix", logical, key.in.x), column("kiy", logical, key.in.y));
            key.out.setVector(column("kox", logical, key.out.x), column("koy", logical, key.out.y));
            key.tangentsLocked = column("ktl", logical, 1.0) != 0.0;
            key.weightsLocked = column("kwl", logical, 1.0) != 0.0;
        }
    }
    table.resolveTangents();
    m_table = std::move(table);
}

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
    sendTo(topic::kNodeAnimKeyframeEdited, node, [&](const void* function, void* clientData) {
        reinterpret_cast<MMessage::MNodeObjArray>(const_cast<void*>(function))(
            self, edited, clientData);
    });
}

AnimCurveNode* AnimCurveNode::from(const MObject& object)
{
    Node* node = Node::from(object);
    if (!node || !node->isAlive())
        return nullptr;
    return dynamic_cast<AnimCurveNode*>(node->userNode());
}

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

void AnimCurveChangeRecord::record(Node& node, const KeyTable& before, const KeyTable& after)
{
    for (Entry& entry : entries) {
        if (entry.node.get() == &node) {
            entry.after = after;
            return;
        }
    }
    entries.push_back({node.shared(), before, after});
}

void registerAnimCurveTypes()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find("animCurve"))
        return;
    NodeTypeRegistry::BuiltinType base;
    base.name = "animCurve";
    base.id = MTypeId(kAnimCurveBaseId);
    base.apiType = MFn::kAnimCurve;
    base.isAbstract = true;
    registry.registerBuiltin(base);

    const MInitializeFunction initializers[] = {
        initialize<0>, initialize<1>, initialize<2>, initialize<3>, initialize<4>, initialize<5>};
    const MCreatorFunction creators[]
        = {create<0>, create<1>, create<2>, create<3>, create<4>, create<5>};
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
    Callbacks::instance().add(
        vnhost::topic::kTimeChange, reinterpret_cast<const void*>(&timeChanged), nullptr);
}

} // namespace vnhost
