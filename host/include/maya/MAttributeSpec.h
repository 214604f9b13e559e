// One name of a selection string's attribute part ("vtx[0:5]") with its indices.
#pragma once

#include <maya/MAttributeIndex.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <vector>

/// An attribute or component name with one index (or range) per bracket pair.
class OPENMAYA_EXPORT MAttributeSpec {
public:
    MAttributeSpec();
    MAttributeSpec(const char* name);
    MAttributeSpec(const MString& name);
    MAttributeSpec(const MAttributeSpec& other);
    ~MAttributeSpec();
    MAttributeSpec& operator=(const MAttributeSpec& other);

    const MString name() const;
    int dimensions() const;
    void setName(const MString& name);
    void setDimensions(int dimension);
    MAttributeIndex operator[](int index) const;
    MAttributeIndex& operator[](int index);
    bool operator==(const MAttributeSpec& other) const;

private:
    MString m_name;
    std::vector<MAttributeIndex> m_indices;
};
