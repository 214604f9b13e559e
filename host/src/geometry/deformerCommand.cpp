// The deformer command: inserts a deformer of a given type into the history of meshes.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/dagNode.h"
#include "dg/data.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline
#include "geometry/component.h"
#include "geometry/deformerAlgo.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/meshTopology.h"
#include "geometry/objectSetNode.h"
#include "geometry/polyCommands.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MPxGeometryFilter.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

namespace vnhost::geometry {

namespace {

constexpr const char* kCommand = "deformer";

/// One mesh to deform, with the points the deformer moves (a complete component: all of them).
struct Target {
    MObject shape;
    MObject component;
};

/// Adds `name` (a mesh shape, its transform, or one of those with a vertex component) to
/// the targets; a shape named twice gets the union of its components.
MStatus addTarget(const std::string& name, std::vector<Target>& targets)
{
    const size_t dot = name.find('.');
    const std::string nodeName = name.substr(0, dot);
    MObject shape;
    if (!findNode(nodeName).isNull() && !findNode(nodeName).hasFn(MFn::kMesh)
        && !findNode(nodeName).hasFn(MFn::kTransform))
        return commandError(kCommand, "'" + nodeName + "' is not deformable geometry.");
    MStatus status = meshShapeNamed(kCommand, nodeName, shape);
    if (!status)
        return status;
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
    if (!mesh)
        return commandError(kCommand, "'" + nodeName + "' has no geometry to deform.");
    const int pointCount = mesh->numVertices();

    MObject component;
    if (dot == std::string::npos) {
        component = Component::create(MFn::kMeshVertComponent);
        Component::from(component)->setComplete(true, pointCount);
    } else {
        if (!Component::meshSuffixType(name.substr(dot + 1)))
            return commandError(kCommand, "'" + name + "' names no points of a mesh.");
        // Edges and faces deform their vertices.
        std::string why;
        std::optional<MObject> parsed = suffixVertices(*mesh, name.substr(dot + 1), &why);
        if (!parsed || !parsed->hasFn(MFn::kMeshVertComponent))
            return commandError(kCommand,
                "'" + name + "' names points beyond those of '" + MFnDagNode(shape).name().str()
                    + "'" + (why.empty() ? "" : ": " + why) + ".");
        const Component* named = Component::from(*parsed);
        component = Component::copy(*parsed);
        if (named->isComplete())
            Component::from(component)->setComplete(true, pointCount);
    }
    for (Target& target : targets) {
        if (target.shape != shape)
            continue;
        Component* existing = Component::from(target.component);
        const Component* added = Component::from(component);
        if (added->isComplete())
            target.component = component;
        else if (!existing->isComplete())
            for (int index : added->elements())
                existing->addElement(index);
        return MStatus::kSuccess;
    }
    targets.push_back({shape, component});
    return MStatus::kSuccess;
}

/// deformer -type T [-n name] [objects]: makes a deformer of type T and puts it in the history
/// of each given (or selected) mesh. The first deformer of a mesh gets an original shape
/// (<shape>Orig, an intermediate object under the same transform) holding the geometry the
/// mesh had, tweaks included; later deformers take the output of the last one. The deformer
/// set <deformer>Set holds the deformed points. Returns the deformer's name.
class DeformerCommand : public MPxCommand {
public:
    static void* creator() { return new DeformerCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-g", "-geometry");
        syntax.enableQuery(true);
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    bool isUndoable() const override { return !m_query; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (parsed.isQuery())
            return query(parsed);
        if (!parsed.isFlagSet("-typ"))
            return commandError(kCommand, "The -type flag is required.");
        const std::string typeName = parsed.flagArgumentString("-typ", 0).str();
        const NodeType* type = NodeTypeRegistry::instance().find(typeName);
        if (!type)
            return commandError(kCommand, "Unknown node type '" + typeName + "'.");
        if (!type->isA("geometryFilter") || type->isAbstract)
            return commandError(kCommand, "The node type '" + typeName + "' is not a deformer.");

        std::vector<Target> targets;
        MStringArray names;
        parsed.getObjects(names);
        if (names.length() == 0) {
            MSelectionList selection;
            MGlobal::getActiveSelectionList(selection);
            selection.getSelectionStrings(names);
        }
        if (names.length() == 0)
            return commandError(kCommand, "No deformable objects were given or selected.");
        for (unsigned int i = 0; i < names.length(); ++i) {
            status = addTarget(names[i].asChar(), targets);
            if (!status)
                return status;
        }
        const MObject deformer
            = static_cast<MDGModifier&>(m_nodes).createNode(MString(typeName), &status);
        if (!status || deformer.isNull())
            return status ? MStatus(MStatus::kFailure) : status;
        if (parsed.isFlagSet("-n")) {
            status = m_nodes.renameNode(deformer, parsed.flagArgumentString("-n", 0));
            if (!status)
                return status;
        }
        for (unsigned int index = 0; index < targets.size(); ++index) {
            status = insert(deformer, targets[index].shape, index);
            if (!status)
                return status;
        }
        if (auto* filter = dynamic_cast<MPxGeometryFilter*>(Node::from(deformer)->userNode())) {
            status = filter->accessoryNodeSetup(m_nodes);
            if (!status)
                return status;
        }
        status = m_nodes.doIt();
        if (!status)
            return status;
        // The set is named after the deformer's final name, known once it is in the scene.
        status = addDeformerSet(deformer, targets);
        if (!status) {
            m_set.undoIt();
            m_nodes.undoIt();
            return status;
        }
        m_deformer = deformer;
        // A string array, as the real host returns it.
        MStringArray result;
        result.append(MString(Node::from(deformer)->name()));
        setResult(result);
        return MStatus::kSuccess;
    }

    /// deformer -q -g DEFORMER: the shapes it deforms, in the order of its outputs.
    MStatus query(const MArgDatabase& parsed)
    {
        m_query = true;
        MStringArray names;
        parsed.getObjects(names);
        if (names.length() != 1 || !parsed.isFlagSet("-g"))
            return commandError(kCommand, "Query -geometry of one deformer.");
        MSelectionList list;
        MObject deformer;
        if (!list.add(names[0]) || !list.getDependNode(0, deformer)
            || !deformer.hasFn(MFn::kGeometryFilt))
            return commandError(kCommand, "'" + names[0].str() + "' is not a deformer.");
        MObjectArray shapes;
        MFnGeometryFilter(deformer).getOutputGeometry(shapes);
        MStringArray result;
        for (unsigned int i = 0; i < shapes.length(); ++i) {
            MDagPath path;
            if (MDagPath::getAPathTo(shapes[i], path))
                result.append(path.partialPathName());
        }
        setResult(result);
        return MStatus::kSuccess;
    }

    MStatus redoIt() override
    {
        MStatus status = m_nodes.doIt();
        if (status)
            status = m_set.doIt();
        return status;
    }

    MStatus undoIt() override
    {
        MStatus status = m_set.undoIt();
        if (status)
            status = m_nodes.undoIt();
        return status;
    }

private:
    bool m_query = false;

    /// Queues the connections that put `deformer` between `shape` and what feeds it.
    MStatus insert(const MObject& deformer, const MObject& shape, unsigned int index)
    {
        MStatus status;
        MPlug inMesh(shape, MeshNode::inMesh);
        MPlug input = MPlug(deformer, MPxGeometryFilter::input)
                          .elementByLogicalIndex(index)
                          .child(MPxGeometryFilter::inputGeom);
        MPlug output = MPlug(deformer, MPxGeometryFilter::outputGeom).elementByLogicalIndex(index);
        const MPlug upstream = inMesh.source();
        if (!upstream.isNull() && !upstream.node().hasFn(MFn::kGeometryFilt)) {
            // Construction history (a creator node) moves to the original shape, which keeps
            // following it.
            status = m_nodes.disconnect(upstream, inMesh);
            if (status)
                status = makeOriginal(shape, input, upstream);
        } else if (!upstream.isNull()) {
            // Stacks after what already feeds the shape (an earlier deformer).
            status = m_nodes.disconnect(upstream, inMesh);
            if (status)
                status = m_nodes.connect(upstream, input);
        } else {
            status = makeOriginal(shape, input);
        }
        if (status)
            status = m_nodes.connect(output, inMesh);
        return status;
    }

    /// Queues the original shape that keeps the geometry `shape` has now and feeds `input`;
    /// the shape's tweaks are baked into it and cleared on the shape.
    MStatus makeOriginal(const MObject& shape, const MPlug& input, const MPlug& history = MPlug())
    {
        MStatus status;
        MFnDagNode shapeFn(shape);
        const MObject transform = shapeFn.parent(0);
        const MObject original = m_nodes.createNode("mesh", transform, &status);
        if (!status)
            return status;
        status = m_nodes.renameNode(original, shapeFn.name() + "Orig");
        MObject geometry;
        if (status && !MeshNode::outputOf(shape, geometry))
            status = MStatus::kFailure;
        if (status && !history.isNull())
            status = moveTweaks(shape, original);
        if (status && !history.isNull())
            status = m_nodes.connect(history, MPlug(original, MeshNode::inMesh));
        else if (status)
            status = m_nodes.newPlugValue(
                MPlug(original, MeshNode::cachedInMesh), vnhost::Data::cloneObject(geometry));
        if (status)
            status
                = m_nodes.newPlugValueBool(MPlug(original, dag::DagNode::intermediateObject), true);
        if (status)
            status = clearTweaks(shape);
        if (status)
            status = m_nodes.connect(MPlug(original, MeshNode::outMesh), input);
        return status;
    }

    /// Queues the shape's point tweaks onto the original shape, which is fed by history.
    MStatus moveTweaks(const MObject& shape, const MObject& original)
    {
        MPlug tweaks(shape, MeshNode::pnts);
        MIntArray existing;
        tweaks.getExistingArrayAttributeIndices(existing);
        for (unsigned int i = 0; i < existing.length(); ++i) {
            const unsigned int index = static_cast<unsigned int>(existing[i]);
            MPlug tweak = tweaks.elementByLogicalIndex(index);
            MPlug target = MPlug(original, MeshNode::pnts).elementByLogicalIndex(index);
            for (unsigned int axis = 0; axis < 3; ++axis) {
                const double value = tweak.child(axis).asDouble();
                if (value == 0.0)
                    continue;
                const MStatus status = m_nodes.newPlugValueDouble(target.child(axis), value);
                if (!status)
                    return status;
            }
        }
        return MStatus::kSuccess;
    }

    MStatus clearTweaks(const MObject& shape)
    {
        MPlug tweaks(shape, MeshNode::pnts);
        MIntArray existing;
        tweaks.getExistingArrayAttributeIndices(existing);
        for (unsigned int i = 0; i < existing.length(); ++i) {
            MPlug tweak = tweaks.elementByLogicalIndex(static_cast<unsigned int>(existing[i]));
            for (unsigned int axis = 0; axis < 3; ++axis) {
                MPlug value = tweak.child(axis);
                if (value.asDouble() == 0.0)
                    continue;
                const MStatus status = m_nodes.newPlugValueDouble(value, 0.0);
                if (!status)
                    return status;
            }
        }
        return MStatus::kSuccess;
    }

    /// Makes the deformer set (through m_set, so undo takes it away) and puts the targets'
    /// points in it. The members live in the set node itself, which undo keeps, so redo brings
    /// the set back as it was.
    MStatus addDeformerSet(const MObject& deformer, const std::vector<Target>& targets);

    MDagModifier m_nodes;
    MDagModifier m_set;
    MObject m_deformer;
};

MStatus DeformerCommand::addDeformerSet(const MObject& deformer, const std::vector<Target>& targets)
{
    MStatus status;
    const MObject set = static_cast<MDGModifier&>(m_set).createNode("objectSet", &status);
    if (!status || set.isNull())
        return status ? MStatus(MStatus::kFailure) : status;
    status = m_set.renameNode(set, MString(Node::from(deformer)->name() + "Set"));
    if (status)
        status = m_set.connect(MPlug(deformer, MPxNode::message),
            MPlug(set, ObjectSetNode::usedBy).elementByLogicalIndex(0));
    if (status)
        status = m_set.doIt();
    for (size_t i = 0; status && i < targets.size(); ++i) {
        MDagPath path;
        status = MDagPath::getAPathTo(targets[i].shape, path);
        if (status)
            status = addSetMember(set, path, targets[i].component);
        if (!status)
            commandError(kCommand,
                "Cannot add '" + MFnDagNode(targets[i].shape).name().str() + "' to '"
                    + Node::from(set)->name() + "'.");
    }
    return status;
}

} // namespace

void registerDeformerCommand()
{
    CommandRegistry::instance().registerBuiltin(
        kCommand, DeformerCommand::creator, DeformerCommand::newSyntax);
}

} // namespace vnhost::geometry
