// The plug-in's load and unload entries and its registration table.
#include "manip/vnAnimManipulator.h"
#include "manip/vnAnimManipulatorContext.h"
#include "plugin/displayString.h"
#include "plugin/hostCheck.h"
#include "pose/vnPoseDeformer.h"
#include "pose/vnPoseDeformerEdit.h"
#include "pose/vnPoseReader.h"
#include "rig/mirrorData.h"
#include "rig/vnMultiTrigger.h"
#include "rig/vnSetAttr.h"
#include "rig/vnSkinClusterNode.h"
#include "sketch/vnPaint.h"
#include "sketch/vnPaintNode.h"
#include "trail/AnimCurveThreeDShapeNode.h"
#include "trail/AnimCurveThreeDShapeTransform.h"
#include "trail/AnimCurveThreeDShapeUI.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Registers the plug-in's commands, nodes and contexts from one table, kRows, and removes them by
// the same table. The load entry walks the rows as they stand, the unload entry sorts pointers to
// them by unloadRank, and both skip the interactive rows unless a load found the host interactive.
// Each row carries its own calls and what to print and do on failure, so neither entry names a
// single class. A load that fails on row 1 or 2 runs the unload entry itself before it returns.
const char* const kVendor = "Tolvane";
const char* const kVersion = "9.0";
const char* const kRequiredApiVersion = "Any";

/// Set just before the interactive group is registered and never cleared: the unload entry
/// removes that group only when the load entry registered it.
bool s_interactiveGroupRegistered = false;

// Only Interactive is tested, in inLoadedGroups; Skinning and PoseAndRig rows load and unload in
// every host state.
enum class Group { Interactive, Skinning, PoseAndRig };

/// How a failed registration or deregistration is reported.
struct Report {
    // Perror and Error need text, and InfoThenPerror needs infoText as well; None and
    // CheckDiagnostic read neither, so their rows may leave both null.
    enum Kind { None, Perror, InfoThenPerror, CheckDiagnostic, Error };
    Kind kind = None;
    const char* text = nullptr; // the perror prefix or the error line
    const char* infoText = nullptr; // the information line shown first (InfoThenPerror)
};

/// What the load entry does after a failed registration.
enum class AfterLoadFailure { GoOn, Fail, UnloadThenFail };
/// What the unload entry does after a failed deregistration.
enum class AfterUnloadFailure { GoOn, Fail };

/// One row of the registration table. Rows register in `number` order and deregister in
/// `unloadRank` order; a row whose class is not part of the build is simply absent.
struct Row {
    // The load entry follows the table's own order, so a row must stand where its number belongs.
    int number;
    Group group;
    int unloadRank;
    // Plain function pointers: the lambdas in the table must capture nothing to convert to them,
    // so the plug-in object arrives as the argument.
    MStatus (*registerIt)(MFnPlugin&);
    MStatus (*deregisterIt)(MFnPlugin&);
    Report loadReport;
    AfterLoadFailure afterLoadFailure;
    Report unloadReport;
    AfterUnloadFailure afterUnloadFailure;
};

// The length is deduced from the rows, and the unload entry sizes its list by it, so adding a row
// needs no count changed. Ranks equal numbers except in rows 1 and 2, which are swapped: the shape
// leaves before the command.
const std::array kRows = {
    Row{1, Group::Interactive, 2,
        [](MFnPlugin& plugin) {
            // Rows 1 and 2 deregister silently and go on after a failure; the load entry can run
            // the unload while one or both of them are not registered.
            return plugin.registerCommand(AnimCurveThreeDShapeTransform::name,
                AnimCurveThreeDShapeTransform::creator, AnimCurveThreeDShapeTransform::newSyntax);
        },
        [](MFnPlugin& plugin) {
            return plugin.deregisterCommand(AnimCurveThreeDShapeTransform::name);
        },
        {Report::InfoThenPerror, "registerCommand", "cant register node AnimCurveThreeDTransform"},
        AfterLoadFailure::UnloadThenFail, {Report::None}, AfterUnloadFailure::GoOn},
    Row{2, Group::Interactive, 1,
        [](MFnPlugin& plugin) {
            return plugin.registerShape(AnimCurveThreeDShape::name, AnimCurveThreeDShape::id,
                AnimCurveThreeDShape::creator, AnimCurveThreeDShape::initialize,
                AnimCurveThreeDShapeUI::creator);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(AnimCurveThreeDShape::id); },
        {Report::Perror, "registerNode"}, AfterLoadFailure::UnloadThenFail, {Report::None},
        AfterUnloadFailure::GoOn},
    Row{3, Group::Interactive, 3,
        [](MFnPlugin& plugin) { return plugin.registerCommand("vnSetAttr", vnSetAttr::creator); },
        [](MFnPlugin& plugin) { return plugin.deregisterCommand("vnSetAttr"); },
        {Report::Perror, "registerCommand"}, AfterLoadFailure::Fail,
        {Report::Perror, "deregisterCommand"}, AfterUnloadFailure::Fail},
    Row{4, Group::Interactive, 4,
        [](MFnPlugin& plugin) {
            return plugin.registerContextCommand(
                "vnAnimManipulatorContext", vnAnimManipulatorContext::creator);
        },
        [](MFnPlugin& plugin) {
            return plugin.deregisterContextCommand("vnAnimManipulatorContext");
        },
        {Report::CheckDiagnostic}, AfterLoadFailure::Fail, {Report::CheckDiagnostic},
        AfterUnloadFailure::Fail},
    Row{5, Group::Interactive, 5,
        [](MFnPlugin& plugin) {
            // The tool creates its containers by this name in updateManipulators, so the two
            // strings must stay equal. kManipContainer makes the host treat the node as a
            // manipulator container.
            return plugin.registerNode("vnAnimManipulator", vnAnimManipulator::id,
                vnAnimManipulator::creator, vnAnimManipulator::initialize,
                MPxNode::kManipContainer);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(vnAnimManipulator::id); },
        {Report::CheckDiagnostic}, AfterLoadFailure::Fail, {Report::CheckDiagnostic},
        AfterUnloadFailure::Fail},
    Row{6, Group::Interactive, 6,
        [](MFnPlugin& plugin) {
            return plugin.registerNode("vnPaintNode", vnPaintNode::id, vnPaintNode::creator,
                vnPaintNode::initialize, MPxNode::kDependNode);
        },
        [](MFnPlugin& plugin) {
            // The type's node callbacks stay registered while the plug-in is loaded.
            vnPaintNode::clearClassCallbacks();
            return plugin.deregisterNode(vnPaintNode::id);
        },
        {Report::Perror, "registerNode"}, AfterLoadFailure::Fail,
        {Report::Perror, "deregisterNode"}, AfterUnloadFailure::Fail},
    Row{7, Group::Interactive, 7,
        [](MFnPlugin& plugin) {
            return plugin.registerContextCommand("vnPaintToolContext", vnPaintContextCmd::creator);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterContextCommand("vnPaintToolContext"); },
        {Report::Perror, "register context"}, AfterLoadFailure::Fail,
        {Report::Perror, "deregister context"}, AfterUnloadFailure::Fail},
    Row{8, Group::Skinning, 8,
        [](MFnPlugin& plugin) {
            // Rows 8 to 13 are what a session that is not interactive gets.
            return plugin.registerNode("vnSkinCluster", vnSkinCluster::id, vnSkinCluster::creator,
                vnSkinCluster::initialize, MPxNode::kDeformerNode);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(vnSkinCluster::id); },
        {Report::InfoThenPerror, "registerNode", "unable register node vnSkinCluster"},
        AfterLoadFailure::Fail, {Report::Perror, "deregisterNode"}, AfterUnloadFailure::Fail},
    Row{9, Group::PoseAndRig, 9,
        [](MFnPlugin& plugin) {
            return plugin.registerNode("vnPoseDeformer", vnPoseDeformer::id,
                vnPoseDeformer::creator, vnPoseDeformer::initialize, MPxNode::kDeformerNode);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(vnPoseDeformer::id); },
        {Report::Error, "Can't register plugin vnPoseDeformer."}, AfterLoadFailure::Fail,
        {Report::Error, "Can't un-register vnPoseDeformer plugin."}, AfterUnloadFailure::Fail},
    Row{10, Group::PoseAndRig, 10,
        [](MFnPlugin& plugin) {
            return plugin.registerCommand(
                "vnPoseDeformerEdit", vnPoseDeformerEdit::creator, vnPoseDeformerEdit::newSyntax);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterCommand("vnPoseDeformerEdit"); },
        {Report::Error, "Can't register plugin vnPoseDeformerEdit."}, AfterLoadFailure::Fail,
        {Report::Error, "Can't un-register vnPoseDeformerEdit plugin."}, AfterUnloadFailure::Fail},
    Row{11, Group::PoseAndRig, 11,
        [](MFnPlugin& plugin) {
            return plugin.registerNode("mirrorData", mirrorData::id, mirrorData::creator,
                mirrorData::initialize, MPxNode::kDeformerNode);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(mirrorData::id); },
        {Report::Error, "Can't register plugin mirrorData."}, AfterLoadFailure::Fail,
        {Report::Error, "Can't un-register mirrorData plugin."}, AfterUnloadFailure::Fail},
    Row{12, Group::PoseAndRig, 12,
        [](MFnPlugin& plugin) {
            // Rows 12 and 13 do not stop a load: a failure is printed and the loop goes on. The
            // unload may then meet a row that never registered, and a failure there is neither
            // printed nor a reason to stop.
            return plugin.registerNode("vnPoseReader", vnPoseReader::id, vnPoseReader::creator,
                vnPoseReader::initialize, MPxNode::kLocatorNode);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(vnPoseReader::id); },
        {Report::Perror, "registerNode vnPoseReader"}, AfterLoadFailure::GoOn, {Report::None},
        AfterUnloadFailure::GoOn},
    Row{13, Group::PoseAndRig, 13,
        [](MFnPlugin& plugin) {
            return plugin.registerNode("vnMultiTrigger", vnMultiTrigger::id,
                vnMultiTrigger::creator, vnMultiTrigger::initialize, MPxNode::kDependNode);
        },
        [](MFnPlugin& plugin) { return plugin.deregisterNode(vnMultiTrigger::id); },
        {Report::Perror, "registerNode vnMultiTrigger"}, AfterLoadFailure::GoOn, {Report::None},
        AfterUnloadFailure::GoOn},
};

void report(const Report& how, const MStatus& status)
{
    switch (how.kind) {
    case Report::None: break;
    case Report::Perror: status.perror(how.text); break;
    case Report::InfoThenPerror:
        // The text goes in as an argument and not as the format, so a percent sign in it would
        // print as it is.
        displayString("%s", how.infoText);
        status.perror(how.text);
        break;
    // The macro takes its file and line from here, so the diagnostic names this switch and not the
    // failed row; rows 4 and 5 look alike in it.
    case Report::CheckDiagnostic: VN_CHECK_MSTATUS(status); break;
    case Report::Error: MGlobal::displayError(how.text); break;
    }
}

// Both entries ask this, so an unload leaves out the interactive rows whenever the load did.
bool inLoadedGroups(const Row& row)
{
    return row.group != Group::Interactive || s_interactiveGroupRegistered;
}

} // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, kVendor, kVersion, kRequiredApiVersion);

    // The interactive group comes first, and only when the host runs interactively.
    if (MGlobal::mayaState() == MGlobal::kInteractive)
        s_interactiveGroupRegistered = true;

    for (const Row& row : kRows) {
        if (!inLoadedGroups(row))
            continue;
        MStatus status = row.registerIt(plugin);
        if (status)
            continue;
        report(row.loadReport, status);
        // Fail returns at once, with earlier rows still registered and later ones not tried.
        switch (row.afterLoadFailure) {
        case AfterLoadFailure::GoOn: break;
        case AfterLoadFailure::Fail: return status;
        // The host gets the registration's status; the unload's own result is dropped. If row 2
        // fails, the unload tries row 2, goes on past a failure, removes the command of row 1 and
        // comes to row 3, which is not registered yet: a failure there ends the unload.
        case AfterLoadFailure::UnloadThenFail: uninitializePlugin(obj); return status;
        }
    }
    return MStatus::kSuccess;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");

    std::array<const Row*, kRows.size()> order{};
    // Pointers are sorted because kRows is const and must keep its load order. The result is 2, 1,
    // 3, 4 and so on to 13; rows of equal rank would stay in table order.
    std::transform(kRows.begin(), kRows.end(), order.begin(), [](const Row& row) { return &row; });
    std::stable_sort(order.begin(), order.end(),
        [](const Row* a, const Row* b) { return a->unloadRank < b->unloadRank; });

    // Holds the result of the row tried last, which is what the entry returns when no row stops
    // the loop.
    MStatus status;
    for (const Row* row : order) {
        if (!inLoadedGroups(*row))
            continue;
        status = row->deregisterIt(plugin);
        if (status)
            continue;
        report(row->unloadReport, status);
        // Stopping here leaves the rows of higher rank registered.
        if (row->afterUnloadFailure == AfterUnloadFailure::Fail)
            return status;
    }
    return status;
}
