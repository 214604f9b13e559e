// vnhostManip: the current tool's manipulators at the value level, for scripts.
#include "base/output.h"
#include "command/argValue.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "interaction/manipContainer.h"
#include "interaction/manipDrag.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MPxManipContainer.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace vnhost {

namespace {

// Lets scripts read and move the current tool's manipulators without a mouse. Listing refreshes
// each container from its plugs and prints one result line per child. Dragging takes a container
// number and child name as the listing prints them, checks the whole input, and then runs begin,
// setValue and end on the shared ManipDrag, the same path an interactive drag ends in. Angles
// cross this boundary in the UI unit and are radians inside.
constexpr const char* kCommand = "vnhostManip";

// The position in the returned vector is the container number that scripts use. When `objects` is
// given it is filled in step, so objects[i] is the MObject of containers[i]. Manipulators that are
// not containers are skipped in both and take no number; with no current tool the result is empty.
std::vector<MPxManipContainer*> toolContainers(std::vector<MObject>* objects = nullptr)
{
    std::vector<MPxManipContainer*> containers;
    MPxContext* context = ContextRegistry::instance().current();
    if (!context)
        return containers;
    for (const MObject& object : ContextAccess::manipulators(*context))
        if (MPxManipContainer* container = manip::containerOf(object)) {
            containers.push_back(container);
            if (objects)
                objects->push_back(object);
        }
    return containers;
}

const char* kindName(manip::ManipChild::Kind kind)
{
    switch (kind) {
    case manip::ManipChild::Kind::FreePointTriad: return "freePointTriad";
    case manip::ManipChild::Kind::Rotate: return "rotate";
    case manip::ManipChild::Kind::Direction: return "direction";
    }
    return "";
}

std::string number(double value)
{
    // Rounding noise would otherwise print as "-1e-09" or "-0"; anything below 5e-7 in size
    // becomes a plain "0".
    if (std::abs(value) < 5e-7)
        value = 0.0;
    char text[64];
    // Six significant digits: 1.23456789 prints as 1.23457.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// With degrees as the UI unit, 1.570796 radians comes back as 90. The drag branch does the reverse
// conversion, so a listed angle can be passed back in.
double toUiAngle(double radians)
{
    return MAngle(radians).asUnits(MAngle::uiUnit());
}

/// vnhostManip -list | -drag N CHILD V1 V2 V3
class ManipCommand : public MPxCommand {
public:
    static void* creator() { return new ManipCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-l", "-list");
        syntax.addFlag("-d", "-drag");
        // The drag's five arguments are declared as string objects with a minimum of none, so
        // -list parses without them; drag() checks their count and types itself.
        syntax.setObjectType(MSyntax::kStringObjects, 0);
        return syntax;
    }
    // -list wins when both flags are given. The command does not override isUndoable, because the
    // undo step of a drag is recorded by ManipDrag::end.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (parsed.isFlagSet("-l"))
            return list();
        if (parsed.isFlagSet("-d"))
            return drag(positionalArgs(syntax(), args));
        return commandError(kCommand, "Give -list or -drag N CHILD V1 V2 V3.");
    }

private:
    MStatus list()
    {
        clearResult();
        const std::vector<MPxManipContainer*> containers = toolContainers();
        for (size_t n = 0; n < containers.size(); ++n) {
            // The manipulators follow their plugs, as before a draw.
            containers[n]->manipData().updateFromPlugs();
            const manip::ContainerData& data = containers[n]->manipData();
            for (const auto& child : data.children) {
                std::string line = std::to_string(n) + " " + containers[n]->typeName().str() + " "
                    + child->name + " " + kindName(child->kind);
                double v[3] = {0, 0, 0};
                // The bool adds 0 or 1: a direction child with firstValue 3 reads index 4, its end
                // point, while the other kinds read their first value. That is also the value
                // setValue expects for each kind, so listed numbers match what -drag takes.
                const unsigned int index
                    = child->firstValue + (child->kind == manip::ManipChild::Kind::Direction);
                data.getValue(index, v);
                for (double value : v)
                    line += " "
                        + number(child->kind == manip::ManipChild::Kind::Rotate ? toUiAngle(value)
                                                                                : value);
                line += child->visible ? " visible" : " hidden";
                // A triad's axes: the Euler angles its direction was set to.
                if (child->kind == manip::ManipChild::Kind::FreePointTriad)
                    line += " axes " + number(toUiAngle(child->axesRotation.x)) + " "
                        + number(toUiAngle(child->axesRotation.y)) + " "
                        + number(toUiAngle(child->axesRotation.z));
                appendToResult(MString(line.c_str()));
            }
        }
        return MStatus::kSuccess;
    }

    // Everything is validated before the drag begins, so a bad argument returns an error with no
    // plug touched.
    MStatus drag(const std::vector<script::Value>& values)
    {
        if (values.size() != 5)
            return commandError(
                kCommand, "-drag takes the container number, the child's name and three values.");
        double n = 0.0;
        // 1.5 fails the floor test, and so does NaN, since it never equals itself.
        if (!argNumber(values[0], n) || n < 0 || n != std::floor(n))
            return commandError(kCommand,
                "The container number must be a whole number from 0, not '" + argText(values[0])
                    + "'.");
        std::vector<MObject> objects;
        const std::vector<MPxManipContainer*> containers = toolContainers(&objects);
        // Compared as doubles before the cast, so a huge or infinite number is refused here
        // instead of overflowing size_t. With no containers even 0 is refused, which keeps the
        // indexing below in range.
        if (n >= static_cast<double>(containers.size()))
            return commandError(kCommand,
                "There is no manipulator container " + argText(values[0])
                    + ": the current tool has " + std::to_string(containers.size()) + ".");
        const size_t which = static_cast<size_t>(n);
        const std::string childName = argText(values[1]);
        manip::Handle handle;
        handle.container = objects[which];
        // The loop runs to the end, so if two children share a name the later one is taken.
        for (const auto& child : containers[which]->manipData().children)
            if (child->name == childName)
                handle.child = child;
        if (!handle.child)
            return commandError(kCommand,
                "Manipulator container " + std::to_string(which) + " has no child named '"
                    + childName + "'.");
        double value[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (!argNumber(values[2 + static_cast<size_t>(k)], value[k])
                || !std::isfinite(value[k]))
                return commandError(kCommand,
                    "The values must be finite numbers, not '"
                        + argText(values[2 + static_cast<size_t>(k)]) + "'; nothing was moved.");
        // The child stores its rotation in radians: 90 in degrees becomes about 1.5708.
        if (handle.child->kind == manip::ManipChild::Kind::Rotate)
            for (double& v : value)
                v = MAngle(v, MAngle::uiUnit()).asRadians();
        // For a rotate child parts count from 1, one per axis, while 0 is the free centre handle
        // of a triad. setValue replaces all three numbers whatever the part is.
        handle.part = handle.child->kind == manip::ManipChild::Kind::Rotate ? 1 : 0;
        manip::ManipDrag& dragging = manip::ManipDrag::instance();
        // Panel -1 and pixel (0, 0) are placeholders: they matter to moveTo, which this path does
        // not call.
        MStatus status = dragging.begin(handle, -1, 0, 0);
        if (!status)
            return status;
        status = dragging.setValue(value);
        // setValue cancels the drag itself when the object goes away, and the plugs are back by
        // then. This test comes before the status test so that case gets its own message.
        if (!dragging.active())
            return commandError(
                kCommand, "The drag ended early; nothing was changed.", MStatus::kFailure);
        // A refused step leaves the drag active, so it has to be cancelled here to restore the
        // plugs and free the shared instance.
        if (!status) {
            dragging.cancel("a step was refused");
            return commandError(
                kCommand, "The drag was refused; nothing was changed.", MStatus::kFailure);
        }
        // Records the change as one undo step, or none if no plug ended up different.
        return dragging.end();
    }
};

} // namespace

void registerManipCommands()
{
    CommandRegistry::instance().registerBuiltin(
        kCommand, ManipCommand::creator, ManipCommand::newSyntax);
}

} // namespace vnhost
