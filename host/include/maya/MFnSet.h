// Function set for object sets.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

class MSelectionList;

/// Works on an objectSet node: its members are dependency nodes, DAG paths with optional
/// components (a shape's points) and plugs. A DAG path is held once; adding a component of a
/// path that is a member merges the elements in, removing one takes the elements out.
/// Members of deleted nodes are no longer members.
class OPENMAYA_EXPORT MFnSet : public MFnDependencyNode {
public:
    /// What a set accepts, fixed when it is created.
    enum Restriction {
        kNone = 0,
        kVerticesOnly = 1,
        kEdgesOnly = 2,
        kFacetsOnly = 3,
        kEditPointsOnly = 4,
        kRenderableOnly = 5
    };

    MFnSet();
    MFnSet(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnSet(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnSet() override;

    MFn::Type type() const override;

    /// Makes a new objectSet ("set1", ...) holding `members` and attaches to it. Fails, making
    /// nothing, when a member is one the restriction refuses.
    MObject create(const MSelectionList& members, Restriction restriction = kNone,
        MStatus* ReturnStatus = nullptr);
    /// Appends the members to `members`: one item per member with its component, in the order
    /// they were added. `flatten` also gives the members of sets that are members, in place of
    /// those sets (each once).
    MStatus getMembers(MSelectionList& members, bool flatten) const;
    MStatus addMember(const MObject& obj);
    MStatus addMember(const MDagPath& obj, const MObject& component = MObject::kNullObj);
    MStatus addMember(const MPlug& plug);
    /// Adds every item of the list; stops at the first that cannot be a member, with the
    /// members added so far left out again.
    MStatus addMembers(const MSelectionList& list);
    MStatus removeMember(const MObject& obj);
    MStatus removeMember(const MDagPath& obj, const MObject& component);
    MStatus removeMembers(const MSelectionList& list);
    bool isMember(const MObject& object, MStatus* ReturnStatus = nullptr) const;
    /// With a component: whether the set holds every element of it for that path.
    bool isMember(const MDagPath& object, const MObject& component = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr) const;
    MStatus clear();
    Restriction restriction(MStatus* ReturnStatus = nullptr) const;
};
