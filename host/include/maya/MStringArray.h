// Array of MString.
#pragma once

#include <maya/MString.h>
#include <maya/detail/MArrayBase.h>

// Builds a string list on the shared array base, passing fill and copy construction straight to it
// and adding a constructor for C string tables.
class OPENMAYA_EXPORT MStringArray : public vnhost::ArrayBase<MString> {
public:
    MStringArray() = default;
    MStringArray(unsigned int count, const MString& initial) : ArrayBase(count, initial) { }
    MStringArray(const MString* src, unsigned int count) : ArrayBase(src, count) { }
    MStringArray(const char* src[], unsigned int count);
};

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MStringArray& array);
