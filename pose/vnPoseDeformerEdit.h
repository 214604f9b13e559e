// The command that records a sculpted corrective shape into one pose of a vnPoseDeformer.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include <utility>
#include <vector>

/// vnPoseDeformerEdit -geom Target -xform joint1 [-xform joint2 ...] -pindex N [-merge bool]
///     [vnPoseDeformer1]
///
/// For every point of the deformer set's component, stores the offset from the deformed point to
/// the target point in pose N of the deformer, once per driving transform: record j of the pose
/// gets the offset carried into world space by the deformed geometry's world matrix and then into
/// transform j's frame, strength 1/n, the transform's worldMatrix index and the deformed point
/// count. With -merge the stored deltas of the component are added to. The pose's name, weight
/// and active flag and the records' pose matrices and read axes are left alone.
///
/// Every transform must feed an element of the deformer's worldMatrix array. A transform given
/// twice, or an -xform name that matches several objects, is refused: each -xform use is one
/// record.
///
/// The deformed and target points are read once, before anything is written, so a pose with a
/// non-zero weight does not feed the deltas of its first records into the offsets of the later
/// ones. Target points are paired with deformed points by point index; when the counts differ a
/// warning is shown and only the points both geometries have are recorded.
///
/// Undo writes back the strengths, indices, point counts and the deltas of the component's points
/// as they were before the command. Only what the edit read before writing is put back: points at
/// or beyond the point count recorded at the edit, and points the target lacked, were not written
/// and are left alone. Redo writes again exactly what the edit wrote (recording again from the
/// geometry would read points the pose itself has moved, if only by rounding). An edit that fails
/// part way puts back what it had written before returning the failure, so the pose is left as it
/// was.
class vnPoseDeformerEdit : public MPxCommand {
public:
    vnPoseDeformerEdit() = default;
    ~vnPoseDeformerEdit() override;

    MStatus doIt(const MArgList& args) override;
    MStatus undoIt() override;
    MStatus redoIt() override;
    bool isUndoable() const override;

    static void* creator();
    static MSyntax newSyntax();
    /// Shows the usage text as one information message.
    static void showUsage();

    /// Reads the flags and the deformer into the command's state. Shows the usage text and an
    /// error naming the missing flag when -geom, -xform or -pindex is absent; refuses a negative
    /// -pindex and a transform given twice.
    MStatus parseArgs(const MArgList& args);
    /// The DAG path and component of member `index` of the deformer's set, flattened.
    MStatus getDeformerPathComp(
        MObject& deformer, unsigned int index, MDagPath& path, MObject& component);

private:
    /// What one transform record held before the edit.
    struct UndoRecord {
        double strength = 0.0;
        int transformIndex = -1;
        int pointCount = 0;
        MPointArray deltas; // by point index; x, y, z used
        bool settingsSaved = false; // strength, index and count were read before being written
        std::vector<bool> deltaSaved; // by point index: deltas[i] was read before being written
        // What the edit wrote in their place, which a redo writes again.
        double newStrength = 0.0;
        int newTransformIndex = -1;
        int newPointCount = 0;
        MPointArray newDeltas; // by point index, for the points deltaSaved marks
    };

    /// Finds, for every transform, the logical index of the worldMatrix element it feeds.
    MStatus matchTransforms(const MObject& deformer);
    /// Writes the pose's records from the offsets of the deformed points (point index and
    /// object-space position) to the target points, saving each value into m_records before it
    /// is overwritten.
    MStatus writeRecords(const MObject& deformer,
        const std::vector<std::pair<int, MPoint>>& deformed, const MPointArray& target,
        const MMatrix& geometryToWorld, int deformedCount);
    /// Writes the saved values back into the pose's records, for the points of `component`.
    MStatus restoreRecords(
        MObject& deformer, const MDagPath& deformedPath, MObject& component) const;
    /// Writes what the edit wrote again; on a failure puts back what was there before.
    MStatus replayRecords();
    MStatus writeAgain() const;

    bool m_help = false;
    int m_poseIndex = -1;
    unsigned int m_transformCount = 0;
    bool m_merge = false;
    MSelectionList m_transforms;
    MSelectionList m_target;
    MSelectionList m_deformer;
    MIntArray m_transformIndices;
    std::vector<UndoRecord> m_records;
    /// The edit has been made; a redo now writes the same values again.
    bool m_done = false;
};
