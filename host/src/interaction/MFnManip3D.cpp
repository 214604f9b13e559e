// MFnManip3D and the function sets of the free point triad, rotate and direction manipulators.
#include "base/output.h"
#include "interaction/manipContainer.h"

#include <maya/MFnDirectionManip.h>
#include <maya/MFnFreePointTriadManip.h>
#include <maya/MFnManip3D.h>
#include <maya/MFnRotateManip.h>

using vnhost::manip::ManipChild;

namespace {

// Gives plug-ins handles on the manipulators held by a container. A function set attaches to an
// object only if it is a ManipChild of the wanted type, and most later calls go through child(),
// which checks again that the record is there and its container still exists. Setters write
// straight into the ManipChild fields that the container reads as numbered values, and the index
// methods turn a child's own value numbers into the container's. Manipulators come into being only
// through a container here, so the create and plug-connecting methods report kNotImplemented. The
// three sizes below are shared by the whole process.
float s_globalSize = 1.0f;
float s_handleSize = 1.0f;
float s_lineSize = 1.0f;

void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

// A child's path is built as container first, child last (childPath in MPxManipContainer.cpp), so
// the last node is the manipulator itself. An empty path gives a null MObject, which attach then
// refuses.
MObject lastNode(const MDagPath& path)
{
    return path.nodes().empty() ? MObject() : path.nodes().back();
}

} // namespace

MFnManip3D::MFnManip3D() = default;
// A failed attach does not stop construction: the function set is simply left empty, and later
// calls that go through child() give kInvalidParameter. Callers that pass no status pointer find
// out only then.
MFnManip3D::MFnManip3D(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kManipulator3D));
}
MFnManip3D::MFnManip3D(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kManipulator3D));
}
MFnManip3D::MFnManip3D(const MDagPath& object, MStatus* ret)
{
    setStatus(ret, attach(lastNode(object), MFn::kManipulator3D));
}
MFnManip3D::~MFnManip3D() = default;

MFn::Type MFnManip3D::type() const
{
    return MFn::kManipulator3D;
}

MStatus MFnManip3D::attach(const MObject& object, MFn::Type wanted)
{
    // Cleared before the checks, so a failed attach leaves the function set empty instead of still
    // pointing at the object it had before.
    m_manip = MObject();
    // hasFn accepts the child's own type and the general manipulator types. A rotate child
    // therefore attaches to MFnManip3D and MFnRotateManip, but is refused by MFnDirectionManip.
    // The alive flag is not looked at here; child() tests it at each use.
    if (object.isNull() || !object.hasFn(wanted) || !dynamic_cast<ManipChild*>(object.get()))
        return MStatus::kInvalidParameter;
    m_manip = object;
    return MStatus::kSuccess;
}

// The one way from a function set to its record. The result must be tested for null before use;
// `status` may itself be null, and when given it is written on both paths, which is why the
// setters can return it directly.
ManipChild* MFnManip3D::child(MStatus* status) const
{
    auto* manip = dynamic_cast<ManipChild*>(m_manip.get());
    // An MObject may still refer to a child whose container is gone. ~ContainerData clears
    // `alive`, and this test turns such a handle into kInvalidParameter.
    if (!manip || !manip->alive) {
        setStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    setStatus(status, MStatus::kSuccess);
    return manip;
}

// False means either hidden or not attached; only the status tells the two apart.
bool MFnManip3D::isVisible(MStatus* ReturnStatus) const
{
    ManipChild* manip = child(ReturnStatus);
    return manip && manip->visible;
}

MStatus MFnManip3D::setVisible(bool isVisible)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->visible = isVisible;
    return status;
}

// Returns 0 when no live child is attached, so a caller that multiplies by the scale should look
// at the status first.
float MFnManip3D::manipScale(MStatus* ReturnStatus) const
{
    ManipChild* manip = child(ReturnStatus);
    return manip ? manip->scale : 0.0f;
}

MStatus MFnManip3D::setManipScale(float size)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->scale = size;
    return status;
}

// The global, handle and line sizes are plain statics, stored as given without a range check.
// Changing one does not touch the `scale` of an existing child.
float MFnManip3D::globalSize()
{
    return s_globalSize;
}
void MFnManip3D::setGlobalSize(float size)
{
    s_globalSize = size;
}
float MFnManip3D::handleSize()
{
    return s_handleSize;
}
void MFnManip3D::setHandleSize(float size)
{
    s_handleSize = size;
}
float MFnManip3D::lineSize()
{
    return s_lineSize;
}
void MFnManip3D::setLineSize(float size)
{
    s_lineSize = size;
}

// Hides the child but leaves it in its container. Value numbers are positions in the container's
// slot list and the slots point at the child, so taking it out would shift the numbers of later
// children and break conversions already registered. The caller's MObject is not cleared.
MStatus MFnManip3D::deleteManipulator(MObject& manip)
{
    auto* child = dynamic_cast<ManipChild*>(manip.get());
    if (!child)
        return MStatus::kInvalidParameter;
    child->visible = false;
    return MStatus::kSuccess;
}

// --- free point triad -------------------------------------------------------------------------

namespace {

// Shared by the create overloads of all three function sets: shows an error naming the call, sets
// kNotImplemented and returns a null object, which leaves the function set's own attachment as it
// was.
MObject notBuilt(const char* what, MStatus* status)
{
    vnhost::output::error(std::string(what)
        + ": stand-alone manipulators are not built; add it to a manipulator container.");
    setStatus(status, MStatus::kNotImplemented);
    return MObject();
}

// Turns a child's own value number into the container's. With a triad (one value), a rotate (two)
// and a direction manipulator (three) added in that order, firstValue is 0, 1 and 3, so the
// rotation centre is 1 + 1 = 2. A null child gives 0, which is also a real index, so callers have
// to check the status.
unsigned int valueIndex(const ManipChild* manip, unsigned int which)
{
    return manip ? manip->firstValue + which : 0u;
}

} // namespace

MFnFreePointTriadManip::MFnFreePointTriadManip() = default;
MFnFreePointTriadManip::MFnFreePointTriadManip(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kFreePointTriadManip));
}
MFnFreePointTriadManip::MFnFreePointTriadManip(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kFreePointTriadManip));
}
MFnFreePointTriadManip::MFnFreePointTriadManip(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(lastNode(object), MFn::kFreePointTriadManip));
}
MFnFreePointTriadManip::~MFnFreePointTriadManip() = default;
MFn::Type MFnFreePointTriadManip::type() const
{
    return MFn::kFreePointTriadManip;
}
MObject MFnFreePointTriadManip::create(MStatus* ReturnStatus)
{
    return notBuilt("MFnFreePointTriadManip::create", ReturnStatus);
}
MObject MFnFreePointTriadManip::create(const MString&, const MString&, MStatus* ReturnStatus)
{
    return notBuilt("MFnFreePointTriadManip::create", ReturnStatus);
}
// Refused whether or not a child is attached. Plug values reach a child through the container's
// plugToManipConversion instead.
MStatus MFnFreePointTriadManip::connectToPointPlug(MPlug&)
{
    return MStatus::kNotImplemented;
}
// The flag is not kept: success says only that a live child is attached.
MStatus MFnFreePointTriadManip::setDrawAxes(bool)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
MStatus MFnFreePointTriadManip::setSnapMode(bool)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
MStatus MFnFreePointTriadManip::setKeyframeAll(bool)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
MStatus MFnFreePointTriadManip::setDrawArrowHead(bool)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
MStatus MFnFreePointTriadManip::setGlobalTriadPlane(ManipPlane)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
// Writes the field the container reads as the triad's single value, so the next conversion that
// reads it sees the new point. No conversion is run from here.
MStatus MFnFreePointTriadManip::setPoint(const MPoint& pointValue)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->point = pointValue;
    return status;
}
MStatus MFnFreePointTriadManip::setDirection(const MVector& direction)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->axesRotation = direction;
    return status;
}
bool MFnFreePointTriadManip::isDrawAxesOn(MStatus* ReturnStatus) const
{
    return child(ReturnStatus) != nullptr;
}
bool MFnFreePointTriadManip::isSnapModeOn(MStatus* ReturnStatus) const
{
    child(ReturnStatus);
    return false;
}
bool MFnFreePointTriadManip::isKeyframeAllOn(MStatus* ReturnStatus) const
{
    child(ReturnStatus);
    return false;
}
unsigned int MFnFreePointTriadManip::pointIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 0);
}

// --- rotate manipulator -----------------------------------------------------------------------

MFnRotateManip::MFnRotateManip() = default;
MFnRotateManip::MFnRotateManip(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kRotateManip));
}
MFnRotateManip::MFnRotateManip(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kRotateManip));
}
MFnRotateManip::MFnRotateManip(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(lastNode(object), MFn::kRotateManip));
}
MFnRotateManip::~MFnRotateManip() = default;
MFn::Type MFnRotateManip::type() const
{
    return MFn::kRotateManip;
}
MObject MFnRotateManip::create(MStatus* ReturnStatus)
{
    return notBuilt("MFnRotateManip::create", ReturnStatus);
}
MObject MFnRotateManip::create(const MString&, const MString&, MStatus* ReturnStatus)
{
    return notBuilt("MFnRotateManip::create", ReturnStatus);
}
MStatus MFnRotateManip::connectToRotationPlug(const MPlug&)
{
    return MStatus::kNotImplemented;
}
MStatus MFnRotateManip::connectToRotationCenterPlug(const MPlug&)
{
    return MStatus::kNotImplemented;
}
// Sets the same field as the rotate child's value 0. If a plug-to-manipulator conversion is
// registered for that value, the next update from the plugs overwrites it.
MStatus MFnRotateManip::setInitialRotation(const MEulerRotation& rotation)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->rotation = rotation;
    return status;
}
MStatus MFnRotateManip::displayWithNode(const MObject&)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
MStatus MFnRotateManip::setRotateMode(RotateMode mode)
{
    MStatus status;
    // The range test relies on kObjectSpace being the lowest and kGimbal the highest mode. It
    // comes before the child lookup, so a bad mode is refused without changing the stored one, and
    // rotateMode() can cast back what was stored here.
    if (mode < kObjectSpace || mode > kGimbal)
        return MStatus::kInvalidParameter;
    if (ManipChild* manip = child(&status))
        manip->rotateMode = mode;
    return status;
}
// Has no status to report through, so an unattached function set looks the same as one in object
// space.
MFnRotateManip::RotateMode MFnRotateManip::rotateMode() const
{
    ManipChild* manip = child();
    return manip ? static_cast<RotateMode>(manip->rotateMode) : kObjectSpace;
}
MStatus MFnRotateManip::setSnapMode(bool)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
bool MFnRotateManip::isSnapModeOn() const
{
    return false;
}
MStatus MFnRotateManip::setSnapIncrement(double)
{
    return child() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}
double MFnRotateManip::snapIncrement() const
{
    return 0.0;
}
unsigned int MFnRotateManip::rotationIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 0);
}
// The offsets 0 (rotation) and 1 (centre) must agree with the branches in ContainerData::getValue
// and setValue; changing one side alone would swap the two values.
unsigned int MFnRotateManip::rotationCenterIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 1);
}
MStatus MFnRotateManip::setRotationCenter(const MPoint& rotationCenter)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->center = rotationCenter;
    return status;
}

// --- direction manipulator --------------------------------------------------------------------

MFnDirectionManip::MFnDirectionManip() = default;
MFnDirectionManip::MFnDirectionManip(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kDirectionManip));
}
MFnDirectionManip::MFnDirectionManip(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(object, MFn::kDirectionManip));
}
MFnDirectionManip::MFnDirectionManip(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, attach(lastNode(object), MFn::kDirectionManip));
}
MFnDirectionManip::~MFnDirectionManip() = default;
MFn::Type MFnDirectionManip::type() const
{
    return MFn::kDirectionManip;
}
MObject MFnDirectionManip::create(MStatus* ReturnStatus)
{
    return notBuilt("MFnDirectionManip::create", ReturnStatus);
}
MObject MFnDirectionManip::create(const MString&, const MString&, MStatus* ReturnStatus)
{
    return notBuilt("MFnDirectionManip::create", ReturnStatus);
}
MStatus MFnDirectionManip::connectToDirectionPlug(MPlug&)
{
    return MStatus::kNotImplemented;
}
// Affects only the derived end point; the stored direction keeps its length. With start (1,0,0)
// and direction (0,0,5) the end is (1,0,5) when off and (1,0,1) when on.
MStatus MFnDirectionManip::setNormalizeDirection(bool state)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->normalize = state;
    return status;
}
MStatus MFnDirectionManip::setDrawStart(bool state)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->drawStart = state;
    return status;
}
// Moves the end point too, since it is worked out as start plus direction and not stored.
MStatus MFnDirectionManip::setStartPoint(MPoint& startPoint)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->start = startPoint;
    return status;
}
MStatus MFnDirectionManip::setDirection(MVector& direction)
{
    MStatus status;
    if (ManipChild* manip = child(&status))
        manip->direction = direction;
    return status;
}
unsigned int MFnDirectionManip::startPointIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 0);
}
// The end point is a computed value: reading it goes through ManipChild::endPoint, and setting it
// changes the direction. The order start, end, direction is the one ContainerData uses.
unsigned int MFnDirectionManip::endPointIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 1);
}
unsigned int MFnDirectionManip::directionIndex(MStatus* ReturnStatus) const
{
    return valueIndex(child(ReturnStatus), 2);
}
