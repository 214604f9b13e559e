// What the host tells a surface shape's UI about the object it is asked to draw.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDrawRequest.h>
#include <maya/MMatrix.h>
#include <maya/MTypes.h>

class MPxSurfaceShapeUI;
class MSelectionMask;
struct MDrawInfoAccess;

/// The view, path, display status and style of one object in one refresh or pick.
class OPENMAYA_EXPORT MDrawInfo {
public:
    MDrawInfo();
    MDrawInfo(const MDrawInfo& in);
    virtual ~MDrawInfo();

    /// A request filled with this info's view, path, status, style and matrix, coloured as the
    /// host colours an object of that status.
    MDrawRequest getPrototype(const MPxSurfaceShapeUI& drawHandler) const;
    M3dView view() const;
    const MDagPath multiPath() const;
    void setMultiPath(const MDagPath& path);
    const MMatrix projectionMatrix() const;
    const MMatrix inclusiveMatrix() const;
    M3dView::DisplayStyle displayStyle() const;
    M3dView::DisplayStatus displayStatus() const;
    bool objectDisplayStatus(M3dView::DisplayObjects displayObj) const;
    bool inSelect() const;
    bool inUserInteraction() const;
    bool completelyInside() const;
    bool canDrawComponent(bool isDisplayOn, const MSelectionMask& compMask) const;

protected:
    friend struct MDrawInfoAccess;
    M3dView m_view;
    MDagPath m_path;
    M3dView::DisplayStatus m_status = M3dView::kDormant;
    M3dView::DisplayStyle m_style = M3dView::kWireFrame;
    bool m_inSelect = false;
};
