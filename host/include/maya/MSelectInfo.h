// What the host tells a surface shape's UI about a pick, and where the UI puts what it picked.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MDrawInfo.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

/// A pick of one object: the view (its select mode narrowed to the pick region), the object's
/// path, whether the pick is a single (click) or a marquee selection, and the alignment matrix
/// that maps a world point into the pick's space (z grows towards the viewer).
class OPENMAYA_EXPORT MSelectInfo : public MDrawInfo {
public:
    MSelectInfo();
    MSelectInfo(const MSelectInfo& in);
    ~MSelectInfo() override;

    M3dView view();
    bool singleSelection() const;
    bool selectClosest() const;
    bool selectable(MSelectionMask& mask) const;
    bool selectableComponent(bool displayed, MSelectionMask& mask) const;
    void selectRect(
        unsigned int& x, unsigned int& y, unsigned int& width, unsigned int& height) const;
    bool isRay() const;
    MMatrix getAlignmentMatrix() const;
    void getLocalRay(MPoint& pnt, MVector& vec) const;
    bool selectForHilite(const MSelectionMask& mask) const;
    bool selectOnHilitedOnly() const;
    int highestPriority() const;
    void setHighestPriority(int priority);
    /// Adds `item` (a path, with a component when isComponent) to `list` and `point` to
    /// `points`; the host keeps what was added with the mask it came with.
    void addSelection(const MSelectionList& item, const MPoint& point, MSelectionList& list,
        MPointArray& points, const MSelectionMask& mask, bool isComponent);
    bool setSnapPoint(const MPoint& point);
    MDagPath selectPath() const;

private:
    friend struct MDrawInfoAccess;
    bool m_single = true;
    unsigned int m_rect[4] = {0, 0, 1, 1};
    MMatrix m_alignment;
    int m_highestPriority = 0;
    /// Each addSelection: whether it was a component pick.
    std::vector<bool> m_componentFlags;
};
