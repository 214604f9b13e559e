// vnAnimManipulator: a move, rotate and direction manipulator connected to one transform and
// the transforms that follow it.
#pragma once

#include "manip/manipulatorAlgo.h"

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MMatrixArray.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MPxManipContainer.h>
#include <maya/MQuaternion.h>
#include <maya/MString.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

#include <vector>

/// The container of the animation manipulator tool: a free point triad ("point") that moves the
/// manipulated object's rotate pivot, a rotate manipulator ("rotation") and a direction
/// manipulator ("direction") that places a custom pivot. The conversions turn the manipulator
/// values into translate and rotate values of the manipulated object and of every follower,
/// shaped by the direction, rotate, pivot, display and multi modes.
///
/// Conversion indices are numbered followers first (translate, rotate per follower), then the
/// manipulated object's translate and rotate. A follower conversion finds its follower by an
/// index table (constant time), so a drag step costs time linear in the number of followers.
///
/// The conversions' algebra is in manipulatorAlgo.h; this class reads the objects' matrices and
/// transformation components from the host, keeps the state between calls and answers the host.
class vnAnimManipulator : public MPxManipContainer {
public:
    vnAnimManipulator();
    ~vnAnimManipulator() override;

    static void* creator();
    static MStatus initialize();

    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status) override;
    MStatus connectToDependNode(const MObject& node) override;
    MStatus createChildren() override;
    MManipData plugToManipConversion(unsigned int index) override;
    MManipData manipToPlugConversion(unsigned int index) override;
    MStatus doPress() override;
    MStatus doRelease() override;

    void SetPath(const MDagPath& path);
    MStatus SetPivotMode(int mode, const MDagPath& path);
    MStatus SetChildPaths(MDagPathArray paths);
    MStatus SetDirection(int mode, const MDagPath& path, const MString& name);
    MStatus SetRotateMode(int mode, const MDagPath& path);
    MStatus SetDisplayMode(int mode);
    void SetMultiMode(int value);

    static void AttributeChangeCallbackStatic(
        MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& otherPlug, void* clientData);
    void AttributeChangeCallback(MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& otherPlug);

    MVector vectorPlugValue(const MPlug& plug);
    MStatus GetWorldSpacePosition(const MDagPath& path, MPoint& point);
    MStatus GetLocalRotation(MEulerRotation& rotation, const MDagPath& path);
    MStatus CompensateOrient(const MDagPath& path, MMatrix& matrix, bool inverse);
    MMatrix RotateChildPaths(unsigned int index, bool flag);

    static MTypeId id;
    /// Where the custom pivot is; (-111, -222, -333, 1) until one is placed.
    static MPoint customPivotLocation;
    /// The value customPivotLocation has while no custom pivot was placed.
    static const MPoint kNoCustomPivot;

private:
    /// The conversion of a follower's translate or rotate ((0, 0, 0) for an index of none).
    MManipData followerConversion(unsigned int index);
    /// The orientation CompensateOrient turns by: a joint's scale orientation before its rotate
    /// channels and its joint orientation after them, a transform's rotate orientation before
    /// them, identities for any other node.
    static MStatus orientationOf(const MDagPath& path, tolvane::manip::Orientation& orientation);
    /// What the conversions read of the object at `path` now.
    static MStatus frameOf(const MDagPath& path, tolvane::manip::TransformFrame& frame);

    MDagPath m_path;
    MDagPath m_orientationPath;
    MDagPath m_rotatePath;
    MDagPath m_pointPath;
    MDagPath m_directionPath;
    MDagPath m_lastSelectedPath;
    MDagPathArray m_childPaths;
    MMatrix m_groupInverse;
    MMatrixArray m_childWorldMatrices;
    unsigned int m_translateIndex = 0;
    unsigned int m_rotateIndex = 0;
    MMatrix m_referenceMatrix;
    MEulerRotation m_initialRotation;
    MEulerRotation m_worldRotation;
    MString m_orientationName;
    int m_directionMode = 0;
    int m_rotateMode = 0;
    int m_pivotMode = 0;
    int m_multiMode = 0;
    int m_lastPlugIndex = -1;
    int m_displayMode = 0;
    MPlug m_rotatePivotPlug;
    MIntArray m_childTranslateIndices;
    MIntArray m_childRotateIndices;
    MPoint m_worldPivot{0.0, 0.0, 0.0, 1.0};
    MCallbackId m_callbackId = 0;
    MPlug m_translatePlug;
    MPlug m_rotatePlug;
    MPlugArray m_childTranslatePlugs;
    MPlugArray m_childRotatePlugs;
    MVector m_translationDelta;

    /// Follower position by conversion index (translate and rotate indices alike): what lets a
    /// follower conversion find its follower without a search.
    tolvane::manip::FollowerIndexTable m_followerOfIndex;
    /// Per follower, read when the followers are set: its orientation and its rotation order.
    struct FollowerFrame {
        bool known = false;
        bool joint = false;
        tolvane::manip::Orientation orientation;
        MEulerRotation rotation;
        MTransformationMatrix transformation;
    };
    std::vector<FollowerFrame> m_followerFrames;
    /// The last RotateChildPaths result and what it was computed from.
    struct ChildLocalCache {
        bool valid = false;
        unsigned int index = 0;
        bool flag = false;
        MMatrix world;
        MMatrix local;
    } m_childLocalCache;
};
