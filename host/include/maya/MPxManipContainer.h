// Base class of manipulator containers: one manipulator assembled from the host's manipulators.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MFn.h>
#include <maya/MManipData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPxNode.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

#include <memory>

namespace MHWRender {
class MFrameContext;
class MUIDrawManager;
} // namespace MHWRender

namespace vnhost::manip {
class ContainerData;
}

/// A manipulator container. newManipulator makes one (the host calls createChildren, where the
/// container adds its child manipulators with add*Manip); the container then registers its
/// conversions and calls connectToDependNode, whose base form ties it to a node and sets the
/// manipulators from the plugs (every plug-to-manip conversion, in the order added).
///
/// Manipulator values are numbered per container in the order the children were added: a free
/// point triad has one (the point), a rotate manipulator two (rotation, centre), a direction
/// manipulator three (start point, end point, direction).
///
/// While a handle is dragged the host calls doPress once, doDrag at each step and doRelease at
/// the end; at each step it runs every manip-to-plug conversion and writes the results: first
/// those whose plug belongs to the node given to connectToDependNode, in the order added, then
/// the others in the order added. Then it runs the plug-to-manip conversions again, so the
/// manipulators show the plugs' new values. The whole drag is one undo step. A plug-to-manip
/// update also runs before the container is drawn.
class OPENMAYA_EXPORT MPxManipContainer : public MPxNode {
public:
    enum baseType {
        kFreePointTriadManip = 0,
        kDirectionManip = 1,
        kDistanceManip = 2,
        kPointOnCurveManip = 3,
        kPointOnSurfaceManip = 4,
        kDiscManip = 5,
        kCircleSweepManip = 6,
        kToggleManip = 7,
        kStateManip = 8,
        kCurveSegmentManip = 9,
        kCustomManip = 10
    };
    typedef MManipData (MPxManipContainer::*plugToManipConversionCallback)(unsigned int manipIndex);
    typedef MManipData (MPxManipContainer::*manipToPlugConversionCallback)(unsigned int plugIndex);

    MPxManipContainer();
    ~MPxManipContainer() override;

    MPxNode::Type type() const override;
    static MStatus initialize();
    /// Makes a container of a registered manipulator container type and its children; null
    /// (with an error naming the type) when there is no such type or createChildren fails.
    static MPxManipContainer* newManipulator(
        const MString& manipName, MObject& manipObject, MStatus* ReturnStatus = nullptr);
    static MStatus addToManipConnectTable(MTypeId& id);
    static MStatus removeFromManipConnectTable(MTypeId& id);

    virtual MStatus createChildren();
    virtual MStatus connectToDependNode(const MObject& node);
    /// Children of the types the host builds ("freePointTriadManip", "RotateManip",
    /// "directionManip", whatever manipName says); the others are not built and return an
    /// empty path.
    MDagPath addFreePointTriadManip(const MString& manipName, const MString& pointName);
    MDagPath addDirectionManip(const MString& manipName, const MString& directionName);
    MDagPath addRotateManip(const MString& manipName, const MString& rotationName);
    MDagPath addDistanceManip(const MString& manipName, const MString& distanceName);
    MDagPath addScaleManip(const MString& manipName, const MString& scaleName);
    MDagPath addToggleManip(const MString& manipName, const MString& toggleName);
    MDagPath addStateManip(const MString& manipName, const MString& stateName);
    MStatus finishAddingManips();
    virtual MManipData plugToManipConversion(unsigned int manipIndex);
    virtual MManipData manipToPlugConversion(unsigned int manipIndex);
    void addPlugToManipConversion(unsigned int manipIndex);
    unsigned int addManipToPlugConversion(MPlug& plug);
    void addPlugToManipConversionCallback(
        unsigned int manipIndex, plugToManipConversionCallback callback);
    unsigned int addManipToPlugConversionCallback(
        MPlug& plug, manipToPlugConversionCallback callback);
    MStatus getConverterManipValue(unsigned int manipIndex, unsigned int& value);
    MStatus getConverterManipValue(unsigned int manipIndex, double& value);
    MStatus getConverterManipValue(unsigned int manipIndex, double& x, double& y);
    MStatus getConverterManipValue(unsigned int manipIndex, MPoint& point);
    MStatus getConverterManipValue(unsigned int manipIndex, MVector& vector);
    MStatus getConverterManipValue(unsigned int manipIndex, MMatrix& matrix);
    MStatus getConverterManipValue(unsigned int manipIndex, MEulerRotation& rotation);
    MStatus getConverterManipValue(unsigned int manipIndex, MTransformationMatrix& xform);
    MStatus getConverterPlugValue(unsigned int plugIndex, double& value);
    MStatus getConverterPlugValue(unsigned int plugIndex, double& x, double& y);
    MStatus getConverterPlugValue(unsigned int plugIndex, MPoint& point);
    MStatus getConverterPlugValue(unsigned int plugIndex, MVector& vector);
    MStatus getConverterPlugValue(unsigned int plugIndex, MMatrix& matrix);
    MStatus getConverterPlugValue(unsigned int plugIndex, MEulerRotation& rotation);
    /// The host's own handling of the event goes on when these return kUnknownParameter, as
    /// the defaults do.
    virtual MStatus doPress();
    virtual MStatus doDrag();
    virtual MStatus doRelease();
    /// Draws the visible children at their values.
    virtual void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status);
    virtual void preDrawUI(const M3dView& view);
    virtual void drawUI(
        MHWRender::MUIDrawManager& drawManager, const MHWRender::MFrameContext& frameContext) const;
    bool isManipActive(const MFn::Type& manipType, MObject& manipObject);

    /// Host side: the container's children, values and conversions.
    vnhost::manip::ContainerData& manipData() const { return *m_data; }

private:
    std::unique_ptr<vnhost::manip::ContainerData> m_data;
};
