// Iterator over the items of a selection list.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MDagPath;
class MPlug;
class MStringArray;

/// Walks a copy of a selection list, taken at construction, visiting only the items whose node
/// has the filter's function set (kInvalid visits all).
class OPENMAYA_EXPORT MItSelectionList {
public:
    enum selItemType {
        kUnknownItem = -1,
        kDagSelectionItem = 0,
        kAnimSelectionItem = 1,
        kDNselectionItem = 2,
        kPlugSelectionItem = 3
    };

    MItSelectionList(const MSelectionList& list, MFn::Type filter = MFn::kInvalid,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItSelectionList();

    bool isDone(MStatus* ReturnStatus = nullptr);
    MStatus next();
    MStatus reset();
    MStatus getDependNode(MObject& depNode);
    MStatus getDagPath(MDagPath& dagPath, MObject& component);
    MStatus getDagPath(MDagPath& dagPath);
    MStatus getPlug(MPlug& plug);
    MStatus getStrings(MStringArray& array);
    selItemType itemType(MStatus* ReturnStatus = nullptr);
    /// Sets the filter and goes back to the first matching item.
    MStatus setFilter(MFn::Type filter);
    bool hasComponents(MStatus* ReturnStatus = nullptr) const;

private:
    void skipFiltered();

    MSelectionList m_list;
    MFn::Type m_filter;
    unsigned int m_index = 0;
};
