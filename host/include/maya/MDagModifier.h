// Undoable edits of the DAG.
#pragma once

#include <maya/MDGModifier.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MTypeId;

/// An MDGModifier that also creates DAG nodes under a parent and reparents them. Like its
/// base it records operations, runs them all on doIt and takes them all back on undoIt.
class OPENMAYA_EXPORT MDagModifier : public MDGModifier {
public:
    MDagModifier();
    ~MDagModifier() override;

    /// Queues the creation of a DAG node under `parent` (the world when null). A shape with no
    /// parent gets a transform of its own, which is what is returned. The node exists at once
    /// (so it can be named and connected before doIt) and is only put in the DAG by doIt.
    MObject createNode(const MTypeId& typeId, const MObject& parent = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    MObject createNode(const MString& type, const MObject& parent = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    /// Queues moving `node` under `newParent` (the world when null), keeping its local values.
    /// Refuses a parent that is the node or one of its descendants, naming both.
    MStatus reparentNode(const MObject& node, const MObject& newParent = MObject::kNullObj);
};
