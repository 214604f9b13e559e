// MAnimCurveChange: undo and redo of recorded curve edits.
#include "anim/animCurveNode.h"
#include "dg/node.h"

#include <maya/MAnimCurveChange.h>

using namespace vnhost;

// Gives one double for a simple plug, or one per direct child for a compound, in child order. An
// empty result means there is nothing to put back, and writePlugValues then leaves the plug alone.
std::vector<double> vnhost::readPlugValues(const MPlug& plug)
{
    std::vector<double> values;
    if (plug.isNull())
        return values;
    const unsigned int children = plug.numChildren();
    if (children == 0) {
        double v = 0.0;
        if (plug.getValue(v))
            values.push_back(v);
        return values;
    }
    for (unsigned int i = 0; i < children; ++i) {
        double v = 0.0;
        // One unreadable child drops the whole result, because value i has to belong to child i
        // when it is written back.
        if (!plug.child(i).getValue(v))
            return {};
        values.push_back(v);
    }
    return values;
}

void vnhost::writePlugValues(MPlug plug, const std::vector<double>& values)
{
    if (plug.isNull() || values.empty())
        return;
    const unsigned int children = plug.numChildren();
    if (children == 0) {
        plug.setValue(values[0]);
        return;
    }
    for (unsigned int i = 0; i < children && i < values.size(); ++i) {
        MPlug child = plug.child(i);
        child.setValue(values[i]);
    }
}

AnimCurveChangeRecord& vnhost::AnimCurveChangeAccess::record(MAnimCurveChange& change)
{
    return *change.m_record;
}

MAnimCurveChange::MAnimCurveChange(MStatus* ReturnStatus)
    : m_record(std::make_unique<AnimCurveChangeRecord>())
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
}

MAnimCurveChange::~MAnimCurveChange() = default;

MStatus MAnimCurveChange::undoIt()
{
    // Latest entry first: each entry's splices fit the key table that the entries before it left
    // behind.
    for (auto it = m_record->entries.rbegin(); it != m_record->entries.rend(); ++it)
        if (AnimCurveNode* curve = AnimCurveNode::from(it->node->object()))
            curve->replay(it->splices, true);
    // Curves made during the edits go last, newest first, and their plugs get back the values
    // they held before them.
    for (auto it = m_record->creations.rbegin(); it != m_record->creations.rend(); ++it) {
        // The modifier goes first, since it takes away the connection into the plug. A value
        // written while the curve still drove the plug would not hold.
        it->modifier->undoIt();
        writePlugValues(it->plug, it->values);
    }
    return MStatus::kSuccess;
}

MStatus MAnimCurveChange::redoIt()
{
    // Creations run before the entries, the reverse of undoIt, so that a curve made during the
    // edits exists again when its splices are replayed.
    for (auto& creation : m_record->creations)
        creation.modifier->doIt();
    for (auto& entry : m_record->entries)
        if (AnimCurveNode* curve = AnimCurveNode::from(entry.node->object()))
            curve->replay(entry.splices, false);
    return MStatus::kSuccess;
}

bool MAnimCurveChange::isEmpty() const
{
    return m_record->entries.empty() && m_record->creations.empty();
}
