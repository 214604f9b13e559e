// Array of MDagPath.
#pragma once

#include <maya/MDagPath.h>
#include <maya/detail/MArrayBase.h>

// Adds only constructors to the shared array base, forwarding either a count and fill path or a
// pointer and count.
class OPENMAYA_EXPORT MDagPathArray : public vnhost::ArrayBase<MDagPath> {
public:
    MDagPathArray() = default;
    MDagPathArray(unsigned int count, const MDagPath& initial) : ArrayBase(count, initial) { }
    MDagPathArray(const MDagPath* src, unsigned int count) : ArrayBase(src, count) { }
};
