// The host's move tool and its triad.
#include "interaction/moveTool.h"

#include "base/output.h"
#include "command/commandAccess.h"
#include "command/commandHost.h"
#include "command/undoQueue.h"
#include "dg/nodeTypeRegistry.h"
#include "geometry/surfaceComponentEdit.h"
#include "interaction/manipContainer.h"

#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MEvent.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnFreePointTriadManip.h>
#include <maya/MFnNumericData.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MManipData.h>
#include <maya/MMessage.h>
#include <maya/MModelMessage.h>
#include <maya/MPlug.h>
#include <maya/MPxManipContainer.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vnhost::interaction {

namespace {

// Moves the active selection with a triad and turns each drag into move commands that end up as
// one undo step. The tool makes a new manipulator when it becomes current and again on each
// selection change. A press fixes the targets and the start point; each drag step takes back the
// previous step's commands and runs new ones with the whole offset since the press. Release hands
// the commands of the last step to the undo queue. The tool, the idle triad and the press gather
// their targets from the active selection through the same function, so they agree on what is
// moved and where its centre is.
constexpr unsigned int kMoveManipId = 0x4D564D50; // MVMP

/// What the move tool moves: the selection's component and object names, and where the triad
/// sits for them.
struct MoveTargets {
    // Components and objects are kept apart because move() runs a separate command for each list.
    std::vector<std::string> components;
    std::vector<std::string> objects;
    MObject connectTo; ///< the node of the first item, for connectToDependNode
    bool hasCentre = false;
    MPoint centre;
};

// Divides by w so that the result can be used as a plain position: (2, 4, 6, 2) becomes (1, 2, 3,
// 1). A w of 0 cannot be divided by, so such a point is returned as it is.
MPoint homogenized(const MPoint& p)
{
    return (p.w != 1.0 && p.w != 0.0) ? MPoint(p.x / p.w, p.y / p.w, p.z / p.w) : p;
}

/// The world rotate pivot of a transform (a shape stands for its transform).
bool worldRotatePivot(MDagPath path, MPoint& pivot)
{
    // The pivot belongs to the transform, so a shape's path is shortened by one. The path is a
    // copy, and the caller's own path keeps its shape.
    if (path.node().hasFn(MFn::kShape) && path.length() > 1)
        path.pop();
    MFnDependencyNode node(path.node());
    MPlug rp = node.findPlug("rotatePivot", true);
    if (rp.isNull() || rp.numChildren() < 3)
        return false;
    double v[3] = {0, 0, 0};
    for (unsigned int i = 0; i < 3; ++i)
        rp.child(i).getValue(v[i]);
    // Maya multiplies points as row vectors, so the pivot stands on the left. The inclusive matrix
    // holds the transform's own matrix as well as its parents'.
    pivot = MPoint(v[0], v[1], v[2]) * path.inclusiveMatrix();
    return true;
}

/// The world points of one selected component.
void componentWorldPoints(const MDagPath& path, MObject component, std::vector<MPoint>& out)
{
    const MMatrix world = path.inclusiveMatrix();
    std::vector<MPoint> points;
    // Points found this way are in the shape's local space and need the world matrix. A true
    // result ends the work here even when the list is empty; the iterator below is for shapes that
    // give false.
    if (geometry::shapeComponentPoints(path.node(), component, points)) {
        for (const MPoint& p : points)
            out.push_back(homogenized(p) * world);
        return;
    }
    MStatus status;
    MItGeometry it(path, component, &status);
    if (!status)
        return;
    for (; !it.isDone(); it.next())
        out.push_back(it.position(MSpace::kWorld));
}

// Walks the active list once, in selection order, collecting names, component points and the last
// whole object. Items without a DAG path are skipped and so never become targets.
MoveTargets gatherTargets()
{
    MoveTargets targets;
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    std::vector<MPoint> points;
    MDagPath lead;
    for (unsigned int i = 0; i < list.length(); ++i) {
        MDagPath path;
        MObject component;
        if (!list.getDagPath(i, path, component))
            continue;
        MStringArray names;
        list.getSelectionStrings(i, names);
        std::vector<std::string>& into = component.isNull() ? targets.objects : targets.components;
        for (unsigned int k = 0; k < names.length(); ++k)
            into.push_back(names[k].asChar());
        // The first DAG item wins, whether object or component. If this stays null, rebuild()
        // makes no triad.
        if (targets.connectTo.isNull())
            targets.connectTo = path.node();
        // Later objects overwrite earlier ones, which leaves the last selected as the lead.
        if (component.isNull())
            lead = path;
        else
            componentWorldPoints(path, component, points);
    }
    // Component points take precedence over the lead's pivot, although selected objects are still
    // moved. Points (0,0,0), (4,0,0) and (5,3,0) give the centre (3,1,0).
    if (!points.empty()) {
        MVector sum(0.0, 0.0, 0.0);
        for (const MPoint& p : points)
            sum += MVector(p);
        targets.centre = MPoint(sum / static_cast<double>(points.size()));
        targets.hasCentre = true;
    } else if (lead.isValid()) {
        targets.hasCentre = worldRotatePivot(lead, targets.centre);
    }
    return targets;
}

/// The shortest text that reads back as exactly the number.
std::string exactText(double value)
{
    char text[32];
    // Seventeen significant digits are enough to restore a double exactly, so the loop needs no
    // more. 0.1 already matches at one digit and gives "0.1", where a fixed 17 digits would give
    // 0.10000000000000001.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// Three doubles do not fit MManipData's simple number forms, so they travel in a numeric data
// object. Only x, y and z are passed on.
MManipData threeDoubles(const MPoint& p)
{
    MFnNumericData numeric;
    MObject data = numeric.create(MFnNumericData::k3Double);
    numeric.setData(p.x, p.y, p.z);
    return MManipData(data);
}

/// A whole drag of the move tool as one undo step: the move commands of its last step.
class MoveDragCommand : public MPxCommand {
public:
    // Takes ownership of moves that have already been run, in the order they ran; nothing is
    // executed here.
    explicit MoveDragCommand(std::vector<std::unique_ptr<MPxCommand>> moves)
        : m_moves(std::move(moves))
    {
    }
    bool isUndoable() const override { return true; }
    MStatus undoIt() override
    {
        // Undone last to first, so that each move finds the scene as it left it.
        for (auto it = m_moves.rbegin(); it != m_moves.rend(); ++it)
            (*it)->undoIt();
        return MStatus::kSuccess;
    }
    MStatus redoIt() override
    {
        for (auto& move : m_moves)
            move->redoIt();
        return MStatus::kSuccess;
    }

private:
    std::vector<std::unique_ptr<MPxCommand>> m_moves;
};

/// The move tool's manipulator: one free point triad. Its point follows the selection; a drag
/// moves the selection by the point's offset from where the press found it.
class MoveManip : public MPxManipContainer {
public:
    static void* creator() { return new MoveManip; }
    static MStatus initialize() { return MPxManipContainer::initialize(); }

    // Adds the triad and registers its point for conversion, which makes plugToManipConversion the
    // source of the triad's position. The index has to be read from the triad before it can be
    // registered.
    MStatus createChildren() override
    {
        m_triadPath = addFreePointTriadManip("moveTriad", "point");
        MFnFreePointTriadManip triad(m_triadPath);
        m_pointIndex = triad.pointIndex();
        addPlugToManipConversion(m_pointIndex);
        // A cancelled drag is undone and leaves no undo step. Clearing the flag lets the triad
        // follow the selection again.
        manipData().dragCancelled = [this] {
            putBack();
            m_dragging = false;
        };
        return MStatus::kSuccess;
    }

    MStatus connectToDependNode(const MObject& node) override
    {
        const MStatus status = MPxManipContainer::connectToDependNode(node);
        // Maya wants this call once the connection is made, so it is skipped when the base class
        // fails.
        if (status)
            finishAddingManips();
        return status;
    }

    MManipData plugToManipConversion(unsigned int index) override
    {
        MPoint point;
        getConverterManipValue(index, point);
        // During a drag the triad keeps the point the mouse gave it. Recentring it on the
        // selection would feed the drag's own moves back into the offset.
        if (m_dragging)
            return threeDoubles(point);
        const MoveTargets targets = gatherTargets();
        return threeDoubles(targets.hasCentre ? targets.centre : point);
    }

    MStatus doPress() override
    {
        // Undoes moves still held from a drag that got no release, before the new targets are
        // read.
        putBack();
        m_targets = gatherTargets();
        getConverterManipValue(m_pointIndex, m_start);
        m_applied = MVector(0.0, 0.0, 0.0);
        m_dragging = true;
        return MStatus::kSuccess;
    }

    // Replaces the previous step instead of adding to it: with the point 3 units and then 5 units
    // from the start, the move by 3 is undone and a move by 5 is run. Rounding therefore does not
    // build up over a long drag.
    MStatus doDrag() override
    {
        if (!m_dragging)
            return MStatus::kSuccess;
        MPoint point;
        getConverterManipValue(m_pointIndex, point);
        const MVector offset = point - m_start;
        if (offset == m_applied)
            return MStatus::kSuccess;
        putBack();
        m_applied = MVector(0.0, 0.0, 0.0);
        // Back at the start point no move is held, so a release here records nothing.
        if (offset == MVector(0.0, 0.0, 0.0))
            return MStatus::kSuccess;
        const bool moved = move(offset);
        m_applied = offset;
        return moved ? MStatus::kSuccess : MStatus::kFailure;
    }

    MStatus doRelease() override
    {
        m_dragging = false;
        // A press and release without movement leaves no undo step.
        if (m_moves.empty())
            return MStatus::kSuccess;
        auto command = std::make_unique<MoveDragCommand>(std::move(m_moves));
        // The text has to be set before the command is handed over to the queue.
        CommandAccess::setCommandString(*command, m_moveText);
        m_moves.clear();
        UndoQueue::instance().record(std::move(command));
        return MStatus::kSuccess;
    }

private:
    /// Takes back what the drag's last step moved.
    void putBack()
    {
        for (auto it = m_moves.rbegin(); it != m_moves.rend(); ++it)
            (*it)->undoIt();
        m_moves.clear();
        m_applied = MVector(0.0, 0.0, 0.0);
    }

    /// Moves the targets by a world offset with the move command, keeping its undo records.
    bool move(const MVector& offset)
    {
        m_moveText.clear();
        // The capture has to exist before the first command runs, since its take() below supplies
        // the undo records for this step.
        UndoQueue::Capture capture;
        bool ok = true;
        for (const std::vector<std::string>* names : {&m_targets.components, &m_targets.objects}) {
            if (names->empty())
                continue;
            std::vector<script::Value> args{"-r", "-ws"};
            // The offset is in centimetres, Maya's internal unit, while the command reads UI
            // units: with inches set, 2.54 becomes 1.
            for (double v : {offset.x, offset.y, offset.z})
                args.emplace_back(MDistance(v, MDistance::kCentimeters).as(MDistance::uiUnit()));
            for (const std::string& name : *names)
                args.emplace_back(name);
            script::Value result;
            // A failure in one list does not stop the other from being moved; it only makes the
            // result false.
            if (!CommandRunner::instance().runCommand("move", args, result, {}))
                ok = false;
            // The undo step names the moves with their exact numbers, so they can be made again.
            std::string text = "move -r -ws";
            // Arguments 0 and 1 are the flags already in the text, 2 to 4 the numbers and 5
            // onwards the names, giving for example "move -r -ws 1 0 0 pCube1".
            for (size_t i = 2; i < args.size(); ++i)
                text += " " + (i < 5 ? exactText(args[i].asFloat()) : args[i].asString());
            m_moveText += (m_moveText.empty() ? "" : "; ") + text;
        }
        // Taken after a failure too, so putBack() can undo whatever part did move.
        m_moves = capture.take();
        return ok;
    }

    MDagPath m_triadPath;
    unsigned int m_pointIndex = 0;
    // Fixed at the press, so the drag keeps moving the same items.
    MoveTargets m_targets;
    MPoint m_start;
    // The offset the held moves stand for; zero when none are held.
    MVector m_applied;
    bool m_dragging = false;
    // The moves of the latest drag step only, in the order they were run.
    std::vector<std::unique_ptr<MPxCommand>> m_moves;
    std::string m_moveText;
};

/// The move tool: selects like the select tool and keeps a MoveManip on the selection.
class MoveTool : public MPxSelectionContext {
public:
    MoveTool()
    {
        setTitleString("Move Tool");
        setHelpString("Drag to move the selected objects");
        setImage("move_M.png", kImage1);
    }
    // The callback holds a raw pointer to this tool, so it must be gone before the tool is.
    ~MoveTool() override { removeCallback(); }

    void getClassName(MString& name) const override { name = "manipMove"; }

    void toolOnSetup(MEvent& event) override
    {
        MPxSelectionContext::toolOnSetup(event);
        // Keeps a single registration even if setup runs twice without a cleanup between.
        removeCallback();
        MStatus status;
        m_selectionCallback = MModelMessage::addCallback(
            MModelMessage::kActiveListModified, selectionChanged, this, &status);
        rebuild();
    }

    void toolOffCleanup() override
    {
        // The callback goes first, so no selection change can build a new triad after the old one
        // is deleted.
        removeCallback();
        deleteManipulators();
        MPxSelectionContext::toolOffCleanup();
    }

private:
    static void selectionChanged(void* tool) { static_cast<MoveTool*>(tool)->rebuild(); }

    void removeCallback()
    {
        // Zero means no callback, which lets setup, cleanup and the destructor call this in any
        // order.
        if (m_selectionCallback != 0)
            MMessage::removeCallback(m_selectionCallback);
        m_selectionCallback = 0;
    }

    /// A new triad for the selection as it is now; none when nothing movable is selected.
    void rebuild()
    {
        // Deleted before any early return, so an empty selection leaves no old triad behind.
        deleteManipulators();
        const MoveTargets targets = gatherTargets();
        if (targets.connectTo.isNull())
            return;
        MStatus status;
        MObject manipObject;
        MPxManipContainer* manip
            = MPxManipContainer::newManipulator(kMoveManipType, manipObject, &status);
        if (!status || !manip)
            return;
        // Only a manipulator that connected is given to the context.
        if (manip->connectToDependNode(targets.connectTo))
            addManipulator(manipObject);
    }

    MCallbackId m_selectionCallback = 0;
};

} // namespace

void registerMoveManipType()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // A repeated call finds the type and leaves the first registration in place.
    if (registry.find(kMoveManipType))
        return;
    NodeTypeRegistry::BuiltinType type;
    type.name = kMoveManipType;
    type.id = MTypeId(kMoveManipId);
    type.apiType = MFn::kPluginManipContainer;
    type.kind = MPxNode::kManipContainer;
    type.creator = MoveManip::creator;
    type.initialize = MoveManip::initialize;
    registry.registerBuiltin(type);
}

std::unique_ptr<MPxContext> makeMoveTool()
{
    return std::make_unique<MoveTool>();
}

} // namespace vnhost::interaction
