// The function-set filter the scene iterators share.
#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>

#include <vector>

class MIteratorType;

namespace vnhost {

/// The types an iterator's filter takes: an item matches when it has any of them; an empty
/// list takes every item. A single kInvalid type, or kInvalid in a list, means no filter.
std::vector<MFn::Type> filterTypes(MFn::Type type);
/// The list of `info` when it has one enabled, else its single type.
std::vector<MFn::Type> filterTypes(MIteratorType& info);
bool matchesFilter(const MObject& object, const std::vector<MFn::Type>& types);

} // namespace vnhost
