// Dragging a handle of a manipulator container.
#include "interaction/manipDrag.h"

#include "base/output.h"
#include "command/commandAccess.h"
#include "command/undoQueue.h"
#include "dg/node.h"
#include "interaction/manipContainer.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MEulerRotation.h>
#include <maya/MPxCommand.h>
#include <maya/MPxManipContainer.h>
#include <maya/MQuaternion.h>

#include <array>
#include <cmath>
#include <memory>

namespace vnhost::manip {

// Carries a manipulator drag from press to release. begin snapshots the plugs the container
// drives; moveTo turns a pixel into a new value for the held child; setValue stores that value and
// has step run the container's conversions and write the plugs. end records the plugs that differ
// from the snapshot as one undo step, while cancel writes the snapshot back. All of this state
// sits in the single ManipDrag instance. The container's press, drag and release callbacks may
// remove the manipulated object, so its existence is tested again after each of them.
bool manipDataValues(const MManipData& data, double out[3]);

namespace {

bool finite(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool finite(const MPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A plug can outlast its node, for instance in a recorded undo step, so a non-null plug is not
// enough: the node must still be alive too.
bool plugAlive(const MPlug& plug)
{
    if (plug.isNull())
        return false;
    const Node* node = Node::from(plug.node());
    return node && node->isAlive();
}

// A plug without children counts as one component. Compounds are capped at three because values
// travel as three doubles, so a fourth child would be left alone.
int componentCount(const MPlug& plug)
{
    const unsigned int n = plug.numChildren();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 3u));
}

// A simple plug takes v[0] only. A compound is written child by child and stops at the first child
// that refuses its value.
MStatus writePlug(MPlug plug, const double v[3])
{
    if (!plugAlive(plug))
        return MStatus::kFailure;
    if (plug.numChildren() == 0)
        return plug.setValue(v[0]);
    for (int i = 0; i < componentCount(plug); ++i) {
        const MStatus status = plug.child(static_cast<unsigned int>(i)).setValue(v[i]);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

void readPlug(MPlug plug, double v[3])
{
    // Components the plug does not have stay 0, so the comparison in end() sees them as equal.
    v[0] = v[1] = v[2] = 0.0;
    if (!plugAlive(plug))
        return;
    if (plug.numChildren() == 0) {
        plug.getValue(v[0]);
        return;
    }
    for (int i = 0; i < componentCount(plug); ++i)
        plug.child(static_cast<unsigned int>(i)).getValue(v[i]);
}

/// The drag as one undo step: every plug it wrote, before and after.
class ManipDragCommand : public MPxCommand {
public:
    // For a simple plug only the first number counts; the other two are 0 on both sides.
    struct Change {
        MPlug plug;
        double before[3];
        double after[3];
    };
    // Built once the drag has already written the plugs, so it is recorded without being run;
    // redoIt is first needed after an undo.
    explicit ManipDragCommand(std::vector<Change> changes) : m_changes(std::move(changes)) { }
    bool isUndoable() const override { return true; }
    MStatus undoIt() override { return apply(false); }
    MStatus redoIt() override { return apply(true); }

private:
    MStatus apply(bool after)
    {
        // A plug whose node is gone is passed over and the remaining ones are still written.
        for (const Change& change : m_changes)
            if (plugAlive(change.plug))
                writePlug(change.plug, after ? change.after : change.before);
        return MStatus::kSuccess;
    }
    std::vector<Change> m_changes;
};

/// Where a pixel's ray meets the plane through `origin` with normal `normal`; false when the
/// ray runs along the plane or the point is not finite.
bool rayPlane(M3dView& view, int x, int y, const MPoint& origin, const MVector& normal, MPoint& hit)
{
    MPoint nearPoint, farPoint;
    if (!view.viewToWorld(static_cast<short>(x), static_cast<short>(y), nearPoint, farPoint))
        return false;
    const MVector dir = farPoint - nearPoint;
    const double along = dir * normal;
    // Dividing out the ray's length makes this a test of angle, not distance: for a unit normal it
    // refuses rays within about 1e-6 radians of the plane, where t would blow up.
    if (std::abs(along) < 1e-6 * dir.length())
        return false;
    // From near point (0, 0, 10) with dir (0, 0, -20) and the plane z = 0, along is -20 and the
    // numerator -10, so t is 0.5 and the hit is the origin.
    const double t = ((origin - nearPoint) * normal) / along;
    hit = nearPoint + dir * t;
    return finite(hit);
}

/// The parameter along the line (origin, axis) of its point nearest a pixel's ray.
bool rayLine(M3dView& view, int x, int y, const MPoint& origin, const MVector& axis, double& t)
{
    MPoint nearPoint, farPoint;
    if (!view.viewToWorld(static_cast<short>(x), static_cast<short>(y), nearPoint, farPoint))
        return false;
    const MVector d = (farPoint - nearPoint).normal();
    const MVector w = origin - nearPoint;
    const double b = axis * d;
    // For a unit axis this is the squared sine of the angle between axis and ray; the formula
    // below relies on both having length 1.
    const double denominator = 1.0 - b * b;
    if (denominator < 1e-6)
        return false; // the axis points at the camera
    // With axis (1, 0, 0) through the origin and a ray from (3, 0, 10) along (0, 0, -1), b is 0
    // and axis * w is -3, so t is 3.
    t = (b * (d * w) - (axis * w)) / denominator;
    return std::isfinite(t);
}

// The third row of the camera-to-world matrix is the camera's z axis in world space, the normal of
// planes parallel to the screen. Without a panel the identity matrix gives (0, 0, 1).
MVector viewNormal(M3dView& view)
{
    viewport::Panel* panel = M3dViewAccess::panel(view);
    const MMatrix toWorld = panel ? panel->viewMatrix().inverse() : MMatrix();
    return MVector(toWorld.matrix[2][0], toWorld.matrix[2][1], toWorld.matrix[2][2]).normal();
}

} // namespace

ManipDrag& ManipDrag::instance()
{
    static ManipDrag s_drag;
    return s_drag;
}

void ManipDrag::readAll(std::vector<PlugValue>& values)
{
    for (PlugValue& v : values)
        readPlug(v.plug, v.value);
}

void ManipDrag::writeAll(const std::vector<PlugValue>& values)
{
    for (const PlugValue& v : values)
        if (plugAlive(v.plug))
            writePlug(v.plug, v.value);
}

// The container is looked up from its MObject each time instead of being kept as a pointer, since
// it may be destroyed between two calls.
bool ManipDrag::containerGone() const
{
    MPxManipContainer* container = containerOf(m_handle.container);
    return !container || !container->manipData().live() || !m_handle.child
        || !m_handle.child->alive;
}

MStatus ManipDrag::begin(const Handle& handle, int panel, int x, int y)
{
    // The old drag's plugs must be back at their starting values before the new snapshot is taken.
    if (m_active)
        cancel("another drag started");
    MPxManipContainer* container = containerOf(handle.container);
    if (!container || !container->manipData().live() || !handle.child) {
        output::error("The manipulator to drag is not tied to an object that exists.");
        return MStatus::kFailure;
    }
    // Set before doPress because cancel() does nothing on an inactive drag. If the object vanishes
    // during the press, m_before is still empty and cancel has no plugs to write.
    m_active = true;
    m_handle = handle;
    m_panel = panel;
    m_x = x;
    m_y = y;
    container->doPress();
    if (containerGone()) {
        cancel("its object went away");
        return MStatus::kFailure;
    }
    // Brings the child's values in line with the plugs after the press, so the first move starts
    // from the real position.
    container->manipData().updateFromPlugs();
    m_before.clear();
    for (const MPlug& plug : container->manipData().manipToPlug) {
        bool known = false;
        // Several conversions may drive the same plug. Keeping it once gives it a single before
        // value and a single entry in the undo step.
        for (const PlugValue& v : m_before)
            known = known || v.plug == plug;
        if (!known)
            m_before.push_back({plug, {0, 0, 0}});
    }
    readAll(m_before);
    setActiveHandle(&m_handle);
    return MStatus::kSuccess;
}

// Works by differences: the rays of the previous and the new pixel are both met with the handle's
// plane or axis, and the gap is added to the child's current value. The handle therefore keeps its
// offset from the cursor: a point at 5 grabbed at 5.2 goes to 6 when the cursor reaches 6.2.
MStatus ManipDrag::moveTo(int x, int y)
{
    if (!m_active) {
        output::error("The manipulator drag was cancelled; release the button.");
        return MStatus::kFailure;
    }
    if (containerGone()) {
        cancel("the manipulated object was deleted");
        return MStatus::kFailure;
    }
    if (x == m_x && y == m_y)
        return MStatus::kSuccess;
    M3dView view = M3dViewAccess::make(m_panel);
    ManipChild& c = *m_handle.child;
    MVector axes[3];
    axesOf(c, axes);
    double value[3] = {0, 0, 0};
    bool moved = false;
    switch (c.kind) {
    case ManipChild::Kind::FreePointTriad:
        // Part 0 moves freely in the plane through the point that faces the camera; parts 1 to 3
        // slide along axes[0] to axes[2].
        if (m_handle.part == 0) {
            MPoint from, to;
            const MVector normal = viewNormal(view);
            moved = rayPlane(view, m_x, m_y, c.point, normal, from)
                && rayPlane(view, x, y, c.point, normal, to);
            const MPoint p = c.point + (to - from);
            value[0] = p.x, value[1] = p.y, value[2] = p.z;
        } else {
            const MVector axis = axes[m_handle.part - 1];
            double t0 = 0, t1 = 0;
            // If the first ray fails, t1 stays 0, and the value computed from it is dropped by the
            // `moved` test below.
            moved = rayLine(view, m_x, m_y, c.point, axis, t0)
                && rayLine(view, x, y, c.point, axis, t1);
            const MPoint p = c.point + axis * (t1 - t0);
            value[0] = p.x, value[1] = p.y, value[2] = p.z;
        }
        break;
    case ManipChild::Kind::Rotate: {
        const MVector axis = axes[m_handle.part - 1];
        MPoint from, to;
        moved = rayPlane(view, m_x, m_y, c.center, axis, from)
            && rayPlane(view, x, y, c.center, axis, to);
        const MVector v0 = from - c.center, v1 = to - c.center;
        // The signed angle about the axis, with no need to normalise v0 and v1: about z, from (1,
        // 0, 0) to (0, 1, 0), it is atan2(1, 0), a quarter turn.
        const double angle = std::atan2(axis * (v0 ^ v1), v0 * v1);
        MEulerRotation next = c.rotation;
        // In mode 2 the angle goes straight onto one Euler component, so 350 degrees plus 20
        // becomes 370.
        if (c.rotateMode == 2) {
            next[static_cast<unsigned int>(m_handle.part - 1)] += angle;
        } else {
            // The turn is applied after the current rotation. Decomposing yields angles in a
            // limited range, so closestSolution picks the equivalent set nearest the current one:
            // a z of 350 degrees turned by 20 decomposes to 10 and comes back as 370, without a
            // jump.
            const MMatrix turned = c.rotation.asMatrix() * MQuaternion(angle, axis).asMatrix();
            next = MEulerRotation::decompose(turned, MEulerRotation::kXYZ)
                       .closestSolution(c.rotation);
        }
        value[0] = next.x, value[1] = next.y, value[2] = next.z;
        break;
    }
    case ManipChild::Kind::Direction: {
        const MPoint end = c.endPoint();
        MPoint from, to;
        const MVector normal = viewNormal(view);
        moved
            = rayPlane(view, m_x, m_y, end, normal, from) && rayPlane(view, x, y, end, normal, to);
        // The value is the new end point, not the direction; setValue subtracts the start.
        const MPoint p = end + (to - from);
        value[0] = p.x, value[1] = p.y, value[2] = p.z;
        break;
    }
    }
    // The reference pixel is left as it was and success is returned, so the drag goes on and the
    // next usable pixel is measured from the last one that worked.
    if (!moved || !finite(value)) {
        output::warning("The drag to pixel (" + std::to_string(x) + ", " + std::to_string(y)
            + ") does not meet the handle's drag plane or axis; nothing was moved.");
        return MStatus::kSuccess;
    }
    // The next move is measured from here, because an applied step leaves this difference in the
    // child's value.
    m_x = x;
    m_y = y;
    return setValue(value);
}

// The three numbers are the point for a triad, Euler angles in radians for a rotation, and the end
// point for a direction. The finite test comes before the child is changed, so a refused value
// leaves it as it was.
MStatus ManipDrag::setValue(const double value[3])
{
    if (!m_active)
        return MStatus::kFailure;
    if (containerGone()) {
        cancel("the manipulated object was deleted");
        return MStatus::kFailure;
    }
    if (!finite(value)) {
        output::warning("A manipulator value that is not a finite number was refused; nothing "
                        "was written.");
        return MStatus::kInvalidParameter;
    }
    ManipChild& c = *m_handle.child;
    switch (c.kind) {
    case ManipChild::Kind::FreePointTriad: c.point = MPoint(value[0], value[1], value[2]); break;
    case ManipChild::Kind::Rotate: c.rotation = MEulerRotation(value[0], value[1], value[2]); break;
    case ManipChild::Kind::Direction:
        // With start (1, 0, 0), an end point of (1, 2, 0) gives direction (0, 2, 0).
        c.direction = MPoint(value[0], value[1], value[2]) - c.start;
        break;
    }
    return step();
}

// The caller must have checked containerGone() first, since the container is used here without a
// null test.
MStatus ManipDrag::step()
{
    MPxManipContainer* container = containerOf(m_handle.container);
    ContainerData& data = container->manipData();
    container->doDrag();
    if (containerGone()) {
        cancel("the manipulated object was deleted");
        return MStatus::kFailure;
    }
    // The connected node's plugs first, so the other conversions see this step's values.
    const Node* connected = Node::from(data.connectedNode);
    // If plugs 0 and 2 belong to the connected node and plug 1 does not, order[0] is {0, 2} and
    // order[1] is {1}.
    std::vector<unsigned int> order[2];
    for (unsigned int i = 0; i < data.manipToPlug.size(); ++i) {
        const bool own = Node::from(data.manipToPlug[i].node()) == connected;
        order[own ? 0 : 1].push_back(i);
    }
    // Only the first group is written before the second is computed: its values are what a
    // refused step puts back.
    std::vector<PlugValue> stepStart;
    for (unsigned int index : order[0])
        stepStart.push_back({data.manipToPlug[index], {0, 0, 0}});
    readAll(stepStart);
    for (const auto& group : order) {
        // A group's results are all computed before any is written, so its conversions see the
        // same plug values, and a bad result stops the group before its first write.
        std::vector<std::pair<unsigned int, std::array<double, 3>>> results;
        for (unsigned int index : group) {
            if (!plugAlive(data.manipToPlug[index]))
                continue;
            std::array<double, 3> v{0, 0, 0};
            if (!manipDataValues(container->manipToPlugConversion(index), v.data()))
                continue;
            if (!finite(v.data())) {
                // In the first group nothing has been written yet; in the second this undoes the
                // first group's writes. The child is then refreshed so it drops the refused value
                // too.
                writeAll(stepStart);
                data.updateFromPlugs();
                output::warning("A drag step of '" + m_handle.child->name
                    + "' gave a value that is not a finite number for "
                    + data.manipToPlug[index].name().str() + "; the step was not applied.");
                return MStatus::kFailure;
            }
            results.emplace_back(index, v);
        }
        for (const auto& [index, v] : results)
            writePlug(data.manipToPlug[index], v.data());
    }
    // The child now shows what the plugs hold, which may differ from the value asked for.
    data.updateFromPlugs();
    return MStatus::kSuccess;
}

MStatus ManipDrag::end()
{
    if (!m_active)
        return MStatus::kFailure;
    if (containerGone()) {
        cancel("the manipulated object was deleted");
        return MStatus::kFailure;
    }
    MPxManipContainer* container = containerOf(m_handle.container);
    // Copied for its list of plugs; readAll then overwrites the values. This happens before
    // doRelease, so the undo step holds the plugs as the last drag step left them.
    std::vector<PlugValue> after = m_before;
    readAll(after);
    // Cleared before doRelease, so a cancel() reached from that callback returns at once and
    // cannot write the snapshot back.
    m_active = false;
    setActiveHandle(nullptr);
    container->doRelease();
    if (!containerGone())
        container->manipData().updateFromPlugs();
    std::vector<ManipDragCommand::Change> changes;
    for (size_t i = 0; i < after.size(); ++i) {
        // An exact comparison: a plug dragged away and back to the same value drops out.
        const bool same = after[i].value[0] == m_before[i].value[0]
            && after[i].value[1] == m_before[i].value[1]
            && after[i].value[2] == m_before[i].value[2];
        if (same)
            continue;
        ManipDragCommand::Change change{after[i].plug, {}, {}};
        for (int k = 0; k < 3; ++k) {
            change.before[k] = m_before[i].value[k];
            change.after[k] = after[i].value[k];
        }
        changes.push_back(change);
    }
    m_before.clear();
    m_handle = Handle();
    // A press and release that changed nothing leaves no entry in the undo queue.
    if (!changes.empty()) {
        auto command = std::make_unique<ManipDragCommand>(std::move(changes));
        CommandAccess::setCommandString(*command, "manipulator drag");
        UndoQueue::instance().record(std::move(command));
    }
    return MStatus::kSuccess;
}

// The plugs are put back first, so dragCancelled finds them at their starting values. The handle
// is reset only afterwards, because it is needed to find the container, and m_active is already
// false if the callback calls back in here.
void ManipDrag::cancel(const std::string& why)
{
    if (!m_active)
        return;
    writeAll(m_before);
    m_active = false;
    setActiveHandle(nullptr);
    if (MPxManipContainer* container = containerOf(m_handle.container))
        if (container->manipData().dragCancelled)
            container->manipData().dragCancelled();
    m_before.clear();
    m_handle = Handle();
    output::warning("The manipulator drag was cancelled (" + why + "); its changes were put back.");
}

} // namespace vnhost::manip
