// A 3D view of the host: one model panel's camera, surface and drawing state.
#pragma once

#include <maya/MColor.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <GL/gl.h>

class MDagPath;
class MImage;
class MMatrix;
class QWidget;

/// A handle on one model panel's view. Copies share the panel; a default-constructed view
/// refers to no panel and its calls fail with kFailure. Drawing calls (beginGL, setDrawColor,
/// drawText, beginSelect) act on the panel's offscreen surface, which is current between
/// beginGL and endGL. When the host has no OpenGL device, every call that needs one reports
/// it (once per session) and returns kFailure.
class OPENMAYA_EXPORT M3dView {
public:
    enum DisplayStyle {
        kBoundingBox = 0,
        kFlatShaded = 1,
        kGouraudShaded = 2,
        kWireFrame = 3,
        kPoints = 4
    };
    enum DisplayStatus {
        kActive = 0,
        kLive = 1,
        kDormant = 2,
        kInvisible = 3,
        kHilite = 4,
        kTemplate = 5,
        kActiveTemplate = 6,
        kActiveComponent = 7,
        kLead = 8,
        kIntermediateObject = 9,
        kActiveAffected = 10,
        kNoStatus = 11
    };
    enum ColorTable {
        kActiveColors = kActive,
        kDormantColors = kDormant,
        kTemplateColor = kTemplate,
        kBackgroundColor
    };
    enum TextPosition { kLeft = 0, kCenter = 1, kRight = 2 };
    enum DisplayObjects : unsigned int {
        kDisplayEverything = ~0u,
        kDisplayNurbsCurves = 1u << 0,
        kDisplayNurbsSurfaces = 1u << 1,
        kDisplayMeshes = 1u << 2,
        kDisplayPlanes = 1u << 3,
        kDisplayLights = 1u << 4,
        kDisplayCameras = 1u << 5,
        kDisplayJoints = 1u << 6,
        kDisplayIkHandles = 1u << 7,
        kDisplayDeformers = 1u << 8,
        kDisplayDynamics = 1u << 9,
        kDisplayLocators = 1u << 11,
        kDisplayPivots = 1u << 14,
        kDisplayGrid = 1u << 16,
        kDisplayCVs = 1u << 17,
        kDisplayManipulators = 1u << 28,
        kExcludeMotionTrails = 1u << 30,
        kExcludePluginShapes = 1u << 31
    };

    M3dView();
    M3dView(const M3dView& other);
    M3dView& operator=(const M3dView& other);
    virtual ~M3dView();

    static M3dView active3dView(MStatus* ReturnStatus = NULL);
    static unsigned int numberOf3dViews();
    static MStatus get3dView(const unsigned int index, M3dView& view);
    static MStatus getM3dViewFromModelPanel(const MString& modelPaneName, M3dView& view);
    static MStatus getM3dViewFromModelEditor(const MString& modelPaneName, M3dView& view);
    static DisplayStatus displayStatus(const MDagPath& path, MStatus* ReturnStatus = NULL);
    static MStatus scheduleRefreshAllViews();

    int portWidth(MStatus* ReturnStatus = NULL);
    int portHeight(MStatus* ReturnStatus = NULL);

    MStatus beginGL();
    MStatus endGL();

    void beginSelect(GLuint* buffer = NULL, GLsizei size = 0);
    GLint endSelect();
    bool selectMode() const;
    void loadName(GLuint name);
    void pushName(GLuint name);
    void popName();
    void initNames();

    MStatus setDrawColor(unsigned int index, ColorTable table = kActiveColors);
    MStatus setDrawColor(const MColor& color);
    MStatus setDrawColorAndAlpha(const MColor& color);
    MColor colorAtIndex(
        unsigned int index, ColorTable table = kActiveColors, MStatus* ReturnStatus = NULL);
    unsigned int numActiveColors(MStatus* ReturnStatus = NULL);
    unsigned int numDormantColors(MStatus* ReturnStatus = NULL);

    MStatus drawText(const MString& text, const MPoint position, TextPosition textPosition = kLeft);

    MStatus refresh(bool all = false, bool force = false);
    MStatus refresh(bool all, bool force, bool offscreen);
    MStatus scheduleRefresh();
    MStatus readColorBuffer(MImage& image, bool readRGBA = false);

    DisplayStyle displayStyle(MStatus* ReturnStatus = NULL) const;
    bool isVisible(MStatus* ReturnStatus = NULL);
    MStatus getCamera(MDagPath& camera);
    MStatus viewToWorld(short x_pos, short y_pos, MPoint& worldPt, MVector& worldVector) const;
    MStatus viewToWorld(short x_pos, short y_pos, MPoint& nearClipPt, MPoint& farClipPt) const;
    bool worldToView(
        const MPoint& worldPt, short& x_pos, short& y_pos, MStatus* ReturnStatus = NULL) const;
    MStatus projectionMatrix(MMatrix& projectionMatrix) const;
    MStatus modelViewMatrix(MMatrix& modelViewMatrix) const;
    /// There is no widget toolkit in this host: always null.
    QWidget* widget(MStatus* ReturnStatus = NULL) const;

private:
    // The panel's index among the model panels (-1: none). Internals resolve it.
    int m_panel = -1;
    friend struct M3dViewAccess;
};
