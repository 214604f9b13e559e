// The keyframe commands: setKeyframe, keyframe, keyTangent, cutKey and listAnimatable.
#include "anim/animCommands.h"

#include "anim/animCurveNode.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/componentEdit.h"
#include "dg/evaluation.h"
#include "dg/node.h"
#include "dg/scene.h"
#include "dg/timeControl.h"

#include <maya/MAngle.h>
#include <maya/MAnimCurveChange.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vnhost {
namespace {

/// A UI value of the curve's kind in internal units, and back.
double toInternal(const AnimCurveKind& kind, double value)
{
    // Distance curves store centimetres, whatever the UI shows. With metres as the UI unit, 2
    // becomes 200.
    if (kind.outputUnit == MFnUnitAttribute::kDistance)
        return MDistance(value, MDistance::uiUnit()).asCentimeters();
    // Angle curves store radians, so with degrees as the UI unit 180 becomes about 3.14159. Other
    // output kinds have no unit and fall through to the unchanged value below.
    if (kind.outputUnit == MFnUnitAttribute::kAngle)
        return MAngle(value, MAngle::uiUnit()).asRadians();
    return value;
}

// Inverse of toInternal, branch for branch. The two must stay in step, or a value read with
// keyframe -q -vc and written back with -vc would change the key.
double toUi(const AnimCurveKind& kind, double value)
{
    if (kind.outputUnit == MFnUnitAttribute::kDistance)
        return MDistance(value, MDistance::kCentimeters).as(MDistance::uiUnit());
    if (kind.outputUnit == MFnUnitAttribute::kAngle)
        return MAngle(value, MAngle::kRadians).as(MAngle::uiUnit());
    return value;
}

/// A key input in the curve's units from a UI number (frames for time-input curves).
double inputFromUi(const AnimCurveKind& kind, double value)
{
    // Time-input curves hold their inputs in seconds, so at 24 frames per second frame 12 is
    // stored as 0.5. Curves with a plain numeric input take the number as it is.
    return kind.timeInput ? MTime(value, MTime::uiUnit()).as(MTime::kSeconds) : value;
}

// Inverse of inputFromUi. keysIn compares keys against -time through this conversion, and the
// queries and the collision message show inputs with it, so the user meets frames rather than
// seconds.
double inputToUi(const AnimCurveKind& kind, double value)
{
    return kind.timeInput ? MTime(value, MTime::kSeconds).as(MTime::uiUnit()) : value;
}

/// A number as messages show it: "15", "2.5".
std::string formatNumber(double value)
{
    // %g writes at most six significant digits plus sign, point and exponent, which fits in 32
    // characters. It also drops trailing zeros and rounds conversion noise, so 15.0000001 reads
    // "15".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// A command whose edits are curve creations (each its own modifier) and key edits.
class KeyEditCommand : public MPxCommand {
public:
    /// Queries and commands that changed nothing stay off the undo queue.
    bool isUndoable() const override
    {
        // The answer depends on what doIt has recorded, so it is meaningful after doIt has run. A
        // subclass that changes something outside these three members has to set
        // m_changedSettings, or its edit cannot be undone.
        return !m_change.isEmpty() || !m_created.empty() || m_changedSettings;
    }
    MStatus undoIt() override
    {
        // Key edits go back first, while the curves they belong to still exist. The creations then
        // go back newest first, so each modifier meets the graph as it was just after it first
        // ran.
        m_change.undoIt();
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
            (*it)->undoIt();
        return MStatus::kSuccess;
    }
    MStatus redoIt() override
    {
        // Mirror of undoIt: the curves have to be in the graph again, in their original order,
        // before the recorded key edits are replayed on them.
        for (auto& modifier : m_created)
            modifier->doIt();
        m_change.redoIt();
        return MStatus::kSuccess;
    }

protected:
    // Records the key and tangent edits made by the function sets and by commit. An edit made
    // without passing this object would be missing from undo and from the isUndoable test.
    MAnimCurveChange m_change;
    // Held by pointer so that a modifier keeps its address while the vector grows. Creation order
    // matters, since undoIt walks the list backwards and redoIt forwards.
    std::vector<std::unique_ptr<MDGModifier>> m_created;
    bool m_changedSettings = false; ///< a setting outside the curves changed (keyTangent -g)
};

/// The plugs a command's objects and -attribute flags name. A curve node names itself
/// (returned in `curves`). Plugs named explicitly must be keyable; a node without -attribute
/// gives its keyable leaf attributes.
MStatus targets(const char* command, const MArgDatabase& parsed, std::vector<MPlug>* plugs,
    std::vector<MObject>* curves)
{
    // Results are appended to plugs and curves, and nothing is cleared or checked for duplicates
    // here. Objects are taken in order, and the first one that cannot be resolved ends the command
    // with an error before the caller has changed anything.
    MStringArray objects;
    parsed.getObjects(objects);
    if (objects.length() == 0) {
        // As in the real host, the selection is what the command works on by default.
        MSelectionList selection;
        MGlobal::getActiveSelectionList(selection);
        selection.getSelectionStrings(objects);
    }
    if (objects.length() == 0)
        return commandError(command, "Give the objects or attributes to work on, or select them.");
    // -attribute may be repeated, so its uses are gathered by index. They combine with the objects
    // that name a whole node: "ball" with -at tx -at ty gives ball.tx and ball.ty.
    std::vector<std::string> attributes;
    for (unsigned int i = 0; i < parsed.numberOfFlagUses("-at"); ++i) {
        MArgList list;
        parsed.getFlagArgumentList("-at", i, list);
        attributes.push_back(list.asString(0).asChar());
    }
    for (unsigned int i = 0; i < objects.length(); ++i) {
        // The component hook gets the text first because component names also contain a dot and
        // would otherwise be looked up as plugs below. A false return means the text is not its
        // concern and the ordinary lookup goes on; a true return with a failed status ends the
        // command.
        const std::string text = objects[i].asChar();
        // Components of a plug-in shape stand for the plugs its componentToPlugs names.
        if (ShapeComponentPlugsHook componentPlugs = shapeComponentPlugsHook()) {
            MStatus status;
            if (componentPlugs(command, text, *plugs, status)) {
                if (!status)
                    return status;
                continue;
            }
        }
        // A dot means that the object already names its attribute, so the -attribute flags are not
        // applied to it.
        if (text.find('.') != std::string::npos) {
            MPlug plug;
            MStatus status = findPlug(command, text, plug);
            if (!status)
                return status;
            plugs->push_back(plug);
            continue;
        }
        MObject node = findNode(text);
        if (node.isNull())
            return commandError(command, lookupError(text));
        // Without -attribute a curve node stands for its own keys. With -attribute it is treated
        // like any other node, and the named attributes on it become the plugs.
        if (AnimCurveNode::from(node) && attributes.empty()) {
            curves->push_back(node);
            continue;
        }
        Node* internal = Node::from(node);
        if (!attributes.empty()) {
            for (const std::string& name : attributes) {
                MPlug plug;
                MStatus status = findPlug(command, text + "." + name, plug);
                if (!status)
                    return status;
                plugs->push_back(plug);
            }
            continue;
        }
        // Compounds are passed over because their children are visited on their own, so a keyable
        // translate does not add a plug besides those of its three axes. Attributes with an owning
        // array are left out too: a node name alone does not say which element is meant.
        for (size_t a = 0; a < internal->attributeCount(); ++a) {
            Attribute* attribute = internal->attribute(a);
            if (attribute->flags.keyable && attribute->children().empty()
                && !attribute->owningArray())
                plugs->push_back(PlugAccess::plug(Evaluation::plugOf(internal, attribute)));
        }
    }
    return MStatus::kSuccess;
}

/// The curves already driving the plugs, and the given curves.
std::vector<MObject> curvesOf(const std::vector<MPlug>& plugs, std::vector<MObject> curves)
{
    // Plugs that no curve drives are dropped silently, so editing or querying an unkeyed attribute
    // gives a count of 0 rather than an error. The given curves come first, and a curve reached by
    // two routes is listed twice.
    for (const MPlug& plug : plugs) {
        const MObject curve = AnimCurveNode::drivingCurve(plug);
        if (!curve.isNull())
            curves.push_back(curve);
    }
    return curves;
}

// Returns true when the flag was given with a known type name. False covers both an absent flag
// and a bad name, so callers have to test status afterwards. Status is written on error alone,
// which lets a caller read -itt and -ott in a row and check once: a good -ott does not hide a bad
// -itt.
bool tangentFlag(const char* command, const MArgDatabase& parsed, const char* flag,
    MFnAnimCurve::TangentType* type, MStatus* status)
{
    if (!parsed.isFlagSet(flag))
        return false;
    const std::string name = parsed.flagArgumentString(flag, 0).asChar();
    if (!tangentTypeFromName(name, type)) {
        *status = commandError(command, "Unknown tangent type '" + name + "' for " + flag + ".");
        return false;
    }
    return true;
}

/// The -time flag as an inclusive range of UI inputs ("10", "1:5", ":5", "3:").
struct Range {
    // While this is false, contains accepts every input, so a command without -time works on all
    // the keys.
    bool given = false;
    double low = 0, high = 0;
    // The bounds are inclusive with a small tolerance, because a key stored in seconds and
    // converted to frames may come back as 9.9999999999 instead of 10. An exact comparison could
    // then miss it for -t 10.
    bool contains(double ui) const { return !given || (ui >= low - 1e-9 && ui <= high + 1e-9); }
};

// Leaves the range untouched, and so open to all keys, when -time is absent.
MStatus timeRange(const char* command, const MArgDatabase& parsed, Range* range)
{
    if (!parsed.isFlagSet("-t"))
        return MStatus::kSuccess;
    const std::string text = parsed.flagArgumentString("-t", 0).asChar();
    const size_t colon = text.find(':');
    // Parses one side of the range. An empty side takes the fallback. Otherwise strtod must
    // consume the whole text, so "5x" is refused, and so is "1:2:3", whose second side "2:3" stops
    // at the colon.
    auto number = [&](const std::string& part, double fallback, double* out) {
        if (part.empty()) {
            *out = fallback;
            return true;
        }
        char* end = nullptr;
        *out = std::strtod(part.c_str(), &end);
        return end && *end == '\0';
    };
    range->given = true;
    // Without a colon the same number becomes both ends: "10" gives 10 to 10. With one, "1:5"
    // gives 1 to 5, ":5" gives -1e300 to 5 and "3:" gives 3 to 1e300, the huge values standing for
    // an open end.
    const bool ok = colon == std::string::npos
        ? number(text, 0, &range->low) && number(text, 0, &range->high)
        : number(text.substr(0, colon), -1e300, &range->low)
            && number(text.substr(colon + 1), 1e300, &range->high);
    // Reversed bounds are an error rather than being swapped, so "5:1" is refused instead of
    // quietly matching something.
    if (!ok || range->low > range->high)
        return commandError(command, "-time '" + text + "' is not a time or a range t1:t2.");
    return MStatus::kSuccess;
}

/// Indices of the curve's keys in the range (and -index, when given).
std::vector<unsigned int> keysIn(AnimCurveNode* curve, const Range& range, int index)
{
    // A negative index means no index filter. Otherwise a key must pass both tests, and the index
    // counts from the start of the whole curve, not of the range: on keys at frames 1, 5 and 10,
    // range 5:10 with index 1 finds the key at 5. The result is ascending, which cutKey relies on
    // when it removes from the back.
    std::vector<unsigned int> found;
    const KeyTable& table = curve->keys();
    for (unsigned int i = 0; i < table.keys.size(); ++i)
        if (range.contains(inputToUi(curve->kind(), table.keys[i].input))
            && (index < 0 || static_cast<int>(i) == index))
            found.push_back(i);
    return found;
}

// Shared by the commands that pick existing keys. -time is a string here so that it can carry a
// range; setKeyframe declares its own -time as a repeatable number, because it places keys instead
// of choosing them.
void addTargetFlags(MSyntax& syntax)
{
    syntax.addFlag("-t", "-time", MSyntax::kString);
    // Queries may narrow the keys by time ("keyframe -q -t 12 -vc ball.ty").
    syntax.makeFlagQueryWithFullArgs("-t", true);
    syntax.addFlag("-at", "-attribute", MSyntax::kString);
    syntax.makeFlagMultiUse("-at");
    // Objects stay plain strings with a minimum of none: targets resolves the names itself,
    // including components, and falls back to the selection when the list is empty.
    syntax.setObjectType(MSyntax::kStringObjects, 0);
}

/// setKeyframe [-t T]... [-v V] [-f F] [-at A]... [-itt T] [-ott T] objects: keys the plugs,
/// creating curves named <node>_<attribute> where none drives them yet. Returns the number of
/// keys set.
class SetKeyframeCommand : public KeyEditCommand {
public:
    static void* creator() { return new SetKeyframeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-t", "-time", MSyntax::kDouble);
        syntax.makeFlagMultiUse("-t");
        syntax.addFlag("-v", "-value", MSyntax::kDouble);
        syntax.addFlag("-f", "-float", MSyntax::kDouble);
        syntax.makeFlagMultiUse("-f");
        syntax.addFlag("-at", "-attribute", MSyntax::kString);
        syntax.makeFlagMultiUse("-at");
        syntax.addFlag("-itt", "-inTangentType", MSyntax::kString);
        syntax.addFlag("-ott", "-outTangentType", MSyntax::kString);
        syntax.setObjectType(MSyntax::kStringObjects, 0);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<MPlug> plugs;
        std::vector<MObject> curves;
        status = targets("setKeyframe", parsed, &plugs, &curves);
        if (!status)
            return status;
        // kTangentGlobal stands for the default types that keyTangent -g sets. It stays in place
        // when a flag is absent, which is why the return values of tangentFlag are not needed
        // here.
        MFnAnimCurve::TangentType in = MFnAnimCurve::kTangentGlobal, out = in;
        tangentFlag("setKeyframe", parsed, "-itt", &in, &status);
        tangentFlag("setKeyframe", parsed, "-ott", &out, &status);
        if (!status)
            return status;
        // Everything is checked before anything changes.
        for (const MPlug& plug : plugs) {
            const PlugAddress address = PlugAccess::address(plug);
            if (!address.attribute->flags.keyable)
                return commandError("setKeyframe", "'" + address.name() + "' is not keyable.");
            if (Evaluation::isLocked(address))
                return commandError("setKeyframe", "'" + address.name() + "' is locked.");
            // A plug that a curve already drives just gets more keys. For the others, an incoming
            // connection that overlaps the plug would compete with the new curve, so the command
            // stops and names the source.
            if (AnimCurveNode::drivingCurve(plug).isNull()) {
                PlugAddress source, destination;
                if (Evaluation::overlapsDestination(address, &source, &destination))
                    return commandError("setKeyframe",
                        "'" + address.name() + "' is driven by '" + source.name() + "'.");
            }
        }
        int keys = 0;
        for (const MPlug& plug : plugs) {
            // Looked up again for each plug, so when the same plug is named twice the second pass
            // can find the curve created by the first.
            MObject curve = AnimCurveNode::drivingCurve(plug);
            // Read before a curve is created for the plug. This is the value the attribute has
            // now, in internal units, and it is what gets keyed when -value is absent; read after
            // the creation, it could come from a curve that has no keys yet.
            const double current = plug.asDouble();
            if (curve.isNull()) {
                m_created.push_back(std::make_unique<MDGModifier>());
                curve = MFnAnimCurve().create(plug, m_created.back().get(), &status);
                // A command that fails must leave nothing behind, so the curves and keys made for
                // earlier plugs are taken back here through the same path as an undo.
                if (!status) {
                    undoIt();
                    return status;
                }
            }
            keys += keyCurve(parsed, curve, in, out, &current);
        }
        // Curves named directly have no plug to read a current value from; the null tells keyCurve
        // to take the value from the curve itself.
        for (const MObject& curve : curves)
            keys += keyCurve(parsed, curve, in, out, nullptr);
        setResult(keys);
        return MStatus::kSuccess;
    }

private:
    // Sets one key per requested input on one curve and returns how many inputs there were. The
    // sum over the curves is the command's result: two attributes with -t 1 -t 10 give 4.
    int keyCurve(const MArgDatabase& parsed, const MObject& curve, MFnAnimCurve::TangentType in,
        MFnAnimCurve::TangentType out, const double* current)
    {
        AnimCurveNode* node = AnimCurveNode::from(curve);
        const AnimCurveKind& kind = node->kind();
        std::vector<double> inputs;
        // The curve's kind decides which flag applies, so one call can key time-input curves from
        // -time and the others from -float. The flag that does not fit a curve is ignored for it.
        const char* inputFlag = kind.timeInput ? "-t" : "-f";
        for (unsigned int i = 0; i < parsed.numberOfFlagUses(inputFlag); ++i) {
            MArgList list;
            parsed.getFlagArgumentList(inputFlag, i, list);
            inputs.push_back(inputFromUi(kind, list.asDouble(0)));
        }
        // With no input given, a time curve is keyed at the current time and any other curve at 0.
        // The inputs are already in the curve's own units here, so currentSeconds needs no
        // conversion.
        if (inputs.empty())
            inputs.push_back(kind.timeInput ? TimeControl::instance().currentSeconds() : 0.0);
        MFnAnimCurve fn(curve);
        for (double input : inputs) {
            // The value comes from -value, which is in UI units and has to be converted, then from
            // the plug's current value, then from the curve's own shape at that input. In the last
            // case the evaluation includes keys added by earlier passes of this loop.
            double value = 0.0;
            if (parsed.isFlagSet("-v"))
                value = toInternal(kind, parsed.flagArgumentDouble("-v", 0));
            else if (current)
                value = *current;
            else
                value = node->keys().evaluate(input);
            if (kind.timeInput)
                fn.addKey(MTime(input, MTime::kSeconds), value, in, out, &m_change);
            else
                fn.addKey(input, value, in, out, &m_change);
        }
        return static_cast<int>(inputs.size());
    }
};

/// keyframe -q (-kc | -tc | -vc), or -e [-r | -a] with -tc T and/or -vc V; -t, -at and -index
/// choose the keys. Queries, or changes the times and values of keys.
///
/// Edits are absolute unless -r is given. -timeChange moves keys of time-input curves, in the UI
/// time unit: relatively it shifts each chosen key by T, absolutely it puts the chosen key at T.
/// Keys stay in time order (a move may carry a key past others); a move that would leave two
/// keys of a curve at one time is refused with an error naming the curve and the time, and then
/// no curve is changed. Each edited curve is committed once (one set of key-edited messages per
/// curve) and the whole edit is one undoable step.
class KeyframeCommand : public KeyEditCommand {
public:
    static void* creator() { return new KeyframeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        addTargetFlags(syntax);
        syntax.addFlag("-kc", "-keyframeCount");
        syntax.addFlag("-tc", "-timeChange", MSyntax::kDouble);
        syntax.addFlag("-vc", "-valueChange", MSyntax::kDouble);
        syntax.addFlag("-r", "-relative");
        syntax.addFlag("-a", "-absolute");
        syntax.addFlag("-in", "-index", MSyntax::kLong);
        // In query mode a flag normally takes no argument, since it names what is asked for.
        // -index chooses keys instead, so it keeps its number, while -tc and -vc lose theirs and
        // just select the answer.
        syntax.makeFlagQueryWithFullArgs("-in", true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<MPlug> plugs;
        std::vector<MObject> curves;
        Range range;
        status = targets("keyframe", parsed, &plugs, &curves);
        if (status)
            status = timeRange("keyframe", parsed, &range);
        if (!status)
            return status;
        // -1 is the value keysIn reads as "no index filter".
        const int index = parsed.isFlagSet("-in") ? parsed.flagArgumentInt("-in", 0) : -1;
        curves = curvesOf(plugs, curves);
        if (parsed.isQuery()) {
            int count = 0;
            MDoubleArray values;
            for (const MObject& curve : curves) {
                AnimCurveNode* node = AnimCurveNode::from(curve);
                for (unsigned int i : keysIn(node, range, index)) {
                    ++count;
                    const Key& key = node->keys().keys[i];
                    // The number is converted with the kind of its own curve, so one result may
                    // mix units, such as degrees from a rotation and centimetres from a
                    // translation. -timeChange wins when both flags are given.
                    values.append(parsed.isFlagSet("-tc") ? inputToUi(node->kind(), key.input)
                                                          : toUi(node->kind(), key.value));
                }
            }
            // The count is a single total over the curves, and the values form one flat list in
            // curve order, then key order, with nothing marking where one curve ends.
            if (parsed.isFlagSet("-kc"))
                setResult(count);
            else if (parsed.isFlagSet("-tc") || parsed.isFlagSet("-vc"))
                setResult(values);
            else
                return commandError(
                    "keyframe", "Query -keyframeCount, -timeChange or -valueChange.");
            return MStatus::kSuccess;
        }
        return edit(parsed, curves, range, index);
    }

private:
    MStatus edit(const MArgDatabase& parsed, const std::vector<MObject>& curves, const Range& range,
        int index)
    {
        const bool changeTime = parsed.isFlagSet("-tc");
        const bool changeValue = parsed.isFlagSet("-vc");
        if (!changeTime && !changeValue)
            return commandError("keyframe", "Give -timeChange or -valueChange to edit keys.");
        const double timeChange = changeTime ? parsed.flagArgumentDouble("-tc", 0) : 0.0;
        const double valueChange = changeValue ? parsed.flagArgumentDouble("-vc", 0) : 0.0;
        const bool relative = parsed.isFlagSet("-r");

        // Every curve's new keys are worked out and checked before any curve changes.
        struct Edit {
            AnimCurveNode* node;
            KeyTable next;
        };
        // Holding the finished tables back until the loop ends is what lets a refusal on the last
        // curve leave the first one untouched. A curve listed twice gets two tables worked out
        // from the same uncommitted keys, so a relative shift is not applied twice.
        std::vector<Edit> edits;
        int edited = 0;
        for (const MObject& curve : curves) {
            AnimCurveNode* node = AnimCurveNode::from(curve);
            const AnimCurveKind& kind = node->kind();
            const std::vector<unsigned int> chosen = keysIn(node, range, index);
            // This comes before the time-input check, so a curve without a matching key does not
            // make the command fail, even if it is not keyed on time.
            if (chosen.empty())
                continue;
            const std::string name = Node::of(node)->name();
            if (changeTime && !kind.timeInput)
                return commandError("keyframe",
                    "'" + name + "' is not keyed on time: -timeChange moves keys in time.");
            // A copy: the node keeps its present keys until commit.
            KeyTable next = node->keys();
            for (unsigned int i : chosen) {
                Key& key = next.keys[i];
                if (changeValue) {
                    // The unit conversions here are pure scalings, so one conversion serves both
                    // an offset and an absolute value. With degrees in the UI, -r -vc 90 adds
                    // about 1.5708 radians.
                    const double delta = toInternal(kind, valueChange);
                    key.value = relative ? key.value + delta : delta;
                }
                // The shift is added in UI units and then converted back. At 24 frames per second
                // a key at 0.5 s is frame 12; -r -tc 3 makes it frame 15, stored as 0.625 s.
                if (changeTime)
                    key.input = inputFromUi(
                        kind, relative ? inputToUi(kind, key.input) + timeChange : timeChange);
            }
            if (changeTime) {
                // The collision test below compares neighbours, so the keys must be in order
                // first. Keys at frames 1, 5 and 10 with the first moved by 6 become 5, 7 and 10,
                // which is accepted. An absolute -tc that chooses two keys of one curve puts both
                // at the same time and is refused.
                std::stable_sort(next.keys.begin(), next.keys.end(),
                    [](const Key& a, const Key& b) { return a.input < b.input; });
                for (size_t i = 1; i < next.keys.size(); ++i) {
                    if (next.keys[i].input - next.keys[i - 1].input < kSameTime) {
                        return commandError("keyframe",
                            "Moving the keys of '" + name + "' would put two keys at time "
                                + formatNumber(inputToUi(kind, next.keys[i].input))
                                + "; nothing was moved.");
                    }
                }
            }
            edited += static_cast<int>(chosen.size());
            edits.push_back({node, std::move(next)});
        }
        // Nothing from here on can refuse the edit. commit takes over the table and records the
        // change in m_change for undo.
        for (Edit& change : edits)
            change.node->commit(std::move(change.next), &m_change);
        setResult(edited);
        return MStatus::kSuccess;
    }

    /// Keys closer than this (in seconds) are at one time.
    static constexpr double kSameTime = 1e-9;
};

/// keyTangent: tangent types (-itt, -ott), angles in degrees (-ia, -oa) and weights (-iw, -ow)
/// in UI units (1 for the weights of a non-weighted curve),
/// -wt weighted curves, -lock; -q with one of them; -g sets (or queries) the global default
/// types used for new keys.
class KeyTangentCommand : public KeyEditCommand {
public:
    static void* creator() { return new KeyTangentCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        addTargetFlags(syntax);
        syntax.addFlag("-in", "-index", MSyntax::kLong);
        syntax.makeFlagQueryWithFullArgs("-in", true);
        syntax.addFlag("-g", "-global");
        syntax.addFlag("-itt", "-inTangentType", MSyntax::kString);
        syntax.addFlag("-ott", "-outTangentType", MSyntax::kString);
        syntax.addFlag("-ia", "-inAngle", MSyntax::kDouble);
        syntax.addFlag("-oa", "-outAngle", MSyntax::kDouble);
        syntax.addFlag("-iw", "-inWeight", MSyntax::kDouble);
        syntax.addFlag("-ow", "-outWeight", MSyntax::kDouble);
        syntax.addFlag("-wt", "-weightedTangents", MSyntax::kBoolean);
        syntax.addFlag("-l", "-lock", MSyntax::kBoolean);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // The global form concerns the settings alone, so it is handled before targets, which
        // would demand objects or a selection.
        if (parsed.isFlagSet("-g"))
            return global(parsed);
        std::vector<MPlug> plugs;
        std::vector<MObject> curves;
        Range range;
        status = targets("keyTangent", parsed, &plugs, &curves);
        if (status)
            status = timeRange("keyTangent", parsed, &range);
        if (!status)
            return status;
        const int index = parsed.isFlagSet("-in") ? parsed.flagArgumentInt("-in", 0) : -1;
        curves = curvesOf(plugs, curves);
        if (parsed.isQuery())
            return query(parsed, curves, range, index);
        MFnAnimCurve::TangentType in = MFnAnimCurve::kTangentGlobal, out = in;
        // These record whether a type was really given. Without them, a call that changes just an
        // angle would also reset the types of the key to the default.
        const bool setIn = tangentFlag("keyTangent", parsed, "-itt", &in, &status);
        const bool setOut = tangentFlag("keyTangent", parsed, "-ott", &out, &status);
        if (!status)
            return status;
        for (const MObject& curve : curves) {
            AnimCurveNode* node = AnimCurveNode::from(curve);
            MFnAnimCurve fn(curve);
            // Applies to the whole curve, whether or not a key matches the range. It runs before
            // the keys are touched, so that weights given in the same call are set on a curve that
            // is already in the requested mode.
            if (parsed.isFlagSet("-wt"))
                fn.setIsWeighted(parsed.flagArgumentBool("-wt", 0), &m_change);
            for (unsigned int i : keysIn(node, range, index)) {
                // The lock state changes first, so the tangent edits that follow work under the
                // new state rather than the old one.
                if (parsed.isFlagSet("-l"))
                    fn.setTangentsLocked(i, parsed.flagArgumentBool("-l", 0), &m_change);
                if (setIn)
                    fn.setInTangentType(i, in, &m_change);
                if (setOut)
                    fn.setOutTangentType(i, out, &m_change);
                for (bool inSide : {true, false}) {
                    const char* angleFlag = inSide ? "-ia" : "-oa";
                    const char* weightFlag = inSide ? "-iw" : "-ow";
                    if (!parsed.isFlagSet(angleFlag) && !parsed.isFlagSet(weightFlag))
                        continue;
                    // setTangent takes angle and weight together, so the present pair is read and
                    // the given part replaced. With -ia 30 alone, the in tangent turns to 30
                    // degrees and the weight just read is passed back. The out side is read after
                    // the in side is written, and so sees any effect that had on it.
                    MAngle angle;
                    double weight = 0;
                    fn.getTangent(i, angle, weight, inSide);
                    if (parsed.isFlagSet(angleFlag))
                        angle = MAngle(parsed.flagArgumentDouble(angleFlag, 0), MAngle::kDegrees);
                    if (parsed.isFlagSet(weightFlag))
                        weight = parsed.flagArgumentDouble(weightFlag, 0);
                    fn.setTangent(i, angle, weight, inSide, &m_change, true);
                }
            }
        }
        return MStatus::kSuccess;
    }

    // The defaults and the key edits are never changed by the same call, because doIt returns
    // early for -global. The order of the two parts is therefore free, and the base class has
    // nothing to take back after a global change.
    MStatus undoIt() override
    {
        if (m_global)
            setDefaultTangentTypes(m_previous[0], m_previous[1]);
        return KeyEditCommand::undoIt();
    }
    MStatus redoIt() override
    {
        if (m_global)
            setDefaultTangentTypes(m_next[0], m_next[1]);
        return KeyEditCommand::redoIt();
    }

private:
    MStatus global(const MArgDatabase& parsed)
    {
        if (parsed.isQuery()) {
            if (parsed.isFlagSet("-itt"))
                setResult(MString(tangentTypeName(defaultInTangentType()).c_str()));
            else if (parsed.isFlagSet("-ott"))
                setResult(MString(tangentTypeName(defaultOutTangentType()).c_str()));
            else
                return commandError("keyTangent", "Query -inTangentType or -outTangentType.");
            return MStatus::kSuccess;
        }
        MStatus status;
        // Starting from the present defaults means that giving one of the two flags leaves the
        // other side as it was.
        MFnAnimCurve::TangentType in = defaultInTangentType(), out = defaultOutTangentType();
        tangentFlag("keyTangent", parsed, "-itt", &in, &status);
        tangentFlag("keyTangent", parsed, "-ott", &out, &status);
        if (!status)
            return status;
        // "global" on a key means "use the default", so the default itself has to be a concrete
        // type; otherwise it would refer to itself.
        if (in == MFnAnimCurve::kTangentGlobal || out == MFnAnimCurve::kTangentGlobal)
            return commandError("keyTangent", "The global tangent type cannot be 'global'.");
        m_global = true;
        // No curve is touched here, so without this isUndoable would return false and the change
        // could not be undone.
        m_changedSettings = true;
        // Both pairs are saved before the setting changes: undoIt restores the first and redoIt
        // applies the second, without parsing the arguments again.
        m_previous[0] = defaultInTangentType();
        m_previous[1] = defaultOutTangentType();
        m_next[0] = in;
        m_next[1] = out;
        setDefaultTangentTypes(in, out);
        return MStatus::kSuccess;
    }

    MStatus query(const MArgDatabase& parsed, const std::vector<MObject>& curves,
        const Range& range, int index)
    {
        MDoubleArray numbers;
        MStringArray names;
        for (const MObject& curve : curves) {
            AnimCurveNode* node = AnimCurveNode::from(curve);
            for (unsigned int i : keysIn(node, range, index)) {
                const Key& key = node->keys().keys[i];
                // One answer per key, with the flags tried in a fixed order: types before numbers,
                // and the in type before the out type.
                if (parsed.isFlagSet("-itt"))
                    names.append(tangentTypeName(key.inType).c_str());
                else if (parsed.isFlagSet("-ott"))
                    names.append(tangentTypeName(key.outType).c_str());
                else if (parsed.isFlagSet("-ia") || parsed.isFlagSet("-oa")
                    || parsed.isFlagSet("-iw") || parsed.isFlagSet("-ow")) {
                    // Angles and weights in UI units, as the function set gives them.
                    const bool inSide = parsed.isFlagSet("-ia") || parsed.isFlagSet("-iw");
                    MAngle angle;
                    double weight = 0.0;
                    MFnAnimCurve(curve).getTangent(i, angle, weight, inSide);
                    const bool wantsAngle = parsed.isFlagSet("-ia") || parsed.isFlagSet("-oa");
                    numbers.append(wantsAngle ? angle.asDegrees() : weight);
                } else
                    return commandError("keyTangent",
                        "Query one of -inTangentType, -outTangentType, -inAngle, -outAngle, "
                        "-inWeight, -outWeight.");
            }
        }
        // Types are returned as strings and the rest as numbers, so the result has to come from
        // the array that the loop filled for the same flags.
        if (parsed.isFlagSet("-itt") || parsed.isFlagSet("-ott"))
            setResult(names);
        else
            setResult(numbers);
        return MStatus::kSuccess;
    }

    bool m_global = false;
    MFnAnimCurve::TangentType m_previous[2] = {}, m_next[2] = {};
};

/// cutKey [-t range] [-at A]... [-cl] objects: removes the keys in the range (all without -t).
/// A curve left without keys is deleted with its connections, as the real host does, so the
/// attribute keeps the value it had and can be set again. Returns the number removed.
class CutKeyCommand : public KeyEditCommand {
public:
    static void* creator() { return new CutKeyCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        addTargetFlags(syntax);
        syntax.addFlag("-cl", "-clear");
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<MPlug> plugs;
        std::vector<MObject> curves;
        Range range;
        status = targets("cutKey", parsed, &plugs, &curves);
        if (status)
            status = timeRange("cutKey", parsed, &range);
        if (!status)
            return status;
        int removed = 0;
        // The attributes of a curve that is emptied keep the value it gives them now.
        std::vector<std::pair<MPlug, double>> values;
        for (const MObject& curve : curvesOf(plugs, curves)) {
            AnimCurveNode* node = AnimCurveNode::from(curve);
            // cutKey has no -index flag, so -1 leaves the choice to the time range.
            const std::vector<unsigned int> indices = keysIn(node, range, -1);
            MFnAnimCurve fn(curve);
            // Decided before anything is removed, since the driven values have to be read while
            // the curve still has its keys.
            const bool empties = !indices.empty() && indices.size() == fn.numKeys();
            if (empties) {
                MPlugArray driven;
                // Collects the plugs fed by the curve's output, not those feeding it. They may
                // include attributes the command did not name, which lose their curve just the
                // same.
                MFnDependencyNode(curve).findPlug("output", true).connectedTo(driven, false, true);
                for (unsigned int i = 0; i < driven.length(); ++i)
                    values.push_back({driven[i], driven[i].asDouble()});
            }
            // Removed from the highest index down. Taking out a key shifts the later ones, so
            // removing 0 first would turn the next key into the new 0 and make the remaining
            // indices wrong.
            for (auto it = indices.rbegin(); it != indices.rend(); ++it, ++removed)
                fn.remove(*it, &m_change);
            // Counted again after the removals, so a curve that still holds a key is not deleted.
            if (empties && fn.numKeys() == 0)
                m_empty.push_back(curve);
        }
        if (!m_empty.empty()) {
            // The deletions are queued before the values. While the curve is still connected it
            // determines the attribute, and a value set then would not last. Both go into one
            // modifier, so they are undone together.
            for (const MObject& curve : m_empty)
                m_delete.deleteNode(curve);
            for (const auto& [plug, value] : values)
                m_delete.newPlugValueDouble(plug, value);
            status = m_delete.doIt();
            if (!status)
                return status;
        }
        setResult(removed);
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        // The deleted nodes and their connections return first, because the key edits recorded in
        // m_change belong to those nodes and need them back in the graph.
        m_delete.undoIt();
        return KeyEditCommand::undoIt();
    }
    MStatus redoIt() override
    {
        // Same order as in doIt: the keys are removed, then the emptied curves are deleted and the
        // attribute values set again.
        KeyEditCommand::redoIt();
        return m_delete.doIt();
    }

private:
    std::vector<MObject> m_empty;
    // isUndoable does not look at this modifier and does not need to: it is filled only after keys
    // have been removed, and those removals are already in m_change.
    MDGModifier m_delete;
};

/// A plug as listAnimatable names it: the node's full DAG path (its name off the DAG) and the
/// attribute's long names down to the plug, so each name reads back as that one plug.
std::string animatableName(const MPlug& plug)
{
    std::string node = MFnDependencyNode(plug.node()).name().asChar();
    // A short name may be shared by nodes under different parents, so DAG nodes are given by full
    // path, as in "|group|ball.translate.translateY". An instanced node has several paths; one of
    // them is used, so it is still listed once.
    if (plug.node().hasFn(MFn::kDagNode)) {
        MDagPath path;
        if (MDagPath::getAPathTo(plug.node(), path))
            node = path.fullPathName().asChar();
    }
    return node + "." + plug.partialName(false, false, false, false, true, true).asChar();
}

// Walks down through compounds and keeps the keyable ends, so "ball.translate" gives its three
// axes. The keyable flag of a compound itself is not consulted; a child that is not keyable is
// simply left out.
void appendKeyableLeaves(const MPlug& plug, std::vector<MPlug>& leaves)
{
    if (plug.isCompound() && plug.numChildren() > 0) {
        for (unsigned int i = 0; i < plug.numChildren(); ++i)
            appendKeyableLeaves(plug.child(i), leaves);
        return;
    }
    if (plug.isKeyable())
        leaves.push_back(plug);
}

/// listAnimatable [objects]: the plugs that keying the objects (the selection by default)
/// would key. A node gives its keyable attributes, a plug its keyable leaves, and components
/// of a plug-in shape the plugs its componentToPlugs names for them.
class ListAnimatableCommand : public MPxCommand {
public:
    static void* creator() { return new ListAnimatableCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 0);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        std::vector<MPlug> plugs;
        std::vector<MObject> curves;
        // This syntax has no -attribute flag, so targets reads none and a node always gives its
        // keyable leaves. Curve nodes named directly arrive in curves and add nothing to the list,
        // which is made from plugs.
        status = targets("listAnimatable", parsed, &plugs, &curves);
        if (!status)
            return status;
        std::vector<MPlug> leaves;
        for (const MPlug& plug : plugs)
            appendKeyableLeaves(plug, leaves);
        MStringArray names;
        std::vector<std::string> listed;
        for (const MPlug& plug : leaves) {
            const std::string name = animatableName(plug);
            // The same plug can arrive twice, for example from "ball" and "ball.translateX"
            // together. Comparing the finished names removes the repeat and keeps the order in
            // which the plugs were first met.
            if (std::find(listed.begin(), listed.end(), name) != listed.end())
                continue;
            listed.push_back(name);
            names.append(name.c_str());
        }
        setResult(names);
        return MStatus::kSuccess;
    }
};

} // namespace

// Pairs each command name with the function that makes a fresh command object and the one that
// describes its flags. A new object per call matters, because the undo state lives in the members
// of the command.
void registerKeyframeCommands()
{
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "setKeyframe", SetKeyframeCommand::creator, SetKeyframeCommand::newSyntax);
    registry.registerBuiltin("keyframe", KeyframeCommand::creator, KeyframeCommand::newSyntax);
    registry.registerBuiltin(
        "keyTangent", KeyTangentCommand::creator, KeyTangentCommand::newSyntax);
    registry.registerBuiltin("cutKey", CutKeyCommand::creator, CutKeyCommand::newSyntax);
    registry.registerBuiltin(
        "listAnimatable", ListAnimatableCommand::creator, ListAnimatableCommand::newSyntax);
}

} // namespace vnhost
