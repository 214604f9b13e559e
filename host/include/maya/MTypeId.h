// Node type identifier.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// A node type's 32-bit id, stored in scene files with every node of that type.
class OPENMAYA_EXPORT MTypeId {
public:
    MTypeId() = default;
    MTypeId(unsigned int id) : m_id(id) { }
    /// The id built from a 24-bit prefix and an 8-bit id.
    MTypeId(unsigned int prefix, unsigned int id) : m_id((prefix << 8) | (id & 0xFFu)) { }
    MTypeId(const MTypeId& other) = default;
    MTypeId& operator=(const MTypeId& other) = default;

    unsigned int id(MStatus* ReturnStatus = nullptr) const
    {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kSuccess;
        return m_id;
    }
    bool operator==(const MTypeId& other) const { return m_id == other.m_id; }
    bool operator!=(const MTypeId& other) const { return m_id != other.m_id; }

private:
    unsigned int m_id = 0;
};
