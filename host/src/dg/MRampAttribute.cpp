// MRampAttribute: curve and colour ramps over their compound array attribute.
#include "base/output.h"

#include <maya/MDGModifier.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MRampAttribute.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Reads a ramp out of its Maya array plug into plain entries, works on those in memory, and writes
// them back. Both kinds of ramp share one entry form, so sampling, sorting and editing need a
// single implementation and only reading and writing look at the kind. Public methods first test
// that the held plug is a ramp, and of the right kind where that matters, then go through the
// local helpers. Edits that drop or renumber entries replace the whole element set, while the
// others write single elements. The creation functions build the compound attribute in the child
// order that the readers expect.
struct Entry {
    int index = 0;
    float position = 0;
    MColor color = MColor(0, 0, 0); ///< r is the value of a curve ramp
    int interp = MRampAttribute::kLinear;
};

// Lets callers pass a null status pointer, as the Maya API permits; in that case the outcome is
// simply dropped.
void report(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

/// Whether the plug is a ramp: a compound array of position, value or colour, interpolation.
bool isRamp(const MPlug& plug)
{
    // The null test comes first so that the other questions are only put to a real plug. The test
    // is structural: names and child types are not looked at, only the count of three children.
    return !plug.isNull() && plug.isArray() && plug.isCompound() && plug.numChildren() == 3;
}

// Tells the kinds apart by the second child: a colour has three channel children, a curve value
// has none. Index 0 serves for the question because the elements of an array attribute share one
// layout. Call it only after isRamp has passed, since it relies on child 1 being there.
bool isColor(const MPlug& ramp)
{
    return ramp.elementByLogicalIndex(0).child(1).numChildren() == 3;
}

/// The entries in index order; one default entry for a ramp without elements.
std::vector<Entry> read(const MPlug& ramp)
{
    std::vector<Entry> entries;
    const bool color = isColor(ramp);
    // Physical indices run without gaps over the existing elements, while the logical index kept
    // in the entry may jump, for example 0, 2, 5. Later writes address elements by that logical
    // index.
    for (unsigned int i = 0; i < ramp.numElements(); ++i) {
        const MPlug element = ramp.elementByPhysicalIndex(i);
        Entry entry;
        entry.index = static_cast<int>(element.logicalIndex());
        entry.position = element.child(0).asFloat();
        const MPlug value = element.child(1);
        if (color)
            entry.color = MColor(
                value.child(0).asFloat(), value.child(1).asFloat(), value.child(2).asFloat());
        else
            entry.color = MColor(value.asFloat(), 0, 0);
        entry.interp = element.child(2).asShort();
        entries.push_back(entry);
    }
    // Thanks to this default (index 0, position 0, black or 0, linear) callers can use front() and
    // back() without an empty check. The entry exists only in memory until something writes it.
    if (entries.empty())
        entries.push_back(Entry());
    return entries;
}

// Stores one entry at its logical index, child by child in the order position, value,
// interpolation. The first failure ends the writing, and children set before it keep their new
// values.
MStatus write(const MPlug& ramp, const Entry& entry)
{
    const MPlug element = ramp.elementByLogicalIndex(static_cast<unsigned int>(entry.index));
    MPlug position = element.child(0);
    MStatus status = position.setFloat(entry.position);
    MPlug value = element.child(1);
    if (status && isColor(ramp)) {
        // Only red, green and blue are stored; the alpha of a colour does not reach the plug.
        const float channels[3] = {entry.color.r, entry.color.g, entry.color.b};
        for (unsigned int c = 0; status && c < 3; ++c) {
            MPlug channel = value.child(c);
            status = channel.setFloat(channels[c]);
        }
    } else if (status) {
        status = value.setFloat(entry.color.r);
    }
    MPlug interp = element.child(2);
    if (status)
        status = interp.setShort(static_cast<short>(entry.interp));
    return status;
}

/// Makes the ramp's elements exactly `entries` (removing the others).
MStatus replaceAll(const MPlug& ramp, const std::vector<Entry>& entries)
{
    // The logical indices are gathered before anything is changed, so the removal loop does not
    // depend on physical positions, which shift as elements go.
    std::vector<unsigned int> existing;
    for (unsigned int i = 0; i < ramp.numElements(); ++i)
        existing.push_back(ramp.elementByPhysicalIndex(i).logicalIndex());
    MDGModifier modifier;
    for (unsigned int logical : existing) {
        const bool kept = std::any_of(entries.begin(), entries.end(),
            [&](const Entry& e) { return static_cast<unsigned int>(e.index) == logical; });
        // With existing elements 0, 2 and 5 and new entries 0 and 1, elements 2 and 5 are queued
        // for removal here, then 0 is overwritten and 1 is written below. The true argument also
        // breaks the connections of a removed element.
        if (!kept)
            modifier.removeMultiInstance(ramp.elementByLogicalIndex(logical), true);
    }
    // The queued removals take effect together at this call. If it fails, no entry is written.
    MStatus status = modifier.doIt();
    for (const Entry& entry : entries)
        if (status)
            status = write(ramp, entry);
    return status;
}

/// The colour at a position (see the class comment).
MColor sample(std::vector<Entry> entries, float position)
{
    // Elements may lie in the array in any order of position, so the search below needs them
    // sorted. The list was taken by value, so the caller's order is untouched.
    std::sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // Outside the range of positions the end colours hold, with no extrapolation. A ramp with a
    // single entry has the same colour on both sides, and on, its position.
    if (position <= entries.front().position)
        return entries.front().color;
    if (position >= entries.back().position)
        return entries.back().color;
    size_t k = 0;
    // Finds the last entry at or before the position. The check against the last entry above means
    // that a position inside the range stops the loop with an entry k + 1 still to its right.
    while (k + 1 < entries.size() && entries[k + 1].position <= position)
        ++k;
    const Entry& a = entries[k];
    const Entry& b = entries[k + 1];
    const float span = b.position - a.position;
    // The fraction of the way from a to b: with positions 0, 0.5 and 1 and a request for 0.6, k is
    // 1, the span is 0.5 and t is 0.2.
    const float t = span > 0 ? (position - a.position) / span : 0.0F;
    auto blend = [](const MColor& x, const MColor& y, float w) {
        return MColor(x.r + (y.r - x.r) * w, x.g + (y.g - x.g) * w, x.b + (y.b - x.b) * w);
    };
    // The left entry of a segment decides how the segment is interpolated, so the last entry's own
    // setting has no effect on sampling.
    switch (a.interp) {
    // A step: the left colour holds until the next entry's position is reached.
    case MRampAttribute::kNone: return a.color;
    // The weight eases in and out with zero slope at both ends. At t = 0.25 it is 0.0625 * 2.5 =
    // 0.15625, while t = 0.5 still gives 0.5.
    case MRampAttribute::kSmooth: return blend(a.color, b.color, t * t * (3 - 2 * t));
    case MRampAttribute::kSpline: {
        // Catmull-Rom through the neighbours (the ends repeated).
        const MColor& p0 = k > 0 ? entries[k - 1].color : a.color;
        const MColor& p3 = k + 2 < entries.size() ? entries[k + 2].color : b.color;
        // Works on one channel and runs from v1 at t = 0 to v2 at t = 1. The curve can overshoot
        // its entries: the values 0, 1, 1, 0 give 1.125 at t = 0.5. The spacing of the
        // neighbouring positions is not taken into account, only their values.
        auto spline = [&](float v0, float v1, float v2, float v3) {
            const float t2 = t * t, t3 = t2 * t;
            return 0.5F
                * (2 * v1 + (-v0 + v2) * t + (2 * v0 - 5 * v1 + 4 * v2 - v3) * t2
                    + (-v0 + 3 * v1 - 3 * v2 + v3) * t3);
        };
        return MColor(spline(p0.r, a.color.r, b.color.r, p3.r),
            spline(p0.g, a.color.g, b.color.g, p3.g), spline(p0.b, a.color.b, b.color.b, p3.b));
    }
    // Linear entries come here, and so does an interpolation number that matches none of the cases
    // above.
    default: return blend(a.color, b.color, t);
    }
}

// Builds the attribute without attaching it to a node. The child names derive from the given ones:
// a curve ramp named "width" with short name "w" gets width_Position (wp), width_FloatValue (wfv)
// and width_Interp (wi).
MObject makeRampAttribute(
    const MString& longName, const MString& shortName, bool color, MStatus* status)
{
    MFnNumericAttribute numeric;
    MObject position
        = numeric.create(longName + "_Position", shortName + "p", MFnNumericData::kFloat, 0.0);
    // createColor makes a numeric attribute with three channel children, which is what isColor
    // looks for later.
    MObject value = color
        ? numeric.createColor(longName + "_Color", shortName + "c")
        : numeric.create(longName + "_FloatValue", shortName + "fv", MFnNumericData::kFloat, 0.0);
    MFnEnumAttribute enumeration;
    // The default of 1 is kLinear, in step with the default of an in-memory entry.
    MObject interp = enumeration.create(longName + "_Interp", shortName + "i", 1);
    enumeration.addField("None", MRampAttribute::kNone);
    enumeration.addField("Linear", MRampAttribute::kLinear);
    enumeration.addField("Smooth", MRampAttribute::kSmooth);
    enumeration.addField("Spline", MRampAttribute::kSpline);
    MFnCompoundAttribute compound;
    MObject ramp = compound.create(longName, shortName, status);
    // The order of these three calls is a contract: reading and writing address position, value
    // and interpolation as children 0, 1 and 2, not by name.
    compound.addChild(position);
    compound.addChild(value);
    compound.addChild(interp);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);
    return ramp;
}

} // namespace

MRampAttribute::MRampAttribute() = default;

MRampAttribute::MRampAttribute(const MRampAttribute& other) = default;

// The plug is kept even when it is not a ramp. The object then still exists, and its methods test
// the plug again and report kInvalidParameter themselves.
MRampAttribute::MRampAttribute(const MPlug& obj, MStatus* ReturnStatus) : m_plug(obj)
{
    report(ReturnStatus, isRamp(obj) ? MStatus::kSuccess : MStatus::kInvalidParameter);
}

MRampAttribute::MRampAttribute(const MObject& node, const MObject& attr, MStatus* ReturnStatus)
    : MRampAttribute(MPlug(node, attr), ReturnStatus)
{
}

MRampAttribute& MRampAttribute::operator=(const MRampAttribute& other) = default;

MRampAttribute::~MRampAttribute() = default;

unsigned int MRampAttribute::getNumEntries(MStatus* ReturnStatus)
{
    const bool ramp = isRamp(m_plug);
    report(ReturnStatus, ramp ? MStatus::kSuccess : MStatus::kInvalidParameter);
    // The count comes from the entries read, so a ramp without elements reports 1 for its default
    // entry. Zero is returned only when the plug is not a ramp.
    return ramp ? static_cast<unsigned int>(read(m_plug).size()) : 0;
}

void MRampAttribute::getEntries(MIntArray& indexes, MFloatArray& positions, MFloatArray& values,
    MIntArray& interps, MStatus* ReturnStatus)
{
    // The outputs are emptied before the check, so a caller never finds old contents in them after
    // a failure. On success the four arrays run parallel, one place per entry.
    indexes.clear();
    positions.clear();
    values.clear();
    interps.clear();
    // This overload serves curve ramps only; the order of the two tests matters, as isColor needs
    // a plug that has passed isRamp.
    if (!isRamp(m_plug) || isColor(m_plug)) {
        report(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    for (const Entry& entry : read(m_plug)) {
        indexes.append(entry.index);
        positions.append(entry.position);
        values.append(entry.color.r);
        interps.append(entry.interp);
    }
    report(ReturnStatus, MStatus::kSuccess);
}

void MRampAttribute::getEntries(MIntArray& indexes, MFloatArray& positions, MColorArray& colors,
    MIntArray& interps, MStatus* ReturnStatus)
{
    indexes.clear();
    positions.clear();
    colors.clear();
    interps.clear();
    // The mirror of the curve overload: a curve ramp is refused here, with the arrays left empty.
    if (!isRamp(m_plug) || !isColor(m_plug)) {
        report(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    for (const Entry& entry : read(m_plug)) {
        indexes.append(entry.index);
        positions.append(entry.position);
        colors.append(entry.color);
        interps.append(entry.interp);
    }
    report(ReturnStatus, MStatus::kSuccess);
}

namespace {

// Appends entries after the highest index in use and leaves gaps below it alone: with elements 0
// and 4, two new entries become 5 and 6. Callers must already have checked the kind of ramp, since
// a curve value travels in the red channel.
void addAll(const MPlug& ramp, const MFloatArray& positions, const std::vector<MColor>& values,
    const MIntArray& interps, MStatus* status)
{
    // All three lists must have equal length. This is tested before the first write, so a mismatch
    // changes nothing.
    if (positions.length() != values.size() || interps.length() != values.size()) {
        report(status, MStatus::kInvalidParameter);
        return;
    }
    std::vector<Entry> entries = read(ramp);
    int next = 0;
    for (const Entry& entry : entries)
        next = std::max(next, entry.index + 1);
    // On an empty ramp, adding two entries therefore yields three elements: the default at index 0
    // and the new ones at 1 and 2. Without this write the default would vanish once real elements
    // exist. On other ramps the first entry is rewritten with its own values.
    MStatus result = write(ramp, entries.front()); // a virtual default entry becomes real
    // Stops at the first failed write; entries added before it remain in the ramp.
    for (unsigned int i = 0; result && i < positions.length(); ++i) {
        Entry entry;
        entry.index = next++;
        entry.position = positions[i];
        entry.color = values[i];
        entry.interp = interps[i];
        result = write(ramp, entry);
    }
    report(status, result);
}

} // namespace

void MRampAttribute::addEntries(
    MFloatArray& positions, MColorArray& values, MIntArray& interps, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug) || !isColor(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    std::vector<MColor> colors;
    for (unsigned int i = 0; i < values.length(); ++i)
        colors.push_back(values[i]);
    addAll(m_plug, positions, colors, interps, ReturnStatus);
}

void MRampAttribute::addEntries(
    MFloatArray& positions, MFloatArray& values, MIntArray& interps, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug) || isColor(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    // Curve values are wrapped as red-only colours so that both overloads can share addAll.
    std::vector<MColor> colors;
    for (unsigned int i = 0; i < values.length(); ++i)
        colors.emplace_back(values[i], 0.0F, 0.0F);
    addAll(m_plug, positions, colors, interps, ReturnStatus);
}

// Works out the survivors first and changes the plug only if there are some. Indices that match no
// entry are ignored, and a repeated index has no further effect.
void MRampAttribute::deleteEntries(MIntArray& indexes, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    std::vector<Entry> entries = read(m_plug);
    std::vector<Entry> kept;
    for (const Entry& entry : entries)
        if (std::find(indexes.items().begin(), indexes.items().end(), entry.index)
            == indexes.items().end())
            kept.push_back(entry);
    // Asking to remove the last entries is refused as a whole, not carried out in part. This also
    // covers an empty ramp whose default entry 0 is named.
    if (kept.empty()) {
        vnhost::output::error("MRampAttribute::deleteEntries: '"
            + std::string(m_plug.name().asChar())
            + "' would have no entry left; a ramp keeps at least one.");
        return report(ReturnStatus, MStatus::kFailure);
    }
    // Survivors keep their logical indices, so the gaps stay until pack or sort closes them.
    report(ReturnStatus, replaceAll(m_plug, kept));
}

namespace {

// The shared path of the setters: finds the entry with this logical index, lets the callable alter
// a copy, and writes all of it back. A missing index is an error and creates no element. On an
// empty ramp index 0 matches the default entry, so changing it makes that element real.
template <typename Change>
void changeEntry(const MPlug& ramp, unsigned int index, Change&& change, MStatus* status)
{
    if (!isRamp(ramp))
        return report(status, MStatus::kInvalidParameter);
    for (Entry entry : read(ramp))
        if (entry.index == static_cast<int>(index)) {
            change(entry);
            return report(status, write(ramp, entry));
        }
    report(status, MStatus::kInvalidParameter);
}

} // namespace

void MRampAttribute::setValueAtIndex(float value, unsigned int index, MStatus* ReturnStatus)
{
    changeEntry(
        m_plug, index, [&](Entry& e) { e.color = MColor(value, 0, 0); }, ReturnStatus);
}

void MRampAttribute::setColorAtIndex(MColor& color, unsigned int index, MStatus* ReturnStatus)
{
    changeEntry(
        m_plug, index, [&](Entry& e) { e.color = color; }, ReturnStatus);
}

// Moves the entry along the ramp without changing its logical index; sampling sorts by position on
// its own, so no reordering is needed.
void MRampAttribute::setPositionAtIndex(float position, unsigned int index, MStatus* ReturnStatus)
{
    changeEntry(
        m_plug, index, [&](Entry& e) { e.position = position; }, ReturnStatus);
}

void MRampAttribute::setInterpolationAtIndex(
    MRampAttribute::MInterpolation interp, unsigned int index, MStatus* ReturnStatus)
{
    changeEntry(
        m_plug, index, [&](Entry& e) { e.interp = interp; }, ReturnStatus);
}

void MRampAttribute::getValueAtPosition(float position, float& value, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug) || isColor(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    // The curve's number sits in the red channel of the sampled colour. On the error path above,
    // the caller's variable is left as it was.
    value = sample(read(m_plug), position).r;
    report(ReturnStatus, MStatus::kSuccess);
}

void MRampAttribute::getColorAtPosition(float position, MColor& color, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug) || !isColor(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    color = sample(read(m_plug), position);
    report(ReturnStatus, MStatus::kSuccess);
}

// A missing index is a normal answer, false with kSuccess; only a plug that is not a ramp gives an
// error. An empty ramp says true for index 0, in line with the other readers.
bool MRampAttribute::hasIndex(unsigned int index, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug)) {
        report(ReturnStatus, MStatus::kInvalidParameter);
        return false;
    }
    report(ReturnStatus, MStatus::kSuccess);
    for (const Entry& entry : read(m_plug))
        if (entry.index == static_cast<int>(index))
            return true;
    return false;
}

bool MRampAttribute::isCurveRamp(MStatus* ReturnStatus) const
{
    report(ReturnStatus, isRamp(m_plug) ? MStatus::kSuccess : MStatus::kInvalidParameter);
    // A plug that is no ramp yields false here and in isColorRamp, so false alone does not prove
    // the other kind; the status tells them apart.
    return isRamp(m_plug) && !isColor(m_plug);
}

bool MRampAttribute::isColorRamp(MStatus* ReturnStatus) const
{
    report(ReturnStatus, isRamp(m_plug) ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return isRamp(m_plug) && isColor(m_plug);
}

// Reduces the ramp to one entry at logical index 0, the default of a fresh entry; elements at
// other indices are removed.
MStatus MRampAttribute::setRamp(float value, float position, MInterpolation interp)
{
    if (!isRamp(m_plug) || isColor(m_plug))
        return MStatus::kInvalidParameter;
    Entry entry;
    entry.position = position;
    entry.color = MColor(value, 0, 0);
    entry.interp = interp;
    return replaceAll(m_plug, {entry});
}

MStatus MRampAttribute::setRamp(const MColor& color, float position, MInterpolation interp)
{
    if (!isRamp(m_plug) || !isColor(m_plug))
        return MStatus::kInvalidParameter;
    Entry entry;
    entry.position = position;
    entry.color = color;
    entry.interp = interp;
    return replaceAll(m_plug, {entry});
}

void MRampAttribute::sort(bool ascending, MStatus* ReturnStatus)
{
    if (!isRamp(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    std::vector<Entry> entries = read(m_plug);
    // The stable sort keeps entries at equal positions in their former index order, in both
    // directions.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return ascending ? a.position < b.position : a.position > b.position;
    });
    // The new order has to be put into the indices, as that is the order in which entries are read
    // back. Sorting 0.8 at index 0 and 0.2 at index 3 upwards gives 0.2 at 0 and 0.8 at 1, and
    // element 3 is removed.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].index = static_cast<int>(i);
    report(ReturnStatus, replaceAll(m_plug, entries));
}

// Closes gaps without looking at positions: entries at 0, 2 and 5 become 0, 1 and 2 in the same
// order. Renumbering happens on the copies in memory, so no element is overwritten before it has
// been read.
void MRampAttribute::pack(MStatus* ReturnStatus)
{
    if (!isRamp(m_plug))
        return report(ReturnStatus, MStatus::kInvalidParameter);
    std::vector<Entry> entries = read(m_plug);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].index = static_cast<int>(i);
    report(ReturnStatus, replaceAll(m_plug, entries));
}

// Only makes the attribute; adding it to a node is left to the caller, whereas createRamp does
// that too.
MObject MRampAttribute::createCurveRamp(
    const MString& attrLongName, const MString& attrShortName, MStatus* ReturnStatus)
{
    return makeRampAttribute(attrLongName, attrShortName, false, ReturnStatus);
}

MObject MRampAttribute::createColorRamp(
    const MString& attrLongName, const MString& attrShortName, MStatus* ReturnStatus)
{
    return makeRampAttribute(attrLongName, attrShortName, true, ReturnStatus);
}

namespace {

/// Makes the ramp attribute, adds it to the node and fills it with `entries` (at least one).
MObject addRamp(const MString& longName, const MString& shortName, const MObject& node, bool color,
    const std::vector<Entry>& entries, MStatus* status)
{
    MStatus result;
    MObject attribute = makeRampAttribute(longName, shortName, color, &result);
    // Catches empty input, which includes lists of unequal length, before the node is touched.
    if (result && entries.empty())
        result = MStatus::kInvalidParameter;
    if (result) {
        MFnDependencyNode fn(node, &result);
        if (result)
            result = fn.addAttribute(attribute);
    }
    // The entries can be stored only now, because the plug needs the attribute to be on the node.
    if (result)
        result = replaceAll(MPlug(node, attribute), entries);
    report(status, result);
    return result ? attribute : MObject();
}

// Joins three parallel lists into entries numbered from 0. Unequal lengths give an empty result,
// which addRamp turns into kInvalidParameter.
std::vector<Entry> entriesOf(
    const std::vector<MColor>& values, const MFloatArray& positions, const MIntArray& interps)
{
    if (positions.length() != values.size() || interps.length() != values.size())
        return {};
    std::vector<Entry> entries;
    for (unsigned int i = 0; i < positions.length(); ++i) {
        Entry entry;
        entry.index = static_cast<int>(i);
        entry.position = positions[i];
        entry.color = values[i];
        entry.interp = interps[i];
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

MObject MRampAttribute::createRamp(const MString& attrLongName, const MString& attrShortName,
    const MObject& node, float val, float pos, MInterpolation interp, MStatus* ReturnStatus)
{
    Entry entry;
    entry.position = pos;
    entry.color = MColor(val, 0, 0);
    entry.interp = interp;
    return addRamp(attrLongName, attrShortName, node, false, {entry}, ReturnStatus);
}

MObject MRampAttribute::createRamp(const MString& attrLongName, const MString& attrShortName,
    const MObject& node, const MColor& color, float pos, MInterpolation interp,
    MStatus* ReturnStatus)
{
    Entry entry;
    entry.position = pos;
    entry.color = color;
    entry.interp = interp;
    return addRamp(attrLongName, attrShortName, node, true, {entry}, ReturnStatus);
}

MObject MRampAttribute::createRamp(const MString& attrLongName, const MString& attrShortName,
    const MObject& node, const MFloatArray& values, const MFloatArray& positions,
    const MIntArray& interps, MStatus* ReturnStatus)
{
    std::vector<MColor> colors;
    for (unsigned int i = 0; i < values.length(); ++i)
        colors.emplace_back(values[i], 0.0F, 0.0F);
    return addRamp(attrLongName, attrShortName, node, false, entriesOf(colors, positions, interps),
        ReturnStatus);
}

MObject MRampAttribute::createRamp(const MString& attrLongName, const MString& attrShortName,
    const MObject& node, const MColorArray& colors, const MFloatArray& positions,
    const MIntArray& interps, MStatus* ReturnStatus)
{
    std::vector<MColor> values;
    for (unsigned int i = 0; i < colors.length(); ++i)
        values.push_back(colors[i]);
    return addRamp(attrLongName, attrShortName, node, true, entriesOf(values, positions, interps),
        ReturnStatus);
}
