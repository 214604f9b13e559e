// Host-wide services: mode, output, running script text, the active selection.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MTime;

class MCommandResult;
class MDoubleArray;
class MIntArray;
class MSelectionList;
class MSelectionMask;
class MStringArray;

/// All static. executeCommand runs script text through the host's interpreter: the status is
/// failed when the text did not run to its end (an error the script or a command reported);
/// the result overloads receive the value of the last command or expression. With
/// displayEnabled the text is echoed as an information line first; with undoEnabled the
/// undoable commands it runs are recorded on the undo queue, otherwise they are not (their
/// changes stay and cannot be undone).
class OPENMAYA_EXPORT MGlobal {
public:
    enum MMayaState { kInteractive = 0, kBatch = 1, kLibraryApp = 2, kBaseUIMode = 3 };
    enum ListAdjustment {
        kReplaceList = 0,
        kXORWithList = 1,
        kAddToList = 2,
        kRemoveFromList = 3,
        kAddToHeadOfList = 4
    };
    enum SelectionMethod { kSurfaceSelectMethod = 0, kWireframeSelectMethod = 1 };
    enum MSelectionMode {
        kSelectObjectMode = 0,
        kSelectComponentMode = 1,
        kSelectRootMode = 2,
        kSelectLeafMode = 3,
        kSelectTemplateMode = 4
    };
    enum MIdleTaskPriority {
        kHighIdlePriority = 0,
        kLowIdlePriority = 1,
        kVeryLowIdlePriority = 2
    };

    static MMayaState mayaState(MStatus* ReturnStatus = nullptr);
    static void displayInfo(const MString& theMessage);
    static void displayWarning(const MString& theWarning);
    static void displayError(const MString& theError);

    static MStatus executeCommand(
        const MString& command, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MCommandResult& result,
        bool displayEnabled = false, bool undoEnabled = false);
    /// The typed overloads fail with kInvalidParameter (and an error) when the result is not of
    /// that kind; ints and doubles convert to one another, and a single value fills an array.
    static MStatus executeCommand(
        const MString& command, int& result, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MIntArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, double& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MDoubleArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MString& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MStringArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    /// The result as text (arrays joined with spaces).
    static MString executeCommandStringResult(const MString& command, bool displayEnabled = false,
        bool undoEnabled = false, MStatus* ResultStatus = nullptr);
    /// Queued and run when the host next goes idle (after the running script, in batch runs at
    /// the end of each script text).
    static MStatus executeCommandOnIdle(const MString& command, bool displayEnabled = false);
    /// This host has no Python: every Python entry point fails with an error that says so and
    /// runs nothing (the other results are left as they were, the string result is empty).
    static MStatus executePythonCommand(
        const MString& command, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(
        const MString& command, int& result, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(const MString& command, MIntArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(const MString& command, double& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(const MString& command, MDoubleArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(const MString& command, MString& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executePythonCommand(const MString& command, MStringArray& result,
        bool displayEnabled = false, bool undoEnabled = false);
    static MString executePythonCommandStringResult(const MString& command,
        bool displayEnabled = false, bool undoEnabled = false, MStatus* ReturnStatus = nullptr);
    static MStatus executePythonCommandOnIdle(const MString& command, bool displayEnabled = false);
    /// Runs a script file as `source` does (found the same way); fails when it cannot be read
    /// or stops at an error.
    static MStatus sourceFile(const MString& fileName);
    /// Makes `time` the current time (the views show it at their next refresh).
    static MStatus viewFrame(const MTime& time);
    /// The same in the current UI time unit.
    static MStatus viewFrame(double time);

    /// Copies the active selection (in selection order; `orderedSelectionIfAvailable` makes no
    /// difference here).
    static MStatus getActiveSelectionList(
        MSelectionList& dest, bool orderedSelectionIfAvailable = false);
    static MStatus setActiveSelectionList(
        const MSelectionList& src, ListAdjustment listAdjustment = kReplaceList);
    /// The items a name or pattern matches; kInvalidParameter when it matches nothing.
    static MStatus getSelectionListByName(const MString& name, MSelectionList& list);
    static MStatus selectByName(const MString& name, ListAdjustment listAdjustment = kAddToList);
    static MStatus unselectByName(const MString& name);
    static MStatus clearSelectionList();
    static MStatus getHiliteList(MSelectionList& dest);
    static MStatus setHiliteList(MSelectionList& src);
    static MSelectionMode selectionMode(MStatus* ReturnStatus = nullptr);
    static MStatus setSelectionMode(MSelectionMode mode);
    static MSelectionMask objectSelectionMask(MStatus* ReturnStatus = nullptr);
    static MStatus setObjectSelectionMask(const MSelectionMask& mask);
    static MSelectionMask componentSelectionMask(MStatus* ReturnStatus = nullptr);
    static MStatus setComponentSelectionMask(const MSelectionMask& mask);

    /// True while the host is undoing or redoing a command.
    static bool isUndoing();
    static bool isRedoing();
    static MString mayaVersion();
    static int apiVersion();
};
