// MFnAnimCurve: the function set of animation curve nodes.
#include "anim/animCurveNode.h"
#include "base/output.h"
#include "dg/evaluation.h"
#include "dg/node.h"

#include <maya/MAngle.h>
#include <maya/MAnimCurveChange.h>
#include <maya/MDGModifier.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <maya/MTimeArray.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vnhost;

namespace {

void setStatus(MStatus* status, MStatus value)
{
    if (status)
        *status = value;
}

// The gate that the methods below pass through first. A null result comes with kInvalidParameter
// already in the status, so callers can return at once.
AnimCurveNode* curveOf(const MObject& object, MStatus* status)
{
    AnimCurveNode* curve = AnimCurveNode::from(object);
    setStatus(status, curve ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return curve;
}

std::string nameOf(AnimCurveNode* curve)
{
    Node* node = Node::of(curve);
    return node ? node->name() : std::string("<curve>");
}

/// Checks a key index, with an error naming the curve when it is out of range.
bool checkIndex(AnimCurveNode* curve, unsigned int index, MStatus* status)
{
    // With no keys every index is out of range. A negative number passed by a caller turns into a
    // huge unsigned one and fails here too.
    const size_t count = curve->keys().keys.size();
    if (index < count) {
        setStatus(status, MStatus::kSuccess);
        return true;
    }
    output::error("Key index " + std::to_string(index) + " is out of range for '" + nameOf(curve)
        + "' (" + std::to_string(count) + " keys).");
    setStatus(status, MStatus::kInvalidParameter);
    return false;
}

bool checkInput(AnimCurveNode* curve, bool timeInput, MStatus* status)
{
    // Keeps time and unitless inputs apart: both are stored as plain doubles, so a mix-up would
    // otherwise go unnoticed. A mismatch overwrites the success that curveOf has just set.
    if (curve->kind().timeInput == timeInput) {
        setStatus(status, MStatus::kSuccess);
        return true;
    }
    output::error("'" + nameOf(curve) + "' takes "
        + (curve->kind().timeInput ? "a time" : "a unitless") + " input.");
    setStatus(status, MStatus::kInvalidParameter);
    return false;
}

double seconds(const MTime& time)
{
    return time.as(MTime::kSeconds);
}

/// One UI unit of the curve's input and value, in the curve's space.
double inputScale(const AnimCurveKind& kind)
{
    // At 24 frames per second one UI unit is 1/24, about 0.0417 seconds. Unitless inputs have no
    // UI unit and scale by 1.
    return kind.timeInput ? MTime(1.0, MTime::uiUnit()).as(MTime::kSeconds) : 1.0;
}

// Curves hold distances in centimetres and angles in radians. With metres in the UI the factor is
// 100, with degrees about 0.01745, and for other outputs 1.
double valueScale(const AnimCurveKind& kind)
{
    if (kind.outputUnit == MFnUnitAttribute::kDistance)
        return MDistance(1.0, MDistance::uiUnit()).asCentimeters();
    if (kind.outputUnit == MFnUnitAttribute::kAngle)
        return MAngle(1.0, MAngle::uiUnit()).asRadians();
    return 1.0;
}

/// Sets one side of a key's tangent and follows the locks on the other side.
void setSide(Key& key, bool inTangent, const Tangent& value)
{
    Tangent& side = inTangent ? key.in : key.out;
    Tangent& other = inTangent ? key.out : key.in;
    // The side that is set becomes kTangentFixed, so its type agrees with a vector that was given
    // explicitly.
    side = value;
    (inTangent ? key.inType : key.outType) = MFnAnimCurve::kTangentFixed;
    if (key.tangentsLocked) {
        // Locked tangents share their angle, and share the weight only when weights are locked as
        // well. Setting the in side to 30 degrees and weight 2 against an out weight of 5 gives an
        // out side of 30 degrees with weight 5, or weight 2 under a weight lock.
        other.setAngle(value.angle, key.weightsLocked ? value.weight : other.weight);
        (inTangent ? key.outType : key.inType) = MFnAnimCurve::kTangentFixed;
    }
}

} // namespace

MFnAnimCurve::MFnAnimCurve() = default;

MFnAnimCurve::MFnAnimCurve(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnAnimCurve::MFnAnimCurve(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnAnimCurve::MFnAnimCurve(const MPlug& plug, MStatus* ReturnStatus)
{
    // Attaches to the curve behind the plug, not to the plug's own node. The status is that of
    // setObject on whatever drivingCurve found.
    setStatus(ReturnStatus, setObject(AnimCurveNode::drivingCurve(plug)));
}

MFnAnimCurve::~MFnAnimCurve() = default;

MFn::Type MFnAnimCurve::type() const
{
    return MFn::kAnimCurve;
}

MObject MFnAnimCurve::create(const MPlug& plug, MDGModifier* modifier, MStatus* ReturnStatus)
{
    const PlugAddress address = PlugAccess::address(plug);
    if (address.isNull()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // The curve type follows the attribute's unit: distance gives TL, angle gives TA, and
    // everything else falls to TU. The overload below then does the work.
    const MFnUnitAttribute::Type unit = address.attribute->unitType();
    const AnimCurveType kind = unit == MFnUnitAttribute::kDistance ? kAnimCurveTL
        : unit == MFnUnitAttribute::kAngle                         ? kAnimCurveTA
                                                                   : kAnimCurveTU;
    return create(plug, kind, modifier, ReturnStatus);
}

MObject MFnAnimCurve::create(
    const MPlug& plug, AnimCurveType animCurveType, MDGModifier* modifier, MStatus* ReturnStatus)
{
    const PlugAddress address = PlugAccess::address(plug);
    const AnimCurveKind* kind = animCurveKind(animCurveType);
    if (address.isNull() || !kind) {
        // Two failures share this branch. If the type is unsupported and the plug is null too, the
        // message names the type.
        output::error(kind ? "MFnAnimCurve::create: no plug was given."
                           : "MFnAnimCurve::create: that curve type is not supported.");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Tested before any node is made, so a refused plug doesn't leave an unconnected curve behind.
    if (!Evaluation::checkSettable(address)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Without a modifier of the caller's, a host command's open journal keeps the creation, so
    // the command's undo takes the curve away again (a shape's component move keying a channel
    // that had no curve).
    MAnimCurveChange* journal = modifier ? nullptr : AnimCurveEditJournal::current();
    // Held on the heap because the journal may take it over and keep it after this call for undo.
    // When the caller gives a modifier, this one stays empty and is dropped.
    auto local = std::make_unique<MDGModifier>();
    MDGModifier& edits = modifier ? *modifier : *local;
    // Must be read before the connection is made, since afterwards the plug would give the curve's
    // value instead of its own. Without a journal nobody needs the values.
    const std::vector<double> before = journal ? readPlugValues(plug) : std::vector<double>();
    MStatus status;
    MObject curve = edits.createNode(kind->typeName, &status);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    // Named as the real host names them: ball_translateX, trail1Shape_controlPoints_2__xValue.
    std::string attributeName = address.name(true, false);
    // Each dot and bracket becomes its own underscore. In controlPoints[2].xValue the closing
    // bracket and the dot are neighbours, hence the double underscore in controlPoints_2__xValue.
    std::replace_if(
        attributeName.begin(), attributeName.end(),
        [](char c) { return c == '.' || c == '[' || c == ']'; }, '_');
    edits.renameNode(curve, MString((address.node->name() + "_" + attributeName).c_str()));
    // Creation, rename and connection all go into one modifier, so a single undo takes back all
    // three.
    edits.connect(MFnDependencyNode(curve).findPlug("output", true), plug);
    // With the caller's modifier this also carries out whatever the caller had queued in it, and
    // undoing the curve is then up to the caller.
    status = edits.doIt();
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    // A journal is looked up only when the caller gave no modifier, so the edits were made through
    // local and the record receives the modifier that can undo them.
    if (journal)
        AnimCurveChangeAccess::record(*journal).creations.push_back(
            {std::move(local), plug, before});
    // From here on this function set works on the new curve, so the caller can add keys right
    // away.
    setObject(curve);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return curve;
}

MObject MFnAnimCurve::create(
    const MObject& node, const MObject& attribute, MDGModifier* modifier, MStatus* ReturnStatus)
{
    return create(MPlug(node, attribute), modifier, ReturnStatus);
}

MObject MFnAnimCurve::create(
    AnimCurveType animCurveType, MDGModifier* modifier, MStatus* ReturnStatus)
{
    const AnimCurveKind* kind = animCurveKind(animCurveType);
    if (!kind) {
        output::error("MFnAnimCurve::create: that curve type is not supported.");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Makes a curve that drives nothing yet. Unlike the plug version it doesn't rename the node
    // and doesn't enter the creation in a journal.
    MDGModifier local;
    MDGModifier& edits = modifier ? *modifier : local;
    MStatus status;
    MObject curve = edits.createNode(kind->typeName, &status);
    // Runs only if the node could be queued. The status returned is that of the first step to
    // fail.
    if (status)
        status = edits.doIt();
    setStatus(ReturnStatus, status);
    if (!status)
        return MObject();
    setObject(curve);
    return curve;
}

MFnAnimCurve::AnimCurveType MFnAnimCurve::animCurveType(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    return curve ? curve->kind().curveType : kAnimCurveUnknown;
}

bool MFnAnimCurve::isTimeInput(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    // False for an object that isn't a curve as well. isUnitlessInput does the same, so both can
    // be false and the status has to be read to tell why.
    return curve && curve->kind().timeInput;
}

bool MFnAnimCurve::isUnitlessInput(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    return curve && !curve->kind().timeInput;
}

bool MFnAnimCurve::isWeighted(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    return curve && curve->keys().weighted;
}

MStatus MFnAnimCurve::setIsWeighted(bool isWeighted, MAnimCurveChange* change)
{
    MStatus status;
    AnimCurveNode* curve = curveOf(m_object, &status);
    if (!curve)
        return status;
    KeyTable next = curve->keys();
    // Changes the flag in the copied table and leaves the keys' stored tangents as they are there.
    next.weighted = isWeighted;
    curve->commit(std::move(next), change);
    return MStatus::kSuccess;
}

bool MFnAnimCurve::isStatic(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve)
        return false;
    const std::vector<Key>& keys = curve->keys().keys;
    // Static means that each value equals the first one exactly and that no tangent rises or
    // falls. A single key with a sloped tangent is therefore not static. With no keys the test is
    // true, and front() is never reached.
    return std::all_of(keys.begin(), keys.end(), [&](const Key& key) {
        return key.value == keys.front().value && key.in.y == 0.0 && key.out.y == 0.0;
    });
}

unsigned int MFnAnimCurve::numKeys(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    return curve ? static_cast<unsigned int>(curve->keys().keys.size()) : 0;
}

unsigned int MFnAnimCurve::numKeyframes(MStatus* ReturnStatus) const
{
    return numKeys(ReturnStatus);
}

bool MFnAnimCurve::find(const MTime& time, unsigned int& index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkInput(curve, true, ReturnStatus))
        return false;
    // A negative result means no key at that input. The caller's index then keeps its old value
    // and the status stays a success, so the return value has to be checked.
    const int found = curve->keys().find(seconds(time));
    if (found >= 0)
        index = static_cast<unsigned int>(found);
    return found >= 0;
}

bool MFnAnimCurve::find(double unitlessInput, unsigned int& index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkInput(curve, false, ReturnStatus))
        return false;
    const int found = curve->keys().find(unitlessInput);
    if (found >= 0)
        index = static_cast<unsigned int>(found);
    return found >= 0;
}

unsigned int MFnAnimCurve::findClosest(const MTime& time, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    // The 0 returned on failure is also a valid key index; the status alone tells them apart.
    if (!curve || !checkInput(curve, true, ReturnStatus))
        return 0;
    return curve->keys().findClosest(seconds(time));
}

unsigned int MFnAnimCurve::findClosest(double unitlessInput, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkInput(curve, false, ReturnStatus))
        return 0;
    return curve->keys().findClosest(unitlessInput);
}

MTime MFnAnimCurve::time(unsigned int index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkInput(curve, true, ReturnStatus) || !checkIndex(curve, index, ReturnStatus))
        return MTime();
    // Inputs are stored in seconds. The time is built in that unit first and only then set to the
    // UI's unit.
    MTime result(curve->keys().keys[index].input, MTime::kSeconds);
    result.setUnit(MTime::uiUnit());
    return result;
}

double MFnAnimCurve::value(unsigned int index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkIndex(curve, index, ReturnStatus))
        return 0.0;
    // Handed out as stored, with no conversion to UI units: centimetres for distances, radians for
    // angles.
    return curve->keys().keys[index].value;
}

double MFnAnimCurve::unitlessInput(unsigned int index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkInput(curve, false, ReturnStatus)
        || !checkIndex(curve, index, ReturnStatus))
        return 0.0;
    return curve->keys().keys[index].input;
}

namespace {

/// Runs `edit` on a copy of the keys and commits it when it succeeds.
template <typename Edit>
MStatus editKeys(const MObject& object, MAnimCurveChange* change, Edit&& edit)
{
    MStatus status;
    AnimCurveNode* curve = curveOf(object, &status);
    if (!curve)
        return status;
    // Edits work on this copy while the curve keeps its old table. An edit that fails halfway
    // loses just the copy, and one that succeeds reaches the curve as a single commit with the
    // caller's change.
    KeyTable next = curve->keys();
    status = edit(curve, next);
    if (status)
        curve->commit(std::move(next), change);
    return status;
}

// Keys are kept sorted by input, so a moved key may get a new index. With keys at 0, 1, 2 and 3,
// moving index 1 to 2.5 gives 0, 2, 2.5 and 3: the key is now at index 2, and the index the caller
// used names another key.
MStatus moveKey(AnimCurveNode* curve, KeyTable& next, unsigned int index, double input)
{
    MStatus status;
    if (!checkIndex(curve, index, &status))
        return status;
    const int existing = next.find(input);
    // Finding the key itself is fine, as it is only being set to where it already is. Any other
    // key there is a conflict, because two keys can't share an input.
    if (existing >= 0 && static_cast<unsigned int>(existing) != index) {
        output::error("'" + nameOf(curve) + "' already has a key at that input (key "
            + std::to_string(existing) + ").");
        return MStatus::kInvalidParameter;
    }
    // Copied before the erase, which shifts later keys into its slot. Value, tangents, types and
    // locks all travel with the key.
    Key key = next.keys[index];
    key.input = input;
    next.keys.erase(next.keys.begin() + index);
    // Searched after the erase: an iterator taken earlier would be invalid, and the old key would
    // still count in the ordering.
    auto it = std::lower_bound(next.keys.begin(), next.keys.end(), input,
        [](const Key& k, double v) { return k.input < v; });
    next.keys.insert(it, key);
    return MStatus::kSuccess;
}

} // namespace

MStatus MFnAnimCurve::setValue(unsigned int index, double value, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (checkIndex(curve, index, &status))
            next.keys[index].value = value;
        return status;
    });
}

MStatus MFnAnimCurve::setTime(unsigned int index, const MTime& time, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        // The input kind is checked before the key index, so a unitless curve is refused even when
        // the index is valid.
        if (!checkInput(curve, true, &status))
            return status;
        return moveKey(curve, next, index, seconds(time));
    });
}

MStatus MFnAnimCurve::setUnitlessInput(
    unsigned int index, double unitlessInput, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (!checkInput(curve, false, &status))
            return status;
        return moveKey(curve, next, index, unitlessInput);
    });
}

double MFnAnimCurve::evaluate(const MTime& atTime, MStatus* ReturnStatus) const
{
    double result = 0.0;
    // Goes through the overload below. On failure the result stays 0.0, which a curve may also
    // give, so callers need the status.
    setStatus(ReturnStatus, evaluate(atTime, result));
    return result;
}

MStatus MFnAnimCurve::evaluate(const MTime& atTime, double& value) const
{
    MStatus status;
    AnimCurveNode* curve = curveOf(m_object, &status);
    // On failure the caller's value is left untouched.
    if (!curve || !checkInput(curve, true, &status))
        return status;
    value = curve->keys().evaluate(seconds(atTime));
    return MStatus::kSuccess;
}

MStatus MFnAnimCurve::evaluate(const MTime&, MTime&) const
{
    // None of the curves handled here output a time. The overloads that ask for one report an
    // error and leave their argument as it was.
    output::error("MFnAnimCurve::evaluate: time-valued curves are not supported.");
    return MStatus::kNotImplemented;
}

MStatus MFnAnimCurve::evaluate(const double& atUnitlessInput, double& value) const
{
    MStatus status;
    AnimCurveNode* curve = curveOf(m_object, &status);
    if (!curve || !checkInput(curve, false, &status))
        return status;
    value = curve->keys().evaluate(atUnitlessInput);
    return MStatus::kSuccess;
}

MStatus MFnAnimCurve::evaluate(const double&, MTime&) const
{
    output::error("MFnAnimCurve::evaluate: time-valued curves are not supported.");
    return MStatus::kNotImplemented;
}

namespace {

unsigned int addOne(const MObject& object, bool timeInput, double input, double value,
    MFnAnimCurve::TangentType in, MFnAnimCurve::TangentType out, MAnimCurveChange* change,
    MStatus* ReturnStatus)
{
    MStatus status;
    AnimCurveNode* curve = curveOf(object, &status);
    // Calls insertKey directly rather than going through editKeys, because the caller needs the
    // new key's index. Failure returns 0, which is also the index of the first key, so the status
    // decides.
    if (!curve || !checkInput(curve, timeInput, &status)) {
        setStatus(ReturnStatus, status);
        return 0;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return curve->insertKey(input, value, in, out, change);
}

} // namespace

unsigned int MFnAnimCurve::addKey(const MTime& time, double value, TangentType tangentInType,
    TangentType tangentOutType, MAnimCurveChange* change, MStatus* ReturnStatus)
{
    return addOne(
        m_object, true, seconds(time), value, tangentInType, tangentOutType, change, ReturnStatus);
}

unsigned int MFnAnimCurve::addKey(
    const MTime&, const MTime&, TangentType, TangentType, MAnimCurveChange*, MStatus* ReturnStatus)
{
    // Chosen when the key's value is an MTime. It adds nothing, and the 0 it returns is not a key
    // index.
    output::error("MFnAnimCurve::addKey: time-valued curves are not supported.");
    setStatus(ReturnStatus, MStatus::kNotImplemented);
    return 0;
}

unsigned int MFnAnimCurve::addKey(double unitlessInput, double value, TangentType tangentInType,
    TangentType tangentOutType, MAnimCurveChange* change, MStatus* ReturnStatus)
{
    return addOne(
        m_object, false, unitlessInput, value, tangentInType, tangentOutType, change, ReturnStatus);
}

unsigned int MFnAnimCurve::addKey(
    double, const MTime&, TangentType, TangentType, MAnimCurveChange*, MStatus* ReturnStatus)
{
    output::error("MFnAnimCurve::addKey: time-valued curves are not supported.");
    setStatus(ReturnStatus, MStatus::kNotImplemented);
    return 0;
}

MStatus MFnAnimCurve::addKeyframe(const MTime& time, double value, MAnimCurveChange* change)
{
    MStatus status;
    // The index is dropped here; addKey has to be called directly by those who want it.
    addKey(time, value, kTangentGlobal, kTangentGlobal, change, &status);
    return status;
}

MStatus MFnAnimCurve::addKeyframe(const MTime& time, double value, TangentType tangentInType,
    TangentType tangentOutType, MAnimCurveChange* change)
{
    MStatus status;
    addKey(time, value, tangentInType, tangentOutType, change, &status);
    return status;
}

MStatus MFnAnimCurve::addKeys(MTimeArray* timeArray, MDoubleArray* valueArray,
    TangentType tangentInType, TangentType tangentOutType, bool keepExistingKeys,
    MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (!checkInput(curve, true, &status))
            return status;
        // Null arrays are caught by the same test, before either length is read.
        if (!timeArray || !valueArray || timeArray->length() != valueArray->length()) {
            output::error("MFnAnimCurve::addKeys: give as many values as times.");
            return MStatus(MStatus::kInvalidParameter);
        }
        // An empty list counts as success and has to leave here, because the range below starts
        // from element 0.
        if (timeArray->length() == 0)
            return MStatus(MStatus::kSuccess);
        if (!keepExistingKeys) {
            // The times needn't be sorted, so the range comes from their smallest and largest. New
            // times of 2, 5 and 3 seconds clear every existing key from 2 to 5, both ends
            // included, even one at 4 that gets no replacement; keys at 1 and 6 stay.
            double low = seconds((*timeArray)[0]), high = low;
            for (unsigned int i = 1; i < timeArray->length(); ++i) {
                low = std::min(low, seconds((*timeArray)[i]));
                high = std::max(high, seconds((*timeArray)[i]));
            }
            std::erase_if(
                next.keys, [&](const Key& key) { return key.input >= low && key.input <= high; });
        }
        // All keys go into the copy before the one commit, so the whole batch is a single edit for
        // undo.
        for (unsigned int i = 0; i < timeArray->length(); ++i)
            next.insert(seconds((*timeArray)[i]), (*valueArray)[i], tangentInType, tangentOutType);
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnAnimCurve::remove(unsigned int index, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        // Later keys move down by one. A caller removing several by index should go from the
        // highest to the lowest. Even the last remaining key can be removed.
        if (checkIndex(curve, index, &status))
            next.keys.erase(next.keys.begin() + index);
        return status;
    });
}

MFnAnimCurve::TangentType MFnAnimCurve::inTangentType(
    unsigned int index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    // On failure the answer is kTangentGlobal, so the status has to be read before the type is
    // used.
    if (!curve || !checkIndex(curve, index, ReturnStatus))
        return kTangentGlobal;
    return curve->keys().keys[index].inType;
}

MFnAnimCurve::TangentType MFnAnimCurve::outTangentType(
    unsigned int index, MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    if (!curve || !checkIndex(curve, index, ReturnStatus))
        return kTangentGlobal;
    return curve->keys().keys[index].outType;
}

namespace {

MStatus setType(const MObject& object, unsigned int index, MFnAnimCurve::TangentType type,
    bool inTangent, MAnimCurveChange* change)
{
    return editKeys(object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (!checkIndex(curve, index, &status))
            return status;
        // The global type is replaced by the default in force now, so the key stores the type that
        // applied at the time of the edit, and a later change of the default doesn't reach it.
        if (type == MFnAnimCurve::kTangentGlobal)
            type = inTangent ? defaultInTangentType() : defaultOutTangentType();
        (inTangent ? next.keys[index].inType : next.keys[index].outType) = type;
        // Just the chosen side's type has changed. The tangent lock isn't consulted here, unlike
        // in setSide.
        return status;
    });
}

} // namespace

MStatus MFnAnimCurve::setInTangentType(
    unsigned int index, TangentType tangentType, MAnimCurveChange* change)
{
    return setType(m_object, index, tangentType, true, change);
}

MStatus MFnAnimCurve::setOutTangentType(
    unsigned int index, TangentType tangentType, MAnimCurveChange* change)
{
    return setType(m_object, index, tangentType, false, change);
}

MStatus MFnAnimCurve::getTangent(
    unsigned int index, TangentValue& x, TangentValue& y, bool inTangent) const
{
    MStatus status;
    AnimCurveNode* curve = curveOf(m_object, &status);
    if (!curve || !checkIndex(curve, index, &status))
        return status;
    const Key& key = curve->keys().keys[index];
    const Tangent& side = inTangent ? key.in : key.out;
    // Given in the curve's own units, so the run of a time curve is in seconds. The angle overload
    // below works in UI units, and the two results can't be mixed without scaling.
    x = side.x;
    y = side.y;
    return MStatus::kSuccess;
}

MStatus MFnAnimCurve::getTangent(
    unsigned int index, MAngle& angle, double& weight, bool inTangent) const
{
    MStatus status;
    AnimCurveNode* curve = curveOf(m_object, &status);
    if (!curve || !checkIndex(curve, index, &status))
        return status;
    const KeyTable& table = curve->keys();
    const Key& key = table.keys[index];
    const Tangent& side = inTangent ? key.in : key.out;
    // In UI units (the run in UI time units, the rise in the value's UI unit), the form
    // setTangent takes with convertUnits. A non-weighted curve's tangents have no weight of
    // their own: 1.
    const double x = side.x / inputScale(curve->kind());
    // At 24 frames per second with centimetres, a stored run of 0.5 seconds is 12 frames. With a
    // rise of 9 this gives atan2(9, 12), about 36.87 degrees, and a weight of 15 on a weighted
    // curve. atan2 also copes with a run of zero.
    const double y = side.y / valueScale(curve->kind());
    angle = MAngle(std::atan2(y, x), MAngle::kRadians);
    weight = table.weighted ? std::hypot(x, y) : 1.0;
    return MStatus::kSuccess;
}

MStatus MFnAnimCurve::setTangent(unsigned int index, TangentValue x, TangentValue y, bool inTangent,
    MAnimCurveChange* change, bool convertUnits)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (!checkIndex(curve, index, &status))
            return status;
        Tangent value;
        // With convertUnits the vector is read in UI units: a run of 12 at 24 frames per second is
        // stored as 0.5 seconds. Without it, x and y are taken as already being in the curve's
        // units.
        if (convertUnits)
            value.setVector(x * inputScale(curve->kind()), y * valueScale(curve->kind()));
        else
            value.setVector(x, y);
        // Writing through setSide also fixes the tangent type and turns the opposite side when the
        // tangents are locked.
        setSide(next.keys[index], inTangent, value);
        return status;
    });
}

MStatus MFnAnimCurve::setTangent(unsigned int index, const MAngle& angle, double weight,
    bool inTangent, MAnimCurveChange* change, bool convertUnits)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        if (!checkIndex(curve, index, &status))
            return status;
        Tangent value;
        // Stored units per UI unit for the run and the rise. An angle seen in the UI has a
        // different slope in stored units whenever the two factors differ.
        const double sx = convertUnits ? inputScale(curve->kind()) : 1.0;
        const double sy = convertUnits ? valueScale(curve->kind()) : 1.0;
        const double a = angle.asRadians();
        // Here the angle is taken in the curve's own space, so on a time curve 45 degrees means a
        // rise of one unit per second, not per frame.
        if (!convertUnits) {
            value.setAngle(a, weight);
        } else if (!next.weighted && std::fabs(std::cos(a)) > 1e-12) {
            // A non-weighted tangent keeps its run and takes the angle's slope.
            const Key& key = next.keys[index];
            // The given weight plays no part in this branch. Near-vertical angles don't come here,
            // since their tangent would grow without limit; they take the weighted formula below.
            const double run = std::fabs((inTangent ? key.in : key.out).x);
            // A key without a run would turn any slope into a zero vector, so a third of a UI unit
            // stands in for it.
            const double x = run > 0.0 ? run : sx / 3.0;
            // At 24 frames per second with centimetres, 45 degrees over a run of 0.5 seconds gives
            // a rise of 0.5 * 1 * 24 = 12: one centimetre for each of the 12 frames.
            value.setVector(x, x * std::tan(a) * sy / sx);
        } else {
            // The inverse of getTangent: weight 15 at 36.87 degrees is 12 frames by 9 units,
            // stored as 0.5 seconds and 9. Each part is scaled on its own after the angle has been
            // split.
            value.setVector(weight * std::cos(a) * sx, weight * std::sin(a) * sy);
        }
        setSide(next.keys[index], inTangent, value);
        return status;
    });
}

MStatus MFnAnimCurve::setTangentsLocked(unsigned int index, bool locked, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        MStatus status;
        // Sets the flag without lining up the two sides. They keep their angles until the next
        // setTangent, where setSide reads the lock.
        if (checkIndex(curve, index, &status))
            next.keys[index].tangentsLocked = locked;
        return status;
    });
}

MStatus MFnAnimCurve::setWeightsLocked(unsigned int index, bool locked, MAnimCurveChange* change)
{
    return editKeys(m_object, change, [&](AnimCurveNode* curve, KeyTable& next) {
        // In setSide this lock has an effect only while the tangents are locked too; with free
        // tangents each side keeps its own weight.
        MStatus status;
        if (checkIndex(curve, index, &status))
            next.keys[index].weightsLocked = locked;
        return status;
    });
}

MFnAnimCurve::InfinityType MFnAnimCurve::preInfinityType(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    // kConstant is both the fallback for an object that isn't a curve and a real setting, so the
    // status tells which one it is.
    return curve ? curve->keys().preInfinity : kConstant;
}

MFnAnimCurve::InfinityType MFnAnimCurve::postInfinityType(MStatus* ReturnStatus) const
{
    AnimCurveNode* curve = curveOf(m_object, ReturnStatus);
    return curve ? curve->keys().postInfinity : kConstant;
}

MStatus MFnAnimCurve::setPreInfinityType(InfinityType infinityType, MAnimCurveChange* change)
{
    // Applies to the whole curve and not to a key, so there is no index to check and a curve
    // without keys accepts it too.
    return editKeys(m_object, change, [&](AnimCurveNode*, KeyTable& next) {
        next.preInfinity = infinityType;
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnAnimCurve::setPostInfinityType(InfinityType infinityType, MAnimCurveChange* change)
{
    // Goes through editKeys like the key edits, so the setting is committed together with the
    // caller's change.
    return editKeys(m_object, change, [&](AnimCurveNode*, KeyTable& next) {
        next.postInfinity = infinityType;
        return MStatus(MStatus::kSuccess);
    });
}
