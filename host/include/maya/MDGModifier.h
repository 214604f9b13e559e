// A list of dependency graph edits that can be done and undone as one.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <memory>
#include <vector>

class MAngle;
class MDistance;
class MPlug;
class MTime;

namespace vnhost {
class ModifierOperation;
}

/// Edits are recorded by the calls below and carried out by doIt(), in order; undoIt() reverts
/// what was done, newest first, and doIt() after undoIt() redoes it. createNode makes its node at
/// once (so it can be named and connected in the same modifier) but keeps it out of the scene
/// until doIt. A deleted node is kept by the modifier and restored exactly by undoIt (values,
/// connections, DAG place, name); its MPxNode is destroyed only when the last holder lets go.
///
/// When an edit of doIt fails, the edits done before it by that doIt are reverted and the
/// failure is returned: nothing half-done is left behind.
class OPENMAYA_EXPORT MDGModifier {
public:
    MDGModifier();
    virtual ~MDGModifier();
    MDGModifier(const MDGModifier&) = delete;
    MDGModifier& operator=(const MDGModifier&) = delete;

    static const char* className();

    MObject createNode(const MTypeId& typeId, MStatus* ReturnStatus = nullptr);
    MObject createNode(const MString& type, MStatus* ReturnStatus = nullptr);
    MStatus deleteNode(const MObject& node);
    MStatus renameNode(const MObject& node, const MString& newName);
    /// Locks or unlocks the node at doIt (a locked node cannot be deleted, renamed or
    /// reparented); undone with the modifier.
    MStatus setNodeLockState(const MObject& node, bool newState);
    MStatus connect(const MPlug& source, const MPlug& dest);
    MStatus connect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
        const MObject& destAttr);
    MStatus disconnect(const MPlug& source, const MPlug& dest);
    MStatus disconnect(const MObject& sourceNode, const MObject& sourceAttr,
        const MObject& destNode, const MObject& destAttr);
    MStatus addAttribute(const MObject& node, const MObject& attribute);
    MStatus removeAttribute(const MObject& node, const MObject& attribute);
    /// Runs a script text at doIt, in order with the other edits, through the script
    /// interpreter. undoIt undoes the undoable commands it ran, newest first, and a later doIt
    /// redoes them (the text is not run again). A text that fails fails doIt, and what it did
    /// before failing is undone.
    MStatus commandToExecute(const MString& command);
    /// This host has no Python: the call fails with an error naming the text, queueing nothing.
    MStatus pythonCommandToExecute(const MString& command);
    /// Removes the array element `plug` at doIt, as `removeMultiInstance` does (its value, and
    /// with `breakConnections` its connections first; without it a connected element is
    /// refused at doIt). Undoable.
    MStatus removeMultiInstance(const MPlug& plug, bool breakConnections);

    MStatus newPlugValue(const MPlug& plug, const MObject& plugValue);
    MStatus newPlugValueBool(const MPlug& plug, bool plugValue);
    MStatus newPlugValueChar(const MPlug& plug, char plugValue);
    MStatus newPlugValueDouble(const MPlug& plug, double plugValue);
    MStatus newPlugValueFloat(const MPlug& plug, float plugValue);
    MStatus newPlugValueInt(const MPlug& plug, int plugValue);
    MStatus newPlugValueInt64(const MPlug& plug, MInt64 plugValue);
    MStatus newPlugValueMAngle(const MPlug& plug, const MAngle& plugValue);
    MStatus newPlugValueMDistance(const MPlug& plug, const MDistance& plugValue);
    MStatus newPlugValueMTime(const MPlug& plug, const MTime& plugValue);
    MStatus newPlugValueShort(const MPlug& plug, short plugValue);
    MStatus newPlugValueString(const MPlug& plug, const MString& plugValue);

    virtual MStatus doIt();
    virtual MStatus undoIt();

protected:
    /// Appends an edit (derived modifiers add their own kinds).
    void addOperation(std::unique_ptr<vnhost::ModifierOperation> operation);

private:
    std::vector<std::unique_ptr<vnhost::ModifierOperation>> m_operations;
    size_t m_done = 0; ///< edits carried out, from the front
};
