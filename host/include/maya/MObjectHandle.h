// A handle that tells whether the object it holds is still valid.
#pragma once

#include <maya/MObject.h>
#include <maya/MTypes.h>

/// Holds an MObject and answers whether it is still valid (a node: in the scene; a node deleted
/// but kept by the undo queue is alive, not valid) and alive (still in memory; a handle keeps
/// what it holds in memory). hashCode() is 0 for a null object and the same for every handle of
/// one object.
class OPENMAYA_EXPORT MObjectHandle {
public:
    MObjectHandle();
    MObjectHandle(const MObject& object);
    MObjectHandle(const MObjectHandle& handle);
    ~MObjectHandle();

    /// The object, or a null one once it is no longer valid.
    MObject object() const;
    const MObject& objectRef() const;
    unsigned int hashCode() const;
    bool isValid() const;
    bool isAlive() const;

    bool operator==(const MObject& object) const;
    bool operator==(const MObjectHandle& object) const;
    bool operator!=(const MObject& object) const;
    bool operator!=(const MObjectHandle& object) const;
    MObjectHandle& operator=(const MObject& object);
    MObjectHandle& operator=(const MObjectHandle& other);

    static unsigned int objectHashCode(const MObject& object);

private:
    MObject m_object;
};
