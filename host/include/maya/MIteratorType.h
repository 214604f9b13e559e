// What an iterator walks: a filter of one or several function-set types and the kind of root.
#pragma once

#include <maya/MFn.h>
#include <maya/MIntArray.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// Describes the items an iterator takes (MItDependencyNodes, MItDag, MItDependencyGraph): a
/// single function-set type, or a list of them (an item matches when it has any), and what the
/// walk starts from (a node, a DAG path or a plug). A type of MFn::kInvalid takes every item.
/// Setting a list enables it; setting a single type afterwards disables the list again.
class OPENMAYA_EXPORT MIteratorType {
public:
    enum objFilterType { kMObject = 0, kMDagPathObject = 1, kMPlugObject = 2 };

    MIteratorType();
    MIteratorType(const MIteratorType& iterType);
    ~MIteratorType();
    MIteratorType& operator=(const MIteratorType& iterType);

    void setFilterType(MFn::Type type);
    void setFilterList(MIntArray& listOfFilters);
    void setObjectType(objFilterType objType);
    MFn::Type getFilterType();
    MStatus getFilterList(MIntArray& listOfFilters);
    objFilterType getObjectType();
    bool filterListEnabled();

private:
    MFn::Type m_type = MFn::kInvalid;
    MIntArray m_list;
    bool m_listEnabled = false;
    objFilterType m_objectType = kMObject;
};
