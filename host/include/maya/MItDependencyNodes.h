// Iterator over every node of the scene.
#pragma once

#include <maya/MFn.h>
#include <maya/MIteratorType.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

/// Walks the scene's nodes in creation order, those of a function-set type only when a filter
/// is given (MObject::hasFn; an MIteratorType may give several, any of which takes a node). The
/// nodes are taken at construction or reset; a node deleted meanwhile is skipped when the iterator
/// reaches it.
class OPENMAYA_EXPORT MItDependencyNodes {
public:
    MItDependencyNodes(MFn::Type filter = MFn::kInvalid, MStatus* ReturnStatus = nullptr);
    MItDependencyNodes(MIteratorType& infoObject, MStatus* ReturnStatus = nullptr);
    virtual ~MItDependencyNodes();

    MStatus reset(MFn::Type filter = MFn::kInvalid);
    MStatus reset(MIteratorType& infoObject);
    MObject thisNode(MStatus* ReturnStatus = nullptr) const;
    /// Obsolete name of thisNode().
    MObject item(MStatus* ReturnStatus = nullptr) const;
    MStatus next();
    bool isDone(MStatus* ReturnStatus = nullptr) const;
    static const char* className();

private:
    void skipDead();
    void take(const std::vector<MFn::Type>& filter);

    std::vector<MObject> m_nodes;
    size_t m_position = 0;
};
