// Reading and writing a transform's channels as one set of values, and undoable edits of them.
#pragma once

#include "dag/transformAlgo.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

namespace vnhost::dag {

/// The channels of a transform or joint at the normal context (connections evaluated).
TransformValues readTransformValues(const MObject& node);

/// Sets every channel whose value differs from the node's current one (inverse scale only
/// when it is not driven). Before writing anything it checks that each of those channels can be
/// set: a channel that is the destination of a connection or locked is refused with an error
/// naming the plug, and nothing is written. With `skipDriven` a channel that is the destination
/// of a connection is left to its source instead (undo and redo: the edit never wrote one, and
/// its source is put back by the same undo).
MStatus writeTransformValues(
    const MObject& node, const TransformValues& values, bool skipDriven = false);

/// The channels of several nodes before and after a command changed them, so that the command
/// can undo and redo exactly. Not copyable work: one per command.
class TransformEdit {
public:
    /// Writes `values` to the node, remembering the node's values before the first change the
    /// edit makes to it. On failure nothing of this write is kept.
    MStatus apply(const MObject& node, const TransformValues& values);
    /// Writes the remembered values back, newest node first.
    MStatus undo() const;
    /// Writes the values of the last apply of each node again, oldest first.
    MStatus redo() const;
    bool empty() const { return m_records.empty(); }

private:
    struct Record {
        MObject node;
        TransformValues before;
        TransformValues after;
    };
    std::vector<Record> m_records;
};

} // namespace vnhost::dag
