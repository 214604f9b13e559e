// What the host keeps for a manipulator container: its child manipulators, their values and
// the conversions the container registered.
#pragma once

#include "base/object.h"

#include <maya/MEulerRotation.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MPxManipContainer;

namespace vnhost::manip {

class ContainerData;

/// One child manipulator. Its MObject (and the last node of the path add*Manip returns) refers
/// to it; the manipulator function sets work on it.
class ManipChild : public Object {
public:
    enum class Kind { FreePointTriad, Rotate, Direction };

    ManipChild(Kind kind, std::string typeName, std::string name, unsigned int firstValue)
        : kind(kind), typeName(std::move(typeName)), name(std::move(name)), firstValue(firstValue)
    {
    }
    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;
    bool isAlive() const override { return alive; }

    /// The value indices: triad point = first; rotation = first, centre = first + 1; direction
    /// start = first, end = first + 1, direction = first + 2.
    unsigned int valueCount() const;
    /// The end point of a direction manipulator (start + direction, normalised when asked).
    MPoint endPoint() const;

    const Kind kind;
    const std::string typeName;
    const std::string name;
    const unsigned int firstValue;
    bool alive = true;
    bool visible = true;
    float scale = 1.0f;

    // Free point triad.
    MPoint point;
    MVector axesRotation; ///< Euler angles (radians, XYZ) of the axes
    // Rotate manipulator.
    MEulerRotation rotation;
    MPoint center;
    int rotateMode = 0;
    // Direction manipulator.
    MPoint start;
    MVector direction{0.0, 0.0, 1.0};
    bool normalize = true;
    bool drawStart = true;
};

/// Which value of which child a container-wide value index names.
struct ValueSlot {
    ManipChild* child = nullptr;
    unsigned int which = 0; ///< 0, 1, 2 within the child
};

class ContainerData {
public:
    explicit ContainerData(MPxManipContainer& owner) : owner(owner) { }
    ~ContainerData();

    MPxManipContainer& owner;
    std::vector<std::shared_ptr<ManipChild>> children;
    std::vector<ValueSlot> values;
    std::vector<unsigned int> plugToManip; ///< manipulator value indices, in the order added
    std::vector<MPlug> manipToPlug; ///< by plug index
    MObject connectedNode;
    bool finished = false;
    bool connected = false;
    /// Called when a drag of the container is cancelled, after the plugs it wrote are put back:
    /// a container that edits the scene another way (the move tool's) puts that back too.
    std::function<void()> dragCancelled;

    /// Adds a child; returns it.
    ManipChild& addChild(
        ManipChild::Kind kind, const std::string& typeName, const std::string& name);
    const ValueSlot* slot(unsigned int index) const;
    /// A value as three doubles (a rotation in radians); false for an unknown index.
    bool getValue(unsigned int index, double out[3]) const;
    /// Sets a value from three doubles; false for an unknown index.
    bool setValue(unsigned int index, const double in[3]);
    /// Runs every plug-to-manip conversion in order and sets the values.
    void updateFromPlugs();
    /// Whether the container is tied to a node that still exists.
    bool live() const;
};

/// The container an MObject of a manipulator container node refers to, or null.
MPxManipContainer* containerOf(const MObject& object);

} // namespace vnhost::manip
