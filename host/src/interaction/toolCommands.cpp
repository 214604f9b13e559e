// The host's own tools and the commands that switch tools and drive the mouse: setToolTo,
// currentCtx, contextInfo, vnhostToolInfo and vnhostMouse.
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/argValue.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "interaction/mouseInput.h"
#include "interaction/moveTool.h"
#include "interaction/selectionClick.h"
#include "viewport/panel.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPxCommand.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace vnhost {

namespace {

/// The select tool: clicks select (MPxSelectionContext's own handling).
class SelectTool : public MPxSelectionContext {
public:
    // The title can be read with contextInfo -title, the image with contextInfo -image1 and the
    // help text with vnhostToolInfo -help.
    SelectTool()
    {
        setTitleString("Select Tool");
        setHelpString("Select an object");
        setImage("aselect.png", kImage1);
    }
    void getClassName(MString& name) const override { name = "selectSuperContext"; }
};

// Shared by setToolTo, contextInfo and vnhostToolInfo, so an unknown tool name gives the same
// message in each. The status comes from commandError and can be returned straight from doIt.
MStatus noContext(const char* command, const std::string& name)
{
    return commandError(command, "There is no tool context named '" + name + "'.");
}

/// setToolTo NAME: makes a tool context current.
class SetToolToCommand : public MPxCommand {
public:
    static void* creator() { return new SetToolToCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Exactly one name is required, which is why doIt can read objects[0] once parsing has
        // succeeded.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string name = objects[0].str();
        ContextRegistry& contexts = ContextRegistry::instance();
        // Checked before the gesture is cancelled, so a mistyped name leaves a drag in progress as
        // it was.
        if (!contexts.find(name))
            return noContext("setToolTo", name);
        // The gesture belongs to the tool being left. It has to be dropped before the switch, or
        // later drags would refer to a context that is no longer current.
        interaction::MouseInput::instance().cancel();
        // The name was found above, so a failure here means the context disappeared while it was
        // being made current.
        if (!contexts.setCurrent(name))
            return commandError("setToolTo",
                "The tool '" + name + "' went away while it was set up.", MStatus::kFailure);
        return MStatus::kSuccess;
    }
};

/// MoveTool and SelectTool: the real host's runtime commands (the W and Q keys) that make its
/// move or select tool current.
class BuiltinToolCommand : public MPxCommand {
public:
    // Keeps the pointers without copying the text, so both strings must outlive the command. The
    // two creators below pass constants.
    BuiltinToolCommand(const char* command, const char* tool) : m_command(command), m_tool(tool) { }
    // One class serves both commands; the creator that is registered decides which tool is set and
    // which name appears in errors.
    static void* moveTool() { return new BuiltinToolCommand("MoveTool", kMoveToolName); }
    static void* selectTool() { return new BuiltinToolCommand("SelectTool", kSelectToolName); }
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override
    {
        // The gesture is dropped before the switch, as in setToolTo. There is no lookup first
        // because registerToolCommands adds both tools itself.
        interaction::MouseInput::instance().cancel();
        if (!ContextRegistry::instance().setCurrent(m_tool))
            return commandError(m_command,
                std::string("The tool '") + m_tool + "' went away while it was set up.",
                MStatus::kFailure);
        return MStatus::kSuccess;
    }

private:
    const char* m_command;
    const char* m_tool;
};

/// currentCtx: the current tool context's name.
class CurrentCtxCommand : public MPxCommand {
public:
    static void* creator() { return new CurrentCtxCommand; }
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override
    {
        setResult(MString(ContextRegistry::instance().currentName().c_str()));
        return MStatus::kSuccess;
    }
};

// Finds the name by comparing with Maya's predefined cursors. A cursor equal to none of them, such
// as one built from a plug-in's own bitmap, is reported as "custom".
std::string cursorName(const MCursor& cursor)
{
    const std::pair<const MCursor*, const char*> named[]
        = {{&MCursor::defaultCursor, "default"}, {&MCursor::crossHairCursor, "crossHair"},
            {&MCursor::doubleCrossHairCursor, "doubleCrossHair"}, {&MCursor::editCursor, "edit"},
            {&MCursor::pencilCursor, "pencil"}, {&MCursor::handCursor, "hand"}};
    for (const auto& [known, name] : named)
        if (cursor == *known)
            return name;
    return "custom";
}

/// contextInfo [-exists] [-class] [-title] [-image1|-image2|-image3] NAME.
class ContextInfoCommand : public MPxCommand {
public:
    static void* creator() { return new ContextInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-ex", "-exists");
        syntax.addFlag("-c", "-class");
        syntax.addFlag("-t", "-title");
        syntax.addFlag("-i1", "-image1");
        syntax.addFlag("-i2", "-image2");
        syntax.addFlag("-i3", "-image3");
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string name = objects[0].str();
        MPxContext* context = ContextRegistry::instance().find(name);
        // Answered before the null check, so a missing tool gives false here where the other flags
        // give an error.
        if (parsed.isFlagSet("-ex")) {
            setResult(context != nullptr);
            return MStatus::kSuccess;
        }
        if (!context)
            return noContext("contextInfo", name);
        // One result is returned even if several flags are given: class comes before title and
        // title before the images, so -title -image1 gives the title.
        if (parsed.isFlagSet("-c")) {
            setResult(context->stringClassName());
        } else if (parsed.isFlagSet("-t")) {
            setResult(ContextAccess::title(*context));
        } else {
            // The position in this array is also the image index, so -image2 at position 1 asks
            // for kImage2. The order must stay that of MPxContext::ImageIndex.
            const char* flags[] = {"-i1", "-i2", "-i3"};
            for (int i = 0; i < 3; ++i)
                if (parsed.isFlagSet(flags[i])) {
                    setResult(context->image(static_cast<MPxContext::ImageIndex>(i)));
                    return MStatus::kSuccess;
                }
            return commandError(
                "contextInfo", "Give one of -exists, -class, -title or -image1..3.");
        }
        return MStatus::kSuccess;
    }
};

/// vnhostToolInfo -help|-cursor [NAME]: what the host shows for a tool (the current one by
/// default) in its help line and as the pointer.
class ToolInfoCommand : public MPxCommand {
public:
    static void* creator() { return new ToolInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-h", "-help");
        syntax.addFlag("-cu", "-cursor");
        // The name is optional, so doIt must check the length before it reads objects[0].
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        ContextRegistry& contexts = ContextRegistry::instance();
        // Without a name the current tool is described. It goes through the same lookup as a given
        // name, so it can end in the same error.
        const std::string name = objects.length() ? objects[0].str() : contexts.currentName();
        MPxContext* context = contexts.find(name);
        if (!context)
            return noContext("vnhostToolInfo", name);
        // With both flags given, the help text is returned.
        if (parsed.isFlagSet("-h"))
            setResult(ContextAccess::help(*context));
        else if (parsed.isFlagSet("-cu"))
            setResult(MString(cursorName(ContextAccess::cursor(*context)).c_str()));
        else
            return commandError("vnhostToolInfo", "Give -help or -cursor.");
        return MStatus::kSuccess;
    }
};

// Used for registration and for the error messages, so the two cannot drift apart.
constexpr const char* kMouse = "vnhostMouse";

/// vnhostMouse [-panel P] [-button 1|2|3] [-shift] [-ctrl] press|drag|release X Y
/// vnhostMouse ... stroke X1 Y1 X2 Y2 ...
class MouseCommand : public MPxCommand {
public:
    static void* creator() { return new MouseCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        syntax.addFlag("-b", "-button", MSyntax::kLong);
        syntax.addFlag("-sh", "-shift");
        syntax.addFlag("-ct", "-ctrl");
        // At least one argument and no upper limit, because a stroke takes any number of points.
        // The exact count depends on the action and is checked in doIt.
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Must come before Panels::instance(), since batch mode has no panels to work with.
        if (!viewport::Panels::exist())
            return commandError(kMouse, "There are no model panels in batch mode.");
        viewport::Panels& panels = viewport::Panels::instance();
        interaction::MouseEvent event;
        // The focused panel is the default and is replaced only when -panel names a known one.
        event.panel = panels.focusIndex();
        if (parsed.isFlagSet("-p")) {
            const std::string name = parsed.flagArgumentString("-p", 0).str();
            event.panel = panels.indexOf(name);
            if (event.panel < 0)
                return viewport::unknownPanelError(kMouse, name);
        }
        if (parsed.isFlagSet("-b")) {
            event.button = parsed.flagArgumentInt("-b", 0);
            if (event.button < 1 || event.button > 3)
                return commandError(kMouse,
                    "-button takes 1 (left), 2 (middle) or 3 (right), not "
                        + std::to_string(event.button) + ".");
        }
        event.shift = parsed.isFlagSet("-sh");
        event.control = parsed.isFlagSet("-ct");

        // Value 0 is the action and the coordinates start at value 1. All of them are checked
        // before the first mouse event is sent, so a bad argument in the middle of a stroke
        // presses nothing.
        const std::vector<script::Value> values = positionalArgs(syntax(), args);
        const std::string action = values.empty() ? std::string() : argText(values[0]);
        const bool stroke = action == "stroke";
        if (!stroke && action != "press" && action != "drag" && action != "release")
            return commandError(
                kMouse, "The action must be press, drag, release or stroke, not '" + action + "'.");
        std::vector<std::pair<int, int>> points;
        // The coordinates must form whole pairs, and the single actions take just one: "press 10
        // 20" has 3 values and passes, "stroke 1 2 3" has 4 and is refused, and "press 1 2 3 4"
        // has 5, which only a stroke may have.
        if (values.size() < 3 || (values.size() - 1) % 2 != 0 || (!stroke && values.size() != 3))
            return commandError(kMouse,
                stroke ? "stroke takes pairs of pixel coordinates: X1 Y1 X2 Y2 ..."
                       : action + " takes one pixel: X Y.");
        for (size_t i = 1; i + 1 < values.size(); i += 2) {
            int xy[2];
            for (int k = 0; k < 2; ++k) {
                double number = 0.0;
                const script::Value& value = values[i + static_cast<size_t>(k)];
                // A number is whole if it survives the trip through an integer: 10.5 comes back as
                // 10 and is refused. The limits are those of short, the type in which Maya's mouse
                // events carry their position.
                if (!argNumber(value, number)
                    || number != static_cast<double>(static_cast<long long>(number))
                    || number < std::numeric_limits<short>::min()
                    || number > std::numeric_limits<short>::max())
                    return commandError(kMouse,
                        "Pixel coordinates are whole numbers from -32768 to 32767, not '"
                            + argText(value) + "'.");
                xy[k] = static_cast<int>(number);
            }
            points.emplace_back(xy[0], xy[1]);
        }
        viewport::Panel* panel = panels.at(event.panel);
        // Only a press has to be inside the panel. Drags and releases may lie outside it, even at
        // negative pixels, as when a held mouse leaves the window; in a stroke just the first
        // point is tested.
        const bool starts = stroke || action == "press";
        if (starts) {
            const auto [x, y] = points.front();
            // Pixels count from 0, so a panel 640 wide accepts x from 0 to 639 and refuses 640.
            if (x < 0 || y < 0 || x >= panel->width() || y >= panel->height())
                return commandError(kMouse,
                    "The press at (" + std::to_string(x) + ", " + std::to_string(y)
                        + ") is outside panel '" + panel->name() + "', which is "
                        + std::to_string(panel->width()) + " by " + std::to_string(panel->height())
                        + " pixels.");
        }
        interaction::MouseInput& mouse = interaction::MouseInput::instance();
        // Copies the event prepared above and fills in point i, so the panel, button and modifiers
        // stay the same throughout a stroke.
        auto at = [&](size_t i) {
            interaction::MouseEvent e = event;
            e.x = points[i].first;
            e.y = points[i].second;
            return e;
        };
        // The button state lives in MouseInput between commands, so one gesture can be spread over
        // separate press, drag and release calls. Calls out of order are refused there, and that
        // status is passed on.
        if (action == "press")
            return mouse.press(at(0));
        if (action == "drag")
            return mouse.drag(at(0));
        if (action == "release")
            return mouse.release(at(0));
        // A stroke through A, B and C sends press A, drag B, drag C and release C. With a single
        // point the loop does not run, which makes the stroke a plain click.
        status = mouse.press(at(0));
        // Ends at the first event that fails, and that event's status becomes the command's.
        for (size_t i = 1; status && i < points.size(); ++i)
            status = mouse.drag(at(i));
        if (!status)
            return status;
        // Released at the last dragged point, so the release adds no movement of its own.
        return mouse.release(at(points.size() - 1));
    }
};

/// vnhostWorldToView [-panel P] X Y Z: the pixel of panel P (the focused one by default) a world
/// point shows at, counted from the bottom left, as two ints.
class WorldToViewCommand : public MPxCommand {
public:
    static void* creator() { return new WorldToViewCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        // The three coordinates are required arguments and not flags, so a call with fewer fails
        // in the parser.
        syntax.addArg(MSyntax::kDouble);
        syntax.addArg(MSyntax::kDouble);
        syntax.addArg(MSyntax::kDouble);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const char* name = "vnhostWorldToView";
        if (!viewport::Panels::exist())
            return commandError(name, "There are no model panels in batch mode.");
        viewport::Panels& panels = viewport::Panels::instance();
        // The panel is chosen as in vnhostMouse: the focused one unless -panel names another.
        int index = panels.focusIndex();
        if (parsed.isFlagSet("-p")) {
            const std::string panel = parsed.flagArgumentString("-p", 0).str();
            index = panels.indexOf(panel);
            if (index < 0)
                return viewport::unknownPanelError(name, panel);
        }
        double xyz[3] = {0, 0, 0};
        for (unsigned int i = 0; i < 3; ++i)
            xyz[i] = parsed.commandArgumentDouble(i, &status);
        // Made from the index instead of taken from active3dView, so a named panel is answered for
        // even when another has the focus.
        M3dView view = M3dViewAccess::make(index);
        short x = 0, y = 0;
        if (!view.worldToView(MPoint(xyz[0], xyz[1], xyz[2]), x, y))
            return commandError(name, "The point is not in front of the panel's camera.");
        // The order is x, y, counted from the bottom left as vnhostMouse counts, so the result can
        // be used directly as a press position.
        MIntArray pixel;
        pixel.append(x);
        pixel.append(y);
        setResult(pixel);
        return MStatus::kSuccess;
    }
};

} // namespace

namespace {

/// Runs the select tool's click or marquee command at those pixels of the panel the current
/// gesture is in (the focused panel outside a gesture).
MStatus runSelection(const char* command, const std::vector<int>& pixels, bool shift, bool control)
{
    if (!viewport::Panels::exist())
        return MStatus::kFailure;
    viewport::Panels& panels = viewport::Panels::instance();
    // The gesture's panel comes first, because the pixels were measured in the panel that was
    // pressed. The index is -1 when no button is down, and then the focus decides.
    const int gesture = interaction::MouseInput::instance().gesturePanel();
    viewport::Panel* panel = panels.at(gesture >= 0 ? gesture : panels.focusIndex());
    if (!panel)
        return MStatus::kFailure;
    // Flags come before the pixels, giving for example "vnhostClick -panel modelPanel4 -shift 120
    // 80".
    std::string text = std::string(command) + " -panel " + panel->name();
    if (shift)
        text += " -shift";
    if (control)
        text += " -ctrl";
    for (int pixel : pixels)
        text += " " + std::to_string(pixel);
    // The last argument turns undo on for the command, which the selection needs to be undoable;
    // the one before it keeps the command from being echoed.
    return MGlobal::executeCommand(MString(text.c_str()), false, true);
}

} // namespace

// The pixel is passed on unchanged, unlike a marquee's corners, which are first brought inside the
// panel.
MStatus interaction::selectionClick(int x, int y, bool shift, bool control)
{
    return runSelection("vnhostClick", {x, y}, shift, control);
}

MStatus interaction::selectionMarquee(int x0, int y0, int x1, int y1, bool shift, bool control)
{
    // Corners outside the panel are brought to its edge, as a marquee dragged past the edge.
    if (viewport::Panels::exist()) {
        viewport::Panels& panels = viewport::Panels::instance();
        // Must choose the panel as runSelection does, or the corners would be clamped to the size
        // of one panel and used in another.
        const int gesture = MouseInput::instance().gesturePanel();
        if (viewport::Panel* panel = panels.at(gesture >= 0 ? gesture : panels.focusIndex())) {
            // The last pixel is one less than the size. The lower limit of 0 matters for a panel
            // of no width, since std::clamp needs an upper bound that is not below its lower one.
            const int right = std::max(panel->width() - 1, 0);
            const int top = std::max(panel->height() - 1, 0);
            // Each corner is clamped by itself, so a marquee from -20 to 700 in a panel 640 wide
            // runs from 0 to 639. The corners keep their order, whichever way the mouse was
            // dragged.
            x0 = std::clamp(x0, 0, right);
            x1 = std::clamp(x1, 0, right);
            y0 = std::clamp(y0, 0, top);
            y1 = std::clamp(y1, 0, top);
        }
    }
    return runSelection("vnhostMarquee", {x0, y0, x1, y1}, shift, control);
}

void registerManipCommands();

void registerToolCommands()
{
    registerManipCommands();
    installSelectionUpkeep();
    ContextRegistry& contexts = ContextRegistry::instance();
    // The select tool's presence stands for both built-in tools, so a repeated call does not add
    // them again. The commands below are registered on each call.
    if (!contexts.find(kSelectToolName)) {
        // The move tool creates its manipulator by type name, so the type has to be known before
        // the tool can become current.
        interaction::registerMoveManipType();
        contexts.addBuiltin(kSelectToolName, std::make_unique<SelectTool>());
        contexts.addBuiltin(kMoveToolName, interaction::makeMoveTool());
    }
    CommandRegistry& commands = CommandRegistry::instance();
    // Each command is registered with a creator and a syntax function. The syntax must accept what
    // doIt reads, because doIt parses its arguments against syntax().
    commands.registerBuiltin("setToolTo", SetToolToCommand::creator, SetToolToCommand::newSyntax);
    commands.registerBuiltin(
        "currentCtx", CurrentCtxCommand::creator, CurrentCtxCommand::newSyntax);
    // MoveTool and SelectTool differ only in their creator; both share a syntax without flags or
    // arguments.
    commands.registerBuiltin(
        "MoveTool", BuiltinToolCommand::moveTool, BuiltinToolCommand::newSyntax);
    commands.registerBuiltin(
        "SelectTool", BuiltinToolCommand::selectTool, BuiltinToolCommand::newSyntax);
    commands.registerBuiltin(
        "contextInfo", ContextInfoCommand::creator, ContextInfoCommand::newSyntax);
    commands.registerBuiltin(
        "vnhostToolInfo", ToolInfoCommand::creator, ToolInfoCommand::newSyntax);
    commands.registerBuiltin(kMouse, MouseCommand::creator, MouseCommand::newSyntax);
    commands.registerBuiltin(
        "vnhostWorldToView", WorldToViewCommand::creator, WorldToViewCommand::newSyntax);
}

} // namespace vnhost
