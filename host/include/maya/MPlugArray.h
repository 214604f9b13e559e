// Array of MPlug.
#pragma once

#include <maya/MPlug.h>
#include <maya/detail/MArrayBase.h>

// Passes construction on to vnhost::ArrayBase; a sized array needs its fill plug given explicitly,
// with no default.
class OPENMAYA_EXPORT MPlugArray : public vnhost::ArrayBase<MPlug> {
public:
    MPlugArray() = default;
    MPlugArray(unsigned int count, const MPlug& initial) : ArrayBase(count, initial) { }
    MPlugArray(const MPlug* src, unsigned int count) : ArrayBase(src, count) { }
};
