// Reading and writing a transform's channels.
#include "dag/transformEdit.h"

#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dag/jointNode.h"
#include "dag/transformNode.h"

#include <maya/MPlug.h>

#include <string>

namespace vnhost::dag {

namespace {

// Reads a node's transform channels into one set of values, writes back the ones that differ, and
// keeps before and after values so an edit can be undone. Reading and writing walk the same
// channel table, which pairs a vector member with its three child attributes, so a row added there
// is covered by both. A write collects the plug changes it needs, checks them all, then sets them.
// TransformEdit stores one record per node and replays it through that same write function.
struct TripleChannel {
    MVector TransformValues::*member;
    // Held by address, so the attribute object is looked up when a plug is made and not when the
    // table is built.
    const MObject* children[3];
};

// The joint rows are added only on request, because a plain transform has no such attributes to
// make plugs from.
std::vector<TripleChannel> tripleChannels(bool joint)
{
    using T = TransformNode;
    std::vector<TripleChannel> channels = {
        {&TransformValues::translate, {&T::translateX, &T::translateY, &T::translateZ}},
        {&TransformValues::rotate, {&T::rotateX, &T::rotateY, &T::rotateZ}},
        {&TransformValues::scale, {&T::scaleX, &T::scaleY, &T::scaleZ}},
        {&TransformValues::shear, {&T::shearXY, &T::shearXZ, &T::shearYZ}},
        {&TransformValues::rotatePivot, {&T::rotatePivotX, &T::rotatePivotY, &T::rotatePivotZ}},
        {&TransformValues::rotatePivotTranslate,
            {&T::rotatePivotTranslateX, &T::rotatePivotTranslateY, &T::rotatePivotTranslateZ}},
        {&TransformValues::scalePivot, {&T::scalePivotX, &T::scalePivotY, &T::scalePivotZ}},
        {&TransformValues::scalePivotTranslate,
            {&T::scalePivotTranslateX, &T::scalePivotTranslateY, &T::scalePivotTranslateZ}},
        {&TransformValues::rotateAxis, {&T::rotateAxisX, &T::rotateAxisY, &T::rotateAxisZ}},
    };
    if (joint) {
        using J = JointNode;
        channels.push_back({&TransformValues::jointOrient,
            {&J::jointOrientX, &J::jointOrientY, &J::jointOrientZ}});
        channels.push_back({&TransformValues::inverseScale,
            {&J::inverseScaleX, &J::inverseScaleY, &J::inverseScaleZ}});
    }
    return channels;
}

// A connection into a compound drives its children too: with a source on translate, translateX is
// not itself a destination, so the parent plug has to be asked as well.
bool isDriven(const MPlug& plug)
{
    if (plug.isDestination())
        return true;
    const MPlug parent = plug.isChild() ? plug.parent() : MPlug();
    return !parent.isNull() && parent.isDestination();
}

/// One plug write the edit needs.
struct Write {
    MPlug plug;
    // Enum and bool values travel as doubles too, which hold them exactly; isInteger then selects
    // setInt over setDouble.
    double value;
    bool isInteger;
};

} // namespace

TransformValues readTransformValues(const MObject& node)
{
    TransformValues values;
    const bool joint = node.hasFn(MFn::kJoint);
    values.isJoint = joint;
    for (const TripleChannel& channel : tripleChannels(joint)) {
        MVector& v = values.*channel.member;
        for (unsigned int i = 0; i < 3; ++i)
            v[i] = MPlug(node, *channel.children[i]).asDouble();
    }
    values.rotateOrder
        = static_cast<RotateOrder>(MPlug(node, TransformNode::rotateOrder).asShort());
    // For a node that is not a joint, the joint members keep the values TransformValues was
    // constructed with.
    if (joint)
        values.segmentScaleCompensate = MPlug(node, JointNode::segmentScaleCompensate).asBool();
    return values;
}

MStatus writeTransformValues(const MObject& node, const TransformValues& values, bool skipDriven)
{
    if (!node.hasFn(MFn::kTransform)) {
        output::error("'" + nodeName(node) + "' is not a transform.");
        return MStatus::kInvalidParameter;
    }
    const TransformValues current = readTransformValues(node);
    // The node decides which channels exist; the isJoint flag inside the passed values is not
    // consulted.
    const bool joint = current.isJoint;
    std::vector<Write> writes;
    for (const TripleChannel& channel : tripleChannels(joint)) {
        const MVector& want = values.*channel.member;
        const MVector& have = current.*channel.member;
        for (unsigned int i = 0; i < 3; ++i) {
            // The comparison is exact, with no tolerance. Going from translate (1, 2, 3) to (1, 5,
            // 3) queues translateY alone, so a lock on translateX does not block the edit.
            if (want[i] == have[i])
                continue;
            MPlug plug(node, *channel.children[i]);
            // A driven inverse scale follows its parent joint: it is not ours to write.
            if ((skipDriven || channel.member == &TransformValues::inverseScale) && isDriven(plug))
                continue;
            writes.push_back({plug, want[i], false});
        }
    }
    if (values.rotateOrder != current.rotateOrder)
        writes.push_back({MPlug(node, TransformNode::rotateOrder),
            static_cast<double>(values.rotateOrder), true});
    if (joint && values.segmentScaleCompensate != current.segmentScaleCompensate)
        writes.push_back({MPlug(node, JointNode::segmentScaleCompensate),
            values.segmentScaleCompensate ? 1.0 : 0.0, true});

    // Checking is a separate pass so that a refused channel late in the list is found before an
    // earlier one has been changed. A plug both locked and connected is reported as locked.
    for (const Write& write : writes) {
        if (isDriven(write.plug) || write.plug.isLocked()) {
            output::error("Cannot change '" + std::string(write.plug.name().asChar()) + "': it is "
                + (write.plug.isLocked() ? "locked." : "connected."));
            return MStatus::kFailure;
        }
    }
    for (Write& write : writes) {
        const MStatus status = write.isInteger ? write.plug.setInt(static_cast<int>(write.value))
                                               : write.plug.setDouble(write.value);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

MStatus TransformEdit::apply(const MObject& node, const TransformValues& values)
{
    Record* record = nullptr;
    for (Record& r : m_records) {
        // At most one record exists per node, since a new one is added only when this search finds
        // none.
        if (r.node == node)
            record = &r;
    }
    // Must be read before the write below. A node already recorded keeps its first values: moving
    // translateX from 0 to 5 and then to 8 leaves before at 0 and after at 8, so undo goes
    // straight to 0 and redo straight to 8.
    const TransformValues before = record ? record->before : readTransformValues(node);
    const MStatus status = writeTransformValues(node, values);
    if (!status)
        return status;
    if (record)
        record->after = values;
    else
        m_records.push_back({node, before, values});
    return MStatus::kSuccess;
}

MStatus TransformEdit::undo() const
{
    // Records are in order of each node's first apply, and a later apply does not move them. They
    // are not changed here, so undo and redo can alternate.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        const MStatus status = writeTransformValues(it->node, it->before, true);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

MStatus TransformEdit::redo() const
{
    for (const Record& record : m_records) {
        const MStatus status = writeTransformValues(record.node, record.after, true);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost::dag
