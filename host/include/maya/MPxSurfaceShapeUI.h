// Base of the drawing and picking classes of user-defined surface shapes.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDrawData.h>
#include <maya/MDrawInfo.h>
#include <maya/MDrawRequest.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MPointArray.h>
#include <maya/MSelectInfo.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MDagPath;
class MPxSurfaceShape;
struct MPxSurfaceShapeAccess;

/// One UI object per shape node, made by the host with the creator given to registerShape.
/// Each refresh asks getDrawRequests for the shape's requests (with the object's display
/// status) and passes each one to draw(); the UI's draw brackets its GL calls in beginGL and
/// endGL. A pick calls select() with the view in select mode and the shape's world matrix
/// loaded.
class OPENMAYA_EXPORT MPxSurfaceShapeUI {
public:
    enum UVSelectionType {
        kSelectMeshUVs = 0,
        kSelectMeshVerts = 1,
        kSelectMeshFaces = 2,
        kSelectMeshEdges = 3
    };

    MPxSurfaceShapeUI();
    virtual ~MPxSurfaceShapeUI();

    /// The default queues nothing.
    virtual void getDrawRequests(
        const MDrawInfo& info, bool objectAndActiveOnly, MDrawRequestQueue& requests);
    virtual void draw(const MDrawRequest& request, M3dView& view) const;
    /// Puts the geometry pointer into `data`.
    void getDrawData(const void* geom, MDrawData& data);
    /// The default picks nothing.
    virtual bool select(MSelectInfo& selectInfo, MSelectionList& selectionList,
        MPointArray& worldSpaceSelectPts) const;
    virtual bool snap(MSelectInfo& snapInfo) const;
    MPxSurfaceShape* surfaceShape() const;
    /// The UI of the shape at the end of `path`, made when it did not exist yet; null (with
    /// kInvalidParameter) when the path's node is not a plug-in surface shape with a UI.
    static MPxSurfaceShapeUI* surfaceShapeUI(const MDagPath& path, MStatus* ReturnStatus = NULL);

private:
    friend struct MPxSurfaceShapeAccess;
    MPxSurfaceShape* m_shape = nullptr;
};
