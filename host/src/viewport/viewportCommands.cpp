// Panel and view commands: getPanel, setFocus, modelPanel, modelEditor, lookThru, refresh,
// viewFit and playblast.
#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/activeSelection.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/cameraNode.h"
#include "dag/dagAlgo.h"
#include "dag/dagBounds.h"
#include "dg/node.h"
#include "dg/timeControl.h"
#include "geometry/surfaceShapeAccess.h"
#include "scene/session.h"
#include "viewport/feedbackCapture.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/pngFile.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace vnhost {
namespace {

using viewport::Panel;
using viewport::Panels;

/// The panel a command names, or an error naming it. In batch mode there are no panels.
Panel* namedPanel(const char* command, const std::string& name)
{
    // Tested first so Panels::instance() is not reached in batch mode. The callers below turn a
    // null result into kInvalidParameter, so those that want kFailure in batch mode make this test
    // themselves before calling.
    if (!Panels::exist()) {
        commandError(command, "There are no model panels in batch mode.", MStatus::kFailure);
        return nullptr;
    }
    Panel* panel = Panels::instance().find(name);
    if (!panel)
        viewport::unknownPanelError(command, name);
    return panel;
}

// Gives an empty string when no object was named. The commands that use it declare exactly one
// string object in their syntax, so parsing has already refused zero or two names by then.
std::string firstObject(const MArgDatabase& parsed)
{
    MStringArray objects;
    parsed.getObjects(objects);
    return objects.length() ? objects[0].asChar() : "";
}

/// getPanel -withFocus | -type modelPanel | -all | -typeOf PANEL
class GetPanelCommand : public MPxCommand {
public:
    // The caller takes ownership of the new command object; nothing here deletes it.
    static void* creator() { return new GetPanelCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // doIt looks flags up by the short name, so a short name changed here has to change there
        // too.
        syntax.addFlag("-wf", "-withFocus");
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.addFlag("-all", "-allPanels");
        syntax.addFlag("-to", "-typeOf", MSyntax::kString);
        syntax.addFlag("-vis", "-visiblePanels");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const bool exist = Panels::exist();
        // Stays null in batch mode, so each use below is guarded by exist. Without panels,
        // -withFocus gives an empty string, -type and -allPanels give empty lists, and -typeOf is
        // an error.
        Panels* panels = exist ? &Panels::instance() : nullptr;
        // The flags are tried in a fixed order and the first one found answers; with both
        // -withFocus and -type, only the focused panel's name is returned.
        if (parsed.isFlagSet("-wf")) {
            setResult(exist ? MString(panels->focused().name().c_str()) : MString());
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-to")) {
            MString name;
            parsed.getFlagArgument("-to", 0, name);
            // The order matters: in batch mode the pointer is null, and the short circuit keeps
            // indexOf from being called on it. A negative index means the name is unknown.
            if (!exist || panels->indexOf(name.asChar()) < 0)
                return viewport::unknownPanelError("getPanel", name.asChar());
            setResult(MString("modelPanel"));
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-typ")) {
            MString type;
            parsed.getFlagArgument("-typ", 0, type);
            MStringArray names;
            // Any other type gives an empty list rather than an error, so a script can ask for
            // panel types this host does not have.
            if (exist && type == "modelPanel")
                for (unsigned int i = 0; i < panels->count(); ++i)
                    names.append(MString(panels->at(int(i))->name().c_str()));
            setResult(names);
            return MStatus::kSuccess;
        }
        // Both flags give the same list: no visibility is consulted, so each panel counts as
        // visible.
        if (parsed.isFlagSet("-all") || parsed.isFlagSet("-vis")) {
            MStringArray names;
            for (unsigned int i = 0; exist && i < panels->count(); ++i)
                names.append(MString(panels->at(int(i))->name().c_str()));
            setResult(names);
            return MStatus::kSuccess;
        }
        return commandError("getPanel", "Give -withFocus, -type, -typeOf or -allPanels.");
    }
};

/// setFocus PANEL
class SetFocusCommand : public MPxCommand {
public:
    static void* creator() { return new SetFocusCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Exactly one name: the minimum and the maximum are both 1, so a missing or second name
        // fails in the parse at the top of doIt.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const std::string name = firstObject(parsed);
        // Called only for its check and its error message. Once it has passed, the indexOf below
        // cannot give the negative index of an unknown name.
        if (!namedPanel("setFocus", name))
            return MStatus::kInvalidParameter;
        Panels::instance().setFocus(Panels::instance().indexOf(name));
        setResult(MString(name.c_str()));
        return MStatus::kSuccess;
    }
};

/// modelPanel [-q | -e] [-camera CAMERA] [-width W] [-height H] [-exists] PANEL. Only the
/// four model panels exist; none can be made or deleted. -width and -height (this host's own
/// flags) size the panel's offscreen surface.
class ModelPanelCommand : public MPxCommand {
public:
    static void* creator() { return new ModelPanelCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        syntax.addFlag("-cam", "-camera", MSyntax::kString);
        syntax.addFlag("-w", "-width", MSyntax::kLong);
        syntax.addFlag("-h", "-height", MSyntax::kLong);
        syntax.addFlag("-ex", "-exists");
        syntax.addFlag("-me", "-modelEditor");
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const std::string name = firstObject(parsed);
        // Answered before namedPanel so that an unknown name, or batch mode, gives false instead
        // of an error. This is the one question modelPanel answers without a panel.
        if (parsed.isFlagSet("-ex")) {
            setResult(Panels::exist() && Panels::instance().indexOf(name) >= 0);
            return MStatus::kSuccess;
        }
        Panel* panel = namedPanel("modelPanel", name);
        if (!panel)
            return MStatus::kInvalidParameter;
        // One value per query: the chain takes the first flag in the order camera, width, height,
        // modelEditor and ignores the others.
        if (parsed.isQuery()) {
            if (parsed.isFlagSet("-cam"))
                setResult(MString(panel->cameraName().c_str()));
            else if (parsed.isFlagSet("-w"))
                setResult(panel->width());
            else if (parsed.isFlagSet("-h"))
                setResult(panel->height());
            else if (parsed.isFlagSet("-me"))
                setResult(MString(panel->name().c_str()));
            else
                return commandError(
                    "modelPanel", "Query -camera, -width, -height or -modelEditor.");
            return MStatus::kSuccess;
        }
        // Plain creation syntax ends here, after the name has been found, which is why the message
        // can say that the panel exists already.
        if (!parsed.isEdit())
            return commandError("modelPanel",
                "The model panels exist already; use -edit or -query on '" + name + "'.");
        // Starting from the present size lets either flag be given alone: on a 640 by 480 panel,
        // -width 800 asks for 800 by 480.
        int width = panel->width(), height = panel->height();
        if (parsed.isFlagSet("-w"))
            parsed.getFlagArgument("-w", 0, width);
        if (parsed.isFlagSet("-h"))
            parsed.getFlagArgument("-h", 0, height);
        // An edit that leaves both sides as they are, such as one with only -camera, does not call
        // setSize at all. Range checking of the new size is left to setSize, whose status is
        // passed on.
        if (width != panel->width() || height != panel->height()) {
            status = panel->setSize(width, height);
            if (!status)
                return status;
        }
        // Applied after the size, so when the camera is refused the command fails but a new size
        // given with it stays in effect.
        if (parsed.isFlagSet("-cam")) {
            MString camera;
            parsed.getFlagArgument("-cam", 0, camera);
            status = panel->setCamera(camera.asChar());
            if (!status)
                return status;
        }
        setResult(MString(name.c_str()));
        return MStatus::kSuccess;
    }
};

/// modelEditor [-q | -e] -displayAppearance wireframe|smoothShaded|flatShaded|boundingBox|points
/// [-grid BOOL] PANEL. A panel's editor has the panel's name.
class ModelEditorCommand : public MPxCommand {
public:
    static void* creator() { return new ModelEditorCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.enableEdit(true);
        syntax.addFlag("-da", "-displayAppearance", MSyntax::kString);
        syntax.addFlag("-gr", "-grid", MSyntax::kBoolean);
        syntax.addFlag("-cam", "-camera", MSyntax::kString);
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        struct Appearance {
            const char* name;
            M3dView::DisplayStyle style;
        };
        // Read in both directions: a query goes from style to name, an edit from name to style. A
        // style added here becomes known to both, but the error text below lists the names by hand
        // and needs the same addition.
        static const Appearance kAppearances[] = {{"wireframe", M3dView::kWireFrame},
            {"smoothShaded", M3dView::kGouraudShaded}, {"flatShaded", M3dView::kFlatShaded},
            {"boundingBox", M3dView::kBoundingBox}, {"points", M3dView::kPoints}};
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const std::string name = firstObject(parsed);
        Panel* panel = namedPanel("modelEditor", name);
        if (!panel)
            return MStatus::kInvalidParameter;
        if (parsed.isQuery()) {
            if (parsed.isFlagSet("-da")) {
                for (const Appearance& appearance : kAppearances)
                    if (appearance.style == panel->displayStyle())
                        setResult(MString(appearance.name));
            } else if (parsed.isFlagSet("-gr")) {
                // -grid is not a setting of its own: it reads and writes the panel's ornaments
                // switch, the same one that playblast sets for a single frame with -showOrnaments.
                setResult(panel->showOrnaments());
            } else if (parsed.isFlagSet("-cam")) {
                setResult(MString(panel->cameraName().c_str()));
            } else {
                return commandError("modelEditor", "Query -displayAppearance, -grid or -camera.");
            }
            return MStatus::kSuccess;
        }
        // Unlike modelPanel, this command does not ask for -edit: whatever is not a query is taken
        // as an edit. With no flag it changes nothing and returns the panel's name.
        if (parsed.isFlagSet("-da")) {
            MString value;
            parsed.getFlagArgument("-da", 0, value);
            // Points into the static table, so it stays valid after the loop. Names are compared
            // exactly, including case, so "Wireframe" is refused; null after the loop means no
            // match.
            const Appearance* chosen = nullptr;
            for (const Appearance& appearance : kAppearances)
                if (value == appearance.name)
                    chosen = &appearance;
            if (!chosen)
                return commandError("modelEditor",
                    "Unknown -displayAppearance '" + std::string(value.asChar())
                        + "': use wireframe, smoothShaded, flatShaded, boundingBox or points.");
            panel->setDisplayStyle(chosen->style);
        }
        if (parsed.isFlagSet("-gr")) {
            bool grid = true;
            parsed.getFlagArgument("-gr", 0, grid);
            panel->setShowOrnaments(grid);
        }
        // Last of the three settings: if the camera is refused, an appearance or grid given in the
        // same call has already been applied and stays.
        if (parsed.isFlagSet("-cam")) {
            MString camera;
            parsed.getFlagArgument("-cam", 0, camera);
            status = panel->setCamera(camera.asChar());
            if (!status)
                return status;
        }
        setResult(MString(name.c_str()));
        return MStatus::kSuccess;
    }
};

/// lookThru CAMERA [PANEL]: the panel (the focused one by default) looks through the camera.
/// lookThru -q [PANEL] gives the camera.
class LookThruCommand : public MPxCommand {
public:
    static void* creator() { return new LookThruCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        // From none to two objects, because what each position means depends on the mode; doIt
        // sorts that out.
        syntax.setObjectType(MSyntax::kStringObjects, 0, 2);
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
        // Has to come before the default panel name is worked out, since focused() needs panels.
        // It also gives batch mode the kFailure status, which the check through namedPanel would
        // turn into kInvalidParameter.
        if (!Panels::exist())
            return commandError(
                "lookThru", "There are no model panels in batch mode.", MStatus::kFailure);
        const bool query = parsed.isQuery();
        // Where the panel name stands among the objects. In "lookThru persp modelPanel4" it is
        // object 1, after the camera; in "lookThru -q modelPanel4" there is no camera and it is
        // object 0.
        const unsigned int panelAt = query ? 0 : 1;
        if (!query && objects.length() == 0)
            return commandError("lookThru", "Give the camera to look through.");
        // A missing panel name falls back to the focused panel. Its name then goes through the
        // same lookup as a typed one, so there is a single path from here on.
        const std::string panelName = objects.length() > panelAt
            ? objects[panelAt].asChar()
            : Panels::instance().focused().name();
        Panel* panel = namedPanel("lookThru", panelName);
        if (!panel)
            return MStatus::kInvalidParameter;
        if (!query) {
            status = panel->setCamera(objects[0].asChar());
            if (!status)
                return status;
        }
        // Read back from the panel rather than echoed from the argument, so query and edit both
        // report the camera as the panel itself names it.
        setResult(MString(panel->cameraName().c_str()));
        return MStatus::kSuccess;
    }
};

/// refresh [-force] [-currentView]: redraws every panel, or only the focused one.
class RefreshCommand : public MPxCommand {
public:
    static void* creator() { return new RefreshCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-f", "-force");
        syntax.addFlag("-cv", "-currentView");
        syntax.addFlag("-su", "-suspend", MSyntax::kBoolean);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (parsed.isFlagSet("-su"))
            return MStatus::kSuccess; // every refresh is asked for explicitly here
        // Without views there is nothing to bring up to date: like the real host's batch
        // mode, refresh does nothing then, so scripts written for the interface run unchanged.
        if (!Panels::exist())
            return MStatus::kSuccess;
        // Without a GL device this only warns and succeeds, so a script can carry on. playblast
        // treats the same condition as a failure, because it owes its caller a file.
        if (!viewport::GlDevice::instance().available()) {
            output::warning("refresh: " + viewport::noDeviceMessage("Refreshing the views"));
            return MStatus::kSuccess;
        }
        Panels& panels = Panels::instance();
        // Only the focused panel is drawn, and its status becomes the command's.
        if (parsed.isFlagSet("-cv"))
            return panels.focused().refresh();
        // Stops at the first panel that fails and returns its status; the panels after it are not
        // redrawn.
        for (unsigned int i = 0; i < panels.count(); ++i) {
            status = panels.at(int(i))->refresh();
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }
};

/// World bounding box of the shapes under `roots` (the whole scene when empty), cameras left
/// out. False when there is nothing to fit.
bool sceneBounds(const std::vector<MObject>& roots, MBoundingBox& bounds)
{
    // Tells the first shape from later ones and is also the return value. While it is false,
    // bounds has not been written, so a caller must not use bounds after a false result.
    bool found = false;
    auto addShape = [&](const MObject& node) {
        // Transforms pass through here without effect; their shapes arrive separately as
        // descendants. A camera would otherwise get the unit box below and draw the fit towards
        // itself.
        if (!node.hasFn(MFn::kShape) || node.hasFn(MFn::kCamera))
            return;
        // One path per node: an instanced shape is measured at a single one of its places, not at
        // all of them.
        MDagPath path;
        if (!MDagPath::getAPathTo(node, path))
            return;
        // A mesh by its points; any other shape (a locator has no extent of its own here) by a
        // unit box round where it stands, the size a locator draws at, so fitting one alone
        // frames it rather than putting the camera on it.
        MBoundingBox box;
        MPointArray points;
        MPxSurfaceShape* surface = MPxSurfaceShapeAccess::shapeOf(node);
        // The function set is built on the path, not the node, because world-space points need to
        // know which instance is meant. A mesh without points fails this test and falls through to
        // the branches below.
        if (node.hasFn(MFn::kMesh) && MFnMesh(path).getPoints(points, MSpace::kWorld)
            && points.length() > 0) {
            for (unsigned int i = 0; i < points.length(); ++i)
                box.expand(points[i]);
        } else if (surface && surface->isBounded()) {
            // A bounded plug-in shape by its own box; an empty one has nothing to fit.
            MBoundingBox local = surface->boundingBox();
            // Zero size alone is not enough to be empty: both corners must also lie at the origin.
            // A zero-size box at (2, 0, 0) still counts as a place to frame, while one at the
            // origin is skipped.
            if (local.width() == 0.0 && local.height() == 0.0 && local.depth() == 0.0
                && local.min() == MPoint() && local.max() == MPoint())
                return;
            // From the shape's own space to world space. The result is again aligned to the axes,
            // so it can grow: a box 2 by 2 in X and Z, turned 45 degrees about Y, becomes about
            // 2.83 wide in both.
            local.transformUsing(path.inclusiveMatrix());
            box = local;
        } else if (MBoundingBox own;
                   node.hasFn(MFn::kPluginLocatorNode) && dag::objectBoundingBox(node, own)) {
            // A bounded plug-in locator by its own box.
            own.transformUsing(path.inclusiveMatrix());
            box = own;
        } else {
            // Multiplying the origin by the matrix leaves just the world position. The box is
            // built in world axes, so the object's scale and rotation do not affect it: a locator
            // at (3, 0, 0) covers X from 2 to 4.
            const MPoint origin = MPoint() * path.inclusiveMatrix();
            const MVector halfSize(1.0, 1.0, 1.0);
            box = MBoundingBox(origin - halfSize, origin + halfSize);
        }
        // The first box replaces what the caller passed in, so old contents of bounds never widen
        // the result. Later boxes are merged with it.
        if (!found)
            bounds = box;
        else
            bounds.expand(box);
        found = true;
    };
    // No roots means starting at the world node, whose descendants are the whole scene. That is
    // how an empty selection comes to fit everything.
    const std::vector<MObject> starts
        = roots.empty() ? std::vector<MObject>{dag::worldNode()} : roots;
    for (const MObject& root : starts) {
        // The root is tested as well as its descendants, so selecting a shape directly works like
        // selecting its transform. If roots overlap, a shape is added twice, which does not change
        // the box.
        addShape(root);
        for (const MObject& node : dag::descendantsOf(root))
            addShape(node);
    }
    return found;
}

// Sets a numeric attribute by name. An attribute the node lacks gives a null plug and is skipped
// without an error.
void setNumber(const MObject& node, const char* attribute, double value)
{
    MPlug plug = MFnDependencyNode(node).findPlug(attribute, false);
    if (!plug.isNull())
        plug.setValue(value);
}

/// viewFit [-allObjects] [-panel PANEL] [-fitFactor F] [OBJECTS]: moves the panel's camera
/// back along its view axis until the objects (the selection, or everything when nothing is
/// selected or with -allObjects) fill the view; an orthographic camera widens instead.
class ViewFitCommand : public MPxCommand {
public:
    static void* creator() { return new ViewFitCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-all", "-allObjects");
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        syntax.addFlag("-f", "-fitFactor", MSyntax::kDouble);
        syntax.setObjectType(MSyntax::kSelectionList, 0);
        // With no object named, getObjects gives the active selection instead, so doIt needs no
        // separate case for it.
        syntax.useSelectionAsDefault(true);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (!Panels::exist())
            return commandError(
                "viewFit", "There are no model panels in batch mode.", MStatus::kFailure);
        std::string panelName = Panels::instance().focused().name();
        if (parsed.isFlagSet("-p")) {
            MString name;
            parsed.getFlagArgument("-p", 0, name);
            panelName = name.asChar();
        }
        Panel* panel = namedPanel("viewFit", panelName);
        if (!panel)
            return MStatus::kInvalidParameter;
        double factor = 1.0;
        if (parsed.isFlagSet("-f"))
            parsed.getFlagArgument("-f", 0, factor);
        // Written as a negated comparison so that a NaN is refused along with zero and negatives.
        // The radius is divided by this value further down.
        if (!(factor > 0.0))
            return commandError("viewFit", "-fitFactor must be above 0.");
        // Left empty by -allObjects, by an empty selection, and by a selection holding no DAG
        // nodes, such as a lone shading node. In each case sceneBounds measures the whole scene.
        std::vector<MObject> roots;
        if (!parsed.isFlagSet("-all")) {
            MSelectionList list;
            parsed.getObjects(list);
            for (unsigned int i = 0; i < list.length(); ++i) {
                MObject node;
                // Takes the whole node behind each entry, so selected vertices or faces fit the
                // complete mesh they belong to.
                if (list.getDependNode(i, node) && dag::isDagNode(node))
                    roots.push_back(node);
            }
        }
        MBoundingBox bounds;
        if (!sceneBounds(roots, bounds)) {
            setResult(MString(panel->cameraName().c_str()));
            return MStatus::kSuccess; // nothing to fit: the camera stays
        }
        MDagPath camera;
        if (!panel->cameraPath(camera))
            return commandError(
                "viewFit", "Panel '" + panelName + "' has no camera.", MStatus::kFailure);
        // The lens attributes are on the camera shape, but position is on the transform above it.
        // The copy is popped one level so that camera can still be used for the shape.
        MDagPath transformPath = camera;
        transformPath.pop();
        const MObject transform = transformPath.node();
        // The new position is worked out in world space and written straight into the translate
        // channels, which are relative to the parent. Under a parent with its own transform the
        // camera would land somewhere else.
        if (!dag::isWorld(dag::parentOf(transform)))
            return commandError("viewFit",
                "The camera '" + panel->cameraName()
                    + "' is parented; only a top-level camera can be fitted.");
        const MMatrix world = camera.inclusiveMatrix();
        // The third row of the matrix is the camera's own Z axis in world space. A camera looks
        // down its negative Z, so this points from the scene back towards the camera.
        const MVector back(world.matrix[2][0], world.matrix[2][1], world.matrix[2][2]);
        const MPoint center = bounds.center();
        // Half the diagonal is the radius of a sphere round the box, so the fit holds from any
        // view direction. A 2 by 2 by 2 box gives about 1.73. The floor of 0.001 keeps a single
        // point from giving zero distance. A fit factor of 0.5 doubles the radius and leaves a
        // margin; 2 halves it and moves in closer.
        const double radius = std::max(0.5 * (bounds.max() - bounds.min()).length(), 1e-3) / factor;
        MFnDependencyNode shape(camera.node());
        const bool ortho = shape.findPlug("orthographic", false).asBool();
        const double aspect = double(panel->width()) / double(panel->height());
        double distance = 0.0;
        if (ortho) {
            // Distance does not change the size of things in an orthographic view, so the present
            // one is kept and only the width decides the fit.
            distance = shape.findPlug("centerOfInterest", false).asDouble();
            // The attribute is the horizontal extent, and the vertical one is that divided by the
            // aspect. On a wide panel the width has to grow for the height to fit: radius 5 at
            // aspect 2 gives width 20 and height 10. On a tall panel the width is the tight side
            // and 2 * radius is enough.
            setNumber(camera.node(), "orthographicWidth", 2.0 * radius * std::max(1.0, aspect));
        } else {
            const double focal = shape.findPlug("focalLength", false).asDouble();
            const double aperture = shape.findPlug("horizontalFilmAperture", false).asDouble();
            // Tangent of half the horizontal view angle. The aperture is in inches and the focal
            // length in millimetres, hence 25.4. An aperture of 1.417 with a 35 mm lens gives
            // about 0.514.
            const double tanHalfX = 0.5 * aperture * 25.4 / focal;
            // The narrower of the two half angles decides. At aspect 1.5 the vertical tangent is
            // 0.514 / 1.5, about 0.343, and is used; below aspect 1 the horizontal one is smaller.
            const double tanHalf = std::min(tanHalfX, tanHalfX / aspect);
            // Sine, not tangent, because the sphere has to touch the slanted sides of the view.
            // Dividing by the tangent would put the camera too near and cut off the sphere's edge.
            // With tangent 0.343 and radius 1 the distance is about 3.08.
            distance = radius / std::sin(std::atan(tanHalf));
            // Keeps the camera's point of interest on the centre of the fitted objects. The
            // orthographic branch gets the same effect by using the existing value as its
            // distance.
            setNumber(camera.node(), "centerOfInterest", distance);
        }
        // Normalized because a scale on the camera's transform would lengthen the axis and with it
        // the distance. Only the position is changed, so the view direction stays as it was.
        const MPoint eye = center + back.normal() * distance;
        setNumber(transform, "translateX", eye.x);
        setNumber(transform, "translateY", eye.y);
        setNumber(transform, "translateZ", eye.z);
        setResult(MString(panel->cameraName().c_str()));
        return MStatus::kSuccess;
    }
};

/// playblast -frame N -format image -compression png -completeFilename PATH
/// [-widthHeight W H] [-percent P] [-editorPanelName PANEL] [-showOrnaments BOOL]
/// [-viewer BOOL] [-offScreen] [-forceOverwrite]: draws one frame of a panel (the focused one
/// by default) and writes it as a PNG image. The time goes to the frame for the drawing and
/// back afterwards. Returns the file written. There are no viewports in batch mode, so there
/// it fails.
class PlayblastCommand : public MPxCommand {
public:
    static void* creator() { return new PlayblastCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-fr", "-frame", MSyntax::kDouble);
        syntax.addFlag("-fmt", "-format", MSyntax::kString);
        syntax.addFlag("-c", "-compression", MSyntax::kString);
        syntax.addFlag("-cf", "-completeFilename", MSyntax::kString);
        syntax.addFlag("-wh", "-widthHeight", MSyntax::kLong, MSyntax::kLong);
        // Note that -p is the percentage here, while in viewFit it names the panel; playblast
        // takes its panel through -editorPanelName.
        syntax.addFlag("-p", "-percent", MSyntax::kLong);
        syntax.addFlag("-epn", "-editorPanelName", MSyntax::kString);
        syntax.addFlag("-orn", "-showOrnaments", MSyntax::kBoolean);
        syntax.addFlag("-v", "-viewer", MSyntax::kBoolean);
        syntax.addFlag("-os", "-offScreen");
        syntax.addFlag("-fo", "-forceOverwrite");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (!Panels::exist())
            return commandError(
                "playblast", "There are no viewports in batch mode.", MStatus::kFailure);
        // Shared by the string flags below; each use reads its flag first, so no value carries
        // over from one to the next.
        MString text;
        // -format and -compression may be left out. They are there so that scripts can name them,
        // and any value other than the one this host writes is an error.
        if (parsed.isFlagSet("-fmt")) {
            parsed.getFlagArgument("-fmt", 0, text);
            if (text != "image")
                return commandError("playblast",
                    "The -format '" + std::string(text.asChar())
                        + "' is not supported: use image.");
        }
        if (parsed.isFlagSet("-c")) {
            parsed.getFlagArgument("-c", 0, text);
            if (text != "png")
                return commandError("playblast",
                    "The -compression '" + std::string(text.asChar())
                        + "' is not supported: use png.");
        }
        if (!parsed.isFlagSet("-cf"))
            return commandError("playblast", "Give the image file with -completeFilename.");
        parsed.getFlagArgument("-cf", 0, text);
        const std::string path = text.asChar();
        if (path.empty() || path.back() == '/')
            return commandError("playblast", "The -completeFilename '" + path + "' names no file.");
        // Checked before anything is drawn, so a mistyped folder costs neither a time change nor a
        // redraw.
        if (const std::string missing = missingFolderMessage(path); !missing.empty())
            return commandError("playblast", missing);
        std::string panelName = Panels::instance().focused().name();
        if (parsed.isFlagSet("-epn")) {
            parsed.getFlagArgument("-epn", 0, text);
            panelName = text.asChar();
        }
        Panel* panel = namedPanel("playblast", panelName);
        if (!panel)
            return MStatus::kInvalidParameter;
        // The panel's own size is the default, and -percent below scales whichever size is in
        // force.
        int width = panel->width(), height = panel->height();
        if (parsed.isFlagSet("-wh")) {
            parsed.getFlagArgument("-wh", 0, width);
            parsed.getFlagArgument("-wh", 1, height);
            // Checked before -percent scales them, which would round a zero or negative side
            // up to one pixel.
            if (width < 1 || height < 1)
                return commandError("playblast",
                    "-widthHeight " + std::to_string(width) + " " + std::to_string(height)
                        + " is out of range: each side is at least 1 pixel.");
        }
        if (parsed.isFlagSet("-p")) {
            int percent = 100;
            parsed.getFlagArgument("-p", 0, percent);
            if (percent < 1 || percent > 100)
                return commandError("playblast",
                    "-percent " + std::to_string(percent) + " is out of range: give 1 to 100.");
            // In 64 bits: a -widthHeight near the int limit must not wrap into a small size
            // that setSize would accept.
            const auto scaled = [percent](int side) {
                // The division rounds down, so 1001 at 50 percent becomes 500. One pixel at 50
                // percent would become 0, which is why the result is raised to at least 1.
                const long long value = std::max(1LL, (long long)side * percent / 100);
                return int(std::min<long long>(value, std::numeric_limits<int>::max()));
            };
            width = scaled(width);
            height = scaled(height);
        }
        // The last check before the panel is touched: a failure up to this point leaves nothing to
        // put back.
        if (!viewport::GlDevice::instance().available())
            return commandError("playblast", viewport::noDeviceMessage("Writing '" + path + "'"),
                MStatus::kFailure);

        // Draw with the asked-for size, ornaments and time; put each back afterwards.
        const int oldWidth = panel->width(), oldHeight = panel->height();
        const bool oldOrnaments = panel->showOrnaments();
        // The only change made so far, so a refusal can return at once. Once it has succeeded, the
        // code must reach the restoring lines below; hence the steps from here on record failures
        // in status instead of returning.
        status = panel->setSize(width, height);
        if (!status)
            return status;
        if (parsed.isFlagSet("-orn")) {
            bool ornaments = true;
            parsed.getFlagArgument("-orn", 0, ornaments);
            panel->setShowOrnaments(ornaments);
        }
        TimeControl& time = TimeControl::instance();
        const double oldSeconds = time.currentSeconds();
        bool timeMoved = false;
        if (parsed.isFlagSet("-fr")) {
            double frame = 0.0;
            parsed.getFlagArgument("-fr", 0, frame);
            // The frame number is read in the current UI time unit: at 24 frames a second, frame
            // 48 is 2 seconds.
            const double seconds = MTime(frame, MTime::uiUnit()).as(MTime::kSeconds);
            // Asking for the frame the scene is already at leaves the time alone, so no time
            // change is triggered either before or after the drawing.
            if (seconds != oldSeconds) {
                status = time.setCurrentSeconds(seconds);
                // True only if the time really was set, so the code below does not put back a time
                // that never moved.
                timeMoved = bool(status);
            }
        }
        std::vector<unsigned char> pixels;
        // Skipped when the time could not be set, since the image would show the wrong frame.
        if (status)
            status = panel->refresh();
        // Must come before the size is put back: the pixels have to be read while the surface
        // still has the size that was drawn, as writePng is given that same width and height.
        if (status && !panel->readPixels(pixels))
            status = MStatus::kFailure;
        // From here to setSize the earlier state returns whether or not the drawing worked. The
        // results of these calls are not stored in status, so they do not hide an error from the
        // drawing.
        if (timeMoved)
            time.setCurrentSeconds(oldSeconds);
        panel->setShowOrnaments(oldOrnaments);
        panel->setSize(oldWidth, oldHeight);
        if (!status)
            return status;
        std::string error;
        // Four bytes a pixel, so pixels must hold width * height * 4 of them. Writing comes after
        // the restoring, so a file error also leaves the panel and the time as they were.
        if (!viewport::writePng(path, unsigned(width), unsigned(height), 4, pixels.data(), error))
            return commandError("playblast", error, MStatus::kFailure);
        setResult(MString(path.c_str()));
        return MStatus::kSuccess;
    }
};

// Text form for captured coordinates and colours, with four significant digits: 0.333333 gives
// "0.3333" and 12345.6 gives "1.235e+04". Values nearer zero than 0.00005 print as "0", which
// removes rounding noise and also avoids "-0".
std::string formatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::abs(value) < 5e-5 ? 0.0 : value);
    return text;
}

/// vnhostDrawCapture [-box X0 Y0 Z0 X1 Y1 Z1] [-lines | -texts] OBJECT: captures the object's
/// own draw in its local space (the focused panel, GL feedback mode); a transform with one
/// shape stands for the shape. Returns the counts
/// "lines N", "points N", "polygons N", "bitmaps N", "texts N"; with -lines one string per line
/// segment ("x0 y0 z0 x1 y1 z1 r g b a"), with -texts one per drawn text ("x y z TEXT").
class DrawCaptureCommand : public MPxCommand {
public:
    static void* creator() { return new DrawCaptureCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-b", "-box", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble,
            MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        syntax.addFlag("-l", "-lines");
        syntax.addFlag("-t", "-texts");
        syntax.setObjectType(MSyntax::kSelectionList, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        using Kind = viewport::CapturedPrimitive::Kind;
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MSelectionList list;
        parsed.getObjects(list);
        MDagPath path;
        // getDagPath also fails for a node outside the DAG, such as a shading node, so that case
        // gets the same message.
        if (list.length() != 1 || !list.getDagPath(0, path))
            return commandError("vnhostDrawCapture", "Give one DAG object.");
        // A transform with one shape stands for its shape, as selections do; joints draw
        // themselves.
        unsigned int shapes = 0;
        // With no shape or with several, the path stays on the transform: extendToShape can only
        // choose by itself when there is exactly one.
        if (!path.node().hasFn(MFn::kShape) && !path.node().hasFn(MFn::kJoint)
            && path.numberOfShapesDirectlyBelow(shapes) && shapes == 1)
            path.extendToShape();
        // Without -box the capture uses the default extent of CaptureBox.
        viewport::CaptureBox box;
        if (parsed.isFlagSet("-b")) {
            double v[6];
            for (unsigned int i = 0; i < 6; ++i)
                parsed.getFlagArgument("-b", i, v[i]);
            box.minimum = MPoint(v[0], v[1], v[2]);
            box.maximum = MPoint(v[3], v[4], v[5]);
            // Each axis needs a real extent, so a flat box such as 0 0 0 1 1 0 is refused. The
            // negated form refuses NaN values too.
            if (!(v[0] < v[3] && v[1] < v[4] && v[2] < v[5]))
                return commandError(
                    "vnhostDrawCapture", "-box needs its minimum below its maximum.");
        }
        if (!Panels::exist())
            return commandError(
                "vnhostDrawCapture", "There are no viewports in batch mode.", MStatus::kFailure);
        viewport::Capture capture;
        status = viewport::captureObjectDrawing(path, box, capture);
        if (!status)
            return status;
        // An overflow is reported as an error and not as a short list, so a caller comparing
        // counts cannot mistake a cut-off capture for the full drawing.
        if (capture.overflowed)
            return commandError("vnhostDrawCapture",
                "The drawing of '" + std::string(path.partialPathName().asChar())
                    + "' does not fit the capture buffer; its primitives would be incomplete.",
                MStatus::kFailure);
        MStringArray result;
        // -lines is looked at before -texts, so giving both returns the lines.
        if (parsed.isFlagSet("-l")) {
            for (const viewport::CapturedPrimitive* line : capture.ofKind(Kind::Line)) {
                std::string text;
                for (const viewport::CapturedVertex& v : line->vertices)
                    text += formatNumber(v.position.x) + " " + formatNumber(v.position.y) + " "
                        + formatNumber(v.position.z) + " ";
                // A line has one colour in the output, that of its first vertex. A white segment
                // from the origin along X reads "0 0 0 1 0 0 1 1 1 1": two positions, then the
                // colour with alpha.
                const MColor& c = line->vertices.front().color;
                text += formatNumber(c.r) + " " + formatNumber(c.g) + " " + formatNumber(c.b) + " "
                    + formatNumber(c.a);
                result.append(MString(text.c_str()));
            }
        } else if (parsed.isFlagSet("-t")) {
            // The text comes last because it may contain spaces; a reader takes three numbers and
            // treats the rest as the text.
            for (const viewport::CapturedText& text : capture.texts)
                result.append(
                    MString((formatNumber(text.position.x) + " " + formatNumber(text.position.y)
                        + " " + formatNumber(text.position.z) + " " + text.text)
                                .c_str()));
        } else {
            // The order of this table is the order of the returned strings. Texts are counted from
            // their own list, not as a kind of primitive.
            const std::pair<const char*, size_t> counts[] = {
                {"lines", capture.count(Kind::Line)},
                {"points", capture.count(Kind::Point)},
                {"polygons", capture.count(Kind::Polygon)},
                {"bitmaps", capture.count(Kind::Bitmap)},
                {"texts", capture.texts.size()},
            };
            for (const auto& [name, count] : counts)
                result.append(MString((std::string(name) + " " + std::to_string(count)).c_str()));
        }
        setResult(result);
        return MStatus::kSuccess;
    }
};

} // namespace

// Installs two hooks in the dag code and then the commands. The hooks let dag measure plug-in
// locators and announce the startup cameras without the dag code having to know the viewport
// classes.
void registerViewportCommands()
{
    // A plug-in locator is measured by its own boundingBox() when it says it is bounded.
    dag::addShapeBounds([](const MObject& shape, MBoundingBox& box) {
        // False is for shapes of other kinds. A plug-in locator gives true in each case, but box
        // is left as it came in when the locator is not bounded.
        if (!shape.hasFn(MFn::kPluginLocatorNode))
            return false;
        const Node* node = Node::from(shape);
        // The cast gives null when the node has no user object or one of another class, so both
        // cases skip the box below.
        const auto* locator
            = node ? dynamic_cast<const MPxLocatorNode*>(node->userNode()) : nullptr;
        // The box is in the locator's own space; sceneBounds moves it to world space with the
        // path's matrix.
        if (locator && locator->isBounded())
            box = locator->boundingBox();
        return true;
    });
    dag::setStartupCamerasHook([] {
        // Asked when the hook runs, not when it is installed, so registration works the same in
        // batch mode and with the interface.
        if (Panels::exist())
            Panels::instance().takeUpCameras();
    });
    auto& registry = CommandRegistry::instance();
    // Each name is registered with its creator and its syntax function; the syntax() that doIt
    // parses with comes from the latter, so the two must belong to the same class.
    registry.registerBuiltin("getPanel", GetPanelCommand::creator, GetPanelCommand::newSyntax);
    registry.registerBuiltin("setFocus", SetFocusCommand::creator, SetFocusCommand::newSyntax);
    registry.registerBuiltin(
        "modelPanel", ModelPanelCommand::creator, ModelPanelCommand::newSyntax);
    registry.registerBuiltin(
        "modelEditor", ModelEditorCommand::creator, ModelEditorCommand::newSyntax);
    registry.registerBuiltin("lookThru", LookThruCommand::creator, LookThruCommand::newSyntax);
    registry.registerBuiltin("refresh", RefreshCommand::creator, RefreshCommand::newSyntax);
    registry.registerBuiltin("viewFit", ViewFitCommand::creator, ViewFitCommand::newSyntax);
    registry.registerBuiltin("playblast", PlayblastCommand::creator, PlayblastCommand::newSyntax);
    registry.registerBuiltin(
        "vnhostDrawCapture", DrawCaptureCommand::creator, DrawCaptureCommand::newSyntax);
}

} // namespace vnhost
