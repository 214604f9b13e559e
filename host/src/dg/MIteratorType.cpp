// MIteratorType: the filter and root kind handed to the scene iterators.
#include "dg/iteratorFilter.h"

#include <maya/MIteratorType.h>

// Holds what an iterator should filter by, a single type or a list, and which kind of object it
// walks. The vnhost functions turn it into a plain vector of types, where an empty vector means no
// filtering, and test objects against that vector.
MIteratorType::MIteratorType() = default;
MIteratorType::MIteratorType(const MIteratorType& iterType) = default;
MIteratorType::~MIteratorType() = default;
MIteratorType& MIteratorType::operator=(const MIteratorType& iterType) = default;

void MIteratorType::setFilterType(MFn::Type type)
{
    m_type = type;
    // The list keeps its contents but is no longer used; whichever setter ran last decides.
    m_listEnabled = false;
}

void MIteratorType::setFilterList(MIntArray& listOfFilters)
{
    m_list = listOfFilters;
    m_listEnabled = true;
}

void MIteratorType::setObjectType(objFilterType objType)
{
    m_objectType = objType;
}

MFn::Type MIteratorType::getFilterType()
{
    return m_type;
}

MStatus MIteratorType::getFilterList(MIntArray& listOfFilters)
{
    // The list is copied out even when it is switched off, and then the status is failure.
    listOfFilters = m_list;
    return m_listEnabled ? MStatus::kSuccess : MStatus::kFailure;
}

MIteratorType::objFilterType MIteratorType::getObjectType()
{
    return m_objectType;
}

bool MIteratorType::filterListEnabled()
{
    return m_listEnabled;
}

namespace vnhost {

std::vector<MFn::Type> filterTypes(MFn::Type type)
{
    if (type == MFn::kInvalid)
        return {};
    return {type};
}

std::vector<MFn::Type> filterTypes(MIteratorType& info)
{
    if (!info.filterListEnabled())
        return filterTypes(info.getFilterType());
    MIntArray list;
    info.getFilterList(list);
    // An enabled list with no entries also ends as an empty vector and so takes everything.
    std::vector<MFn::Type> types;
    for (unsigned int i = 0; i < list.length(); ++i) {
        if (list[i] == MFn::kInvalid)
            return {}; // kInvalid in the list takes everything
        types.push_back(static_cast<MFn::Type>(list[i]));
    }
    return types;
}

// One matching type is enough, and hasFn is the test, so a base function set type also takes the
// types derived from it.
bool matchesFilter(const MObject& object, const std::vector<MFn::Type>& types)
{
    if (types.empty())
        return true;
    for (MFn::Type type : types)
        if (object.hasFn(type))
            return true;
    return false;
}

} // namespace vnhost
