// Drawing and picking of the motion trail shape.
#pragma once

#include <maya/MDrawInfo.h>
#include <maya/MDrawRequest.h>
#include <maya/MDrawRequestQueue.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MPxSurfaceShapeUI.h>
#include <maya/MSelectInfo.h>
#include <maya/MSelectionList.h>

/// The UI of AnimCurveThreeDShape. A refresh gets one main request (the trail, its triads and,
/// with tangentsAlways, every key's handles) and, when the shape has active components, a
/// component request that shows them in the active colours. A pick of a hilited trail tries
/// its key points and handles first (the nearest wins in a click), then the whole trail.
class AnimCurveThreeDShapeUI : public MPxSurfaceShapeUI {
public:
    /// Token bits of the requests.
    static constexpr int kComponentRequest = 0x0001;
    static constexpr int kAxisStyleBits = 0x000E;
    static constexpr int kTangentsAlways = 0x0800;
    static constexpr int kDrawNumbers = 0x8000;
    static constexpr int kDispatchMask = 0x7771;

    AnimCurveThreeDShapeUI();
    ~AnimCurveThreeDShapeUI() override;
    static void* creator();

    void getDrawRequests(
        const MDrawInfo& info, bool objectAndActiveOnly, MDrawRequestQueue& requests) override;
    void draw(const MDrawRequest& request, M3dView& view) const override;
    bool select(MSelectInfo& selectInfo, MSelectionList& selectionList,
        MPointArray& worldSpaceSelectPts) const override;

    void setRequestColor(MDrawRequest& request, const MDrawInfo& info);
    void drawVertices(const MDrawRequest& request, M3dView& view) const;
    bool selectVertices(MSelectInfo& selectInfo, MSelectionList& selectionList,
        MPointArray& worldSpaceSelectPts, bool allKeys) const;
};

/// Records one component hit: every hit in a marquee selection, the one nearest the viewer
/// (largest z after the alignment matrix; the first on a tie) in a single selection.
void selectPoint(bool singleSelection, const MPoint& point, int index, const MMatrix& alignment,
    double& previousZ, int& closestIndex, MPoint& closestPoint, MObject& component);
