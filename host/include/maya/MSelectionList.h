// An ordered list of selected scene items.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <memory>

class MDagPath;
class MPlug;
class MStringArray;
class MUuid;

namespace vnhost {
struct SelectionListData;
}

/// A list of dependency nodes, DAG paths (optionally with a component) and plugs, in the order
/// they were added. An item appears at most once: adding one already in the list leaves the
/// list as it is (merging a component into an item of the same path adds to its component).
///
/// add(name) takes a node name, a DAG path ("|grp|ball" or a unique tail such as "grp|ball"), a
/// plug ("ball.tx", "node.attr[3].child") or a pattern with `*` wildcards matched against node
/// names (nodes in creation order); a name that matches nothing fails with kInvalidParameter.
/// Items of nodes that were deleted since they were added are skipped by every reader.
class OPENMAYA_EXPORT MSelectionList {
public:
    enum MergeStrategy { kMergeNormal = 0, kXORWithList = 1, kRemoveFromList = 2 };

    MSelectionList();
    MSelectionList(const MSelectionList& src);
    virtual ~MSelectionList();
    MSelectionList& operator=(const MSelectionList& other);

    MStatus clear();
    bool isEmpty(MStatus* ReturnStatus = nullptr) const;
    unsigned int length(MStatus* ReturnStatus = nullptr) const;

    /// The node of any item (a plug's node, a path's end node).
    MStatus getDependNode(unsigned int index, MObject& depNode) const;
    /// The path of a DAG item and its component (null when it has none); fails for an item
    /// that is not in the DAG.
    MStatus getDagPath(
        unsigned int index, MDagPath& dagPath, MObject& component = MObject::kNullObj) const;
    /// The plug of a plug item; fails with kFailure for any other item.
    MStatus getPlug(unsigned int index, MPlug& plug) const;

    MStatus add(const MObject& object, const bool mergeWithExisting = false);
    MStatus add(const MDagPath& object, const MObject& component = MObject::kNullObj,
        const bool mergeWithExisting = false);
    MStatus add(const MString& matchString, const bool searchChildNamespacesToo = false);
    MStatus add(const MPlug& plug, const bool mergeWithExisting = false);
    /// Nodes carry no identifiers in this host: always kNotImplemented.
    MStatus add(const MUuid& uuid, bool mergeWithExisting = false);

    MStatus remove(unsigned int index);
    MStatus replace(unsigned int index, const MObject& item);
    MStatus replace(
        unsigned int index, const MDagPath& item, const MObject& component = MObject::kNullObj);
    bool hasItem(const MObject& item, MStatus* ReturnStatus = nullptr) const;
    bool hasItem(const MDagPath& item, const MObject& component = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr) const;
    bool hasItemPartly(
        const MDagPath& item, const MObject& component, MStatus* ReturnStatus = nullptr) const;
    /// Removes the item when it is in the list, adds it at the end otherwise.
    MStatus toggle(const MDagPath& item, const MObject& component = MObject::kNullObj);
    /// kMergeNormal adds the items not yet in the list, kXORWithList toggles each,
    /// kRemoveFromList removes each.
    MStatus merge(const MSelectionList& other, const MergeStrategy strategy = kMergeNormal);
    MStatus merge(const MDagPath& object, const MObject& component = MObject::kNullObj,
        const MergeStrategy strategy = kMergeNormal);
    /// Keeps only the items also in `other`.
    MStatus intersect(const MSelectionList& other, bool expandToLeaves = false);

    /// One name per item: node names, the shortest unique path of a DAG item, "node.attr" for
    /// plugs.
    MStatus getSelectionStrings(MStringArray& array) const;
    MStatus getSelectionStrings(unsigned int index, MStringArray& array) const;

    /// Host side: the items.
    vnhost::SelectionListData& data() { return *m_data; }
    const vnhost::SelectionListData& data() const { return *m_data; }

private:
    std::unique_ptr<vnhost::SelectionListData> m_data;
};
