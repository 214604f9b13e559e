// MAnimCurveChange: undo and redo of recorded curve edits.
#include "anim/animCurveNode.h"
#include "dg/node.h"

#include <maya/MAnimCurveChange.h>

using namespace vnhost;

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
    for (auto it = m_record->entries.rbegin(); it != m_record->entries.rend(); ++it)
        if (AnimCurveNode* curve = AnimCurveNode::from(it->node->object()))
            curve->restore(it->before);
    return MStatus::kSuccess;
}

MStatus MAnimCurveChange::redoIt()
{
    for (auto& entry : m_record->entries)
        if (AnimCurveNode* curve = AnimCurveNode::from(entry.node->object()))
            curve->restore(entry.after);
    return MStatus::kSuccess;
}

bool MAnimCurveChange::isEmpty() const
{
    return m_record->entries.empty();
}
