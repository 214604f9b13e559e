// The spaceLocator and joint commands.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/dagAlgo.h"
#include "dag/dagCommandAlgo.h"
#include "dag/dagCommands.h"
#include "dag/jointNode.h"
#include "dag/locatorNode.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

namespace vnhost::dag {

namespace {

/// Renames `node` through the modifier, at once (the name it got is its name afterwards).
MStatus renameNow(MDagModifier& modifier, const MObject& node, const std::string& name)
{
    // renameNode only queues the rename and doIt carries it out. A rename that cannot be queued
    // never reaches doIt.
    MStatus status = modifier.renameNode(node, MString(name.c_str()));
    if (status)
        status = modifier.doIt();
    return status;
}

// The selection holds a DAG path, not a bare node; a node that has no path gives an empty list.
MSelectionList only(const MObject& node)
{
    MSelectionList list;
    MDagPath path;
    if (MDagPath::getAPathTo(node, path))
        list.add(path);
    return list;
}

/// spaceLocator [-n name] [-p x y z]: a transform with a locator shape, selected.
class SpaceLocatorCommand : public DagEditCommand {
public:
    static void* creator() { return new SpaceLocatorCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag(
            "-p", "-position", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Asked for a shape type without a parent, the modifier also makes a transform above the
        // shape and returns that transform.
        const MObject transform = modifier().createNode("locator", MObject(), &status);
        if (!status)
            return status;
        // The nodes have to be in the scene before childrenOf can find the shape, and front()
        // below needs a list that is not empty.
        status = modifier().doIt();
        if (!status)
            return status;
        const MObject shape = childrenOf(transform).front();
        if (parsed.isFlagSet("-n")) {
            // The transform is renamed first because the shape's name is built from the name the
            // transform really got: if "ball3" is asked for and "ball4" is given, the shape
            // becomes "ballShape4".
            status = renameNow(modifier(), transform, parsed.flagArgumentString("-n", 0).asChar());
            if (status)
                status = renameNow(modifier(), shape, shapeNameFor(nodeName(transform)));
            if (!status) {
                revert();
                return status;
            }
        }
        if (parsed.isFlagSet("-p")) {
            // The position offsets the marker from its transform, which stays at the origin.
            const MVector p = flagTriple(parsed, "-p");
            const MObject* channels[3] = {&LocatorNode::localPositionX,
                &LocatorNode::localPositionY, &LocatorNode::localPositionZ};
            // The three writes are queued on the shape and run by the single doIt below.
            for (int i = 0; i < 3; ++i)
                modifier().newPlugValueDouble(MPlug(shape, *channels[i]), p[i]);
            status = modifier().doIt();
            if (!status) {
                revert();
                return status;
            }
        }
        // The selection changes only after every step that can fail, so an error return never gets
        // as far as replacing it.
        select(only(transform));
        // The names are read after the renames: the transform's first, then the shape's.
        MStringArray result;
        result.append(MString(nodeName(transform).c_str()));
        result.append(MString(nodeName(shape).c_str()));
        setResult(result);
        return MStatus::kSuccess;
    }
};

/// The first selected joint, or null.
MObject selectedJoint()
{
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    // Selected nodes of other types are passed over, so a joint is found even when something else
    // was selected before it.
    for (MItSelectionList it(selection); !it.isDone(); it.next()) {
        MObject node;
        if (it.getDependNode(node) && node.hasFn(MFn::kJoint))
            return node;
    }
    return MObject();
}

/// joint [-p x y z] [-r] [-n name] [-rad radius]: a joint under the selected joint (or the world),
/// at the world position (-r: relative to its parent joint), selected.
class JointCommand : public DagEditCommand {
public:
    static void* creator() { return new JointCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag(
            "-p", "-position", MSyntax::kDistance, MSyntax::kDistance, MSyntax::kDistance);
        // Absolute is what happens without -r, so doIt tests only for -r; when both flags are
        // given, -r decides.
        syntax.addFlag("-a", "-absolute");
        syntax.addFlag("-r", "-relative");
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-rad", "-radius", MSyntax::kDouble);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Checked before anything is created, so there is nothing to revert here. Zero is refused
        // too.
        if (parsed.isFlagSet("-rad") && parsed.flagArgumentDouble("-rad", 0) <= 0.0)
            return commandError("joint", "The radius (-radius) must be positive.");
        // Null when no joint is selected; the new joint then goes under the world and needs no
        // inverse scale links.
        const MObject parent = selectedJoint();
        const MObject joint = modifier().createNode("joint", parent, &status);
        if (!status)
            return status;
        if (!parent.isNull())
            queueInverseScaleLinks(joint, parent, modifier());
        if (parsed.isFlagSet("-rad"))
            modifier().newPlugValueDouble(
                MPlug(joint, JointNode::radius), parsed.flagArgumentDouble("-rad", 0));
        // Creation, scale links and radius were queued together and run here. From here on a
        // failed step skips the later ones and ends at the one revert below.
        status = modifier().doIt();
        if (status && parsed.isFlagSet("-n"))
            status = renameNow(modifier(), joint, parsed.flagArgumentString("-n", 0).asChar());
        // The position has to wait until the joint is in the DAG: before that, parentOf finds no
        // parent and parentWorldMatrix would give the identity, leaving a world position
        // unconverted.
        if (status && parsed.isFlagSet("-p")) {
            const MVector p = flagTriple(parsed, "-p");
            TransformValues values = readTransformValues(joint);
            // A world position is brought into the parent's space. Under an unrotated, unscaled
            // parent at (0, 5, 0), "-p 0 8 0" gives the translation (0, 3, 0), while with -r it
            // stays (0, 8, 0). The MPoint matters, as a vector would ignore the matrix's
            // translation.
            values.translate = parsed.isFlagSet("-r")
                ? p
                : MVector(MPoint(p) * parentWorldMatrix(joint).inverse());
            status = edit().apply(joint, values);
        }
        if (!status) {
            revert();
            return status;
        }
        select(only(joint));
        setResult(MString(nodeName(joint).c_str()));
        return MStatus::kSuccess;
    }
};

} // namespace

void registerCreationCommands()
{
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "spaceLocator", SpaceLocatorCommand::creator, SpaceLocatorCommand::newSyntax);
    registry.registerBuiltin("joint", JointCommand::creator, JointCommand::newSyntax);
}

} // namespace vnhost::dag
