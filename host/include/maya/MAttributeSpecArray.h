// The attribute part of a selection string, one spec per dotted name.
#pragma once

#include <maya/MAttributeSpec.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <vector>

// Keeps an ordered, growable list of specs by value; a const array hands out copies, a non-const
// one references for editing in place.
class OPENMAYA_EXPORT MAttributeSpecArray {
public:
    MAttributeSpecArray();
    MAttributeSpecArray(const MAttributeSpecArray& other);
    ~MAttributeSpecArray();
    MAttributeSpecArray& operator=(const MAttributeSpecArray& other);

    const MAttributeSpec operator[](unsigned int index) const;
    // Don't hold the reference across append, setLength or clear, which can reallocate or drop the
    // vector's elements.
    MAttributeSpec& operator[](unsigned int index);
    MStatus append(const MAttributeSpec& element);
    MStatus setLength(unsigned int length);
    unsigned int length() const;
    MStatus clear();

private:
    std::vector<MAttributeSpec> m_specs;
};
