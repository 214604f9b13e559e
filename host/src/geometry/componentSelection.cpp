// Mesh components (vertices, edges, faces) in selection strings.
#include "geometry/componentSelection.h"

#include "command/commandAlgo.h"
#include "command/selectionListData.h"
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "geometry/component.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/meshTopology.h"
#include "geometry/surfaceShapeAccess.h"

#include <maya/MAttributeSpecArray.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>

namespace vnhost::geometry {

namespace {

/// The mesh shape of `node`: itself, or its transform's first non-intermediate mesh shape.
MObject meshShapeOf(const MObject& node)
{
    if (node.isNull())
        return MObject();
    // A shape given directly is taken even if it is an intermediate object; that test applies just
    // to children found through a transform.
    if (node.hasFn(MFn::kMesh))
        return node;
    for (const MObject& child : dag::childrenOf(node))
        if (child.hasFn(MFn::kMesh) && !MPlug(child, dag::DagNode::intermediateObject).asBool())
            return child;
    return MObject();
}

/// The plug-in surface shape of `node`: itself, or its transform's first such shape that is
/// not an intermediate object.
MObject pluginShapeOf(const MObject& node)
{
    if (node.isNull())
        return MObject();
    if (node.hasFn(MFn::kPluginShape))
        return node;
    for (const MObject& child : dag::childrenOf(node))
        if (child.hasFn(MFn::kPluginShape)
            && !MPlug(child, dag::DagNode::intermediateObject).asBool())
            return child;
    return MObject();
}

/// One bracket's text as an index: "3", "0:5", "2:", ":4" or "*". False when malformed.
bool parseIndex(const std::string& text, MAttributeIndex& index)
{
    auto number = [](const std::string& part, int& value) {
        // With nothing but one to nine digits let through, std::stoi can neither fail to find a
        // number nor run out of range, so it does not throw here.
        if (part.empty() || part.size() > 9
            || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(part);
        return true;
    };
    // The caller's index is replaced before parsing, so "*" hands back a default one with no value
    // or bound set by this function.
    index = MAttributeIndex();
    if (text == "*")
        return true;
    const size_t colon = text.find(':');
    int value = 0;
    if (colon == std::string::npos) {
        if (!number(text, value))
            return false;
        index.setValue(value);
        return true;
    }
    // An empty side leaves its bound unset: "2:" sets the lower bound to 2 and no upper one, ":4"
    // the reverse.
    const std::string lower = text.substr(0, colon), upper = text.substr(colon + 1);
    if (!lower.empty()) {
        if (!number(lower, value))
            return false;
        index.setLower(value);
    }
    if (!upper.empty()) {
        if (!number(upper, value))
            return false;
        index.setUpper(value);
    }
    return true;
}

/// "vtx[0:5]" or "a[1].b[2][3]" as attribute specs; false when the text is not of that form.
bool parseSpecs(const std::string& text, MAttributeSpecArray& specs)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        // Each pass of the outer loop reads one dot-separated part. For "a[1].b[2][3]" the first
        // pass takes the name "a" and one index, steps over the dot, and the second takes "b" with
        // two indices.
        while (end < text.size() && text[end] != '.' && text[end] != '[')
            ++end;
        MAttributeSpec spec(text.substr(at, end - at).c_str());
        if (spec.name().length() == 0)
            return false;
        int dimension = 0;
        while (end < text.size() && text[end] == '[') {
            const size_t close = text.find(']', end);
            if (close == std::string::npos)
                return false;
            if (!parseIndex(text.substr(end + 1, close - end - 1), spec[dimension++]))
                return false;
            end = close + 1;
        }
        // The spec is appended after its brackets are read, so the array receives it with all its
        // indices filled in.
        specs.append(spec);
        if (end < text.size()) {
            // After a closing bracket another part must be introduced by a dot, so "a[1]b" is
            // refused.
            if (text[end] != '.')
                return false;
            ++end;
        }
        at = end;
    }
    return specs.length() > 0;
}

// The texts are sentence endings: resolveShapeComponent puts them after a colon and adds the full
// stop, hence no capital and no full stop here. It deals with kMatchNone and kMatchOk before
// calling this.
std::string matchProblem(MPxSurfaceShape::MatchResult result)
{
    switch (result) {
    case MPxSurfaceShape::kMatchTooMany: return "it matches too many components";
    case MPxSurfaceShape::kMatchInvalidName: return "the component name is not valid";
    case MPxSurfaceShape::kMatchInvalidAttribute: return "the shape has no such components";
    case MPxSurfaceShape::kMatchInvalidAttributeIndex: return "the index is not valid";
    case MPxSurfaceShape::kMatchInvalidAttributeRange:
        return "the index range is outside the shape's components";
    case MPxSurfaceShape::kMatchInvalidAttributeDim: return "the number of indices is wrong";
    default: return "it names no components";
    }
}

/// Components of a plug-in surface shape, matched by the shape itself. False when the node is
/// no such shape or the shape matched nothing (the text may then be a plug).
bool resolveShapeComponent(const std::string& text, const std::string& objectName,
    const std::string& suffix, std::vector<SelectionItem>& items, std::string* error,
    MStatus& status)
{
    const MObject shapeNode = pluginShapeOf(findNode(objectName));
    MPxSurfaceShape* shape = MPxSurfaceShapeAccess::shapeOf(shapeNode);
    MDagPath path;
    MAttributeSpecArray specs;
    // The condition also fills path and specs, which the matching below needs. Returning false
    // here leaves items, error and status untouched, so resolveComponent can go on to the mesh
    // kinds.
    if (!shape || !MDagPath::getAPathTo(shapeNode, path) || !parseSpecs(suffix, specs))
        return false;
    // A plug of the shape is a plug, not a component.
    if (specs.length() > 0 && MFnDependencyNode(shapeNode).hasAttribute(specs[0].name()))
        return false;
    MSelectionList item;
    item.add(path);
    MSelectionList matched;
    MPxSurfaceShape::MatchResult result = MPxSurfaceShape::kMatchNone;
    // matchComponent is virtual and may run plug-in code. An exception from it is turned into an
    // ordinary match failure, so the user gets an error message and the selection code is not
    // unwound.
    try {
        result = shape->matchComponent(item, specs, matched);
    } catch (...) {
        result = MPxSurfaceShape::kMatchInvalidName;
    }
    if (result == MPxSurfaceShape::kMatchNone)
        return false;
    // Any result other than none or ok means the shape recognised the text and refused it. True is
    // returned with a failing status, which ends the search instead of letting the text be tried
    // as something else.
    if (result != MPxSurfaceShape::kMatchOk) {
        if (error)
            *error = "'" + text + "' does not name components of '" + displayName(shapeNode)
                + "': " + matchProblem(result) + ".";
        status = MStatus::kInvalidParameter;
        return true;
    }
    // One text may match several entries, and each with a DAG path becomes an item of its own.
    for (unsigned int i = 0; i < matched.length(); ++i) {
        MDagPath matchedPath;
        MObject component;
        if (matched.getDagPath(i, matchedPath, component))
            items.push_back(SelectionItem::ofPath(matchedPath, component));
    }
    status = MStatus::kSuccess;
    return true;
}

// The return value tells whether the text was dealt with, and status whether that succeeded. False
// leaves status alone and means the text is no component, for example a plain plug name; true with
// a failing status means a component that could not be resolved.
bool resolveComponent(
    const std::string& text, std::vector<SelectionItem>& items, std::string* error, MStatus& status)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return false;
    // The plug-in shape is asked first, so a shape that matches names such as "vtx[0]" itself gets
    // its own reading before the built-in mesh kinds are tried.
    if (resolveShapeComponent(
            text, text.substr(0, dot), text.substr(dot + 1), items, error, status))
        return true;
    const std::string suffix = text.substr(dot + 1);
    const std::optional<MFn::Type> type = Component::meshSuffixType(suffix);
    if (!type)
        return false;
    const std::string objectName = text.substr(0, dot);
    const MObject node = findNode(objectName);
    const MObject shape = meshShapeOf(node);
    MDagPath path;
    // The suffix has the form of a mesh component by now, so a missing node or shape is a final
    // error. The two cases get different messages: the object was not found, or it was found but
    // has no mesh.
    if (shape.isNull() || !MDagPath::getAPathTo(shape, path)) {
        if (error)
            *error = node.isNull() ? lookupError(text)
                                   : "'" + objectName + "' has no mesh components: '" + text + "'.";
        status = MStatus::kInvalidParameter;
        return true;
    }
    MObject holder;
    const MeshData* mesh = MeshNode::outputOf(shape, holder);
    int count = 0;
    const char* kind = "vertices";
    // Without mesh data the count stays 0 for all three kinds, so an explicit index is refused
    // while "[*]" still resolves. Edges are counted through a temporary MeshTopology built from
    // the mesh, so that work is done just for edge suffixes.
    if (mesh && *type == MFn::kMeshVertComponent) {
        count = mesh->numVertices();
    } else if (*type == MFn::kMeshEdgeComponent) {
        kind = "edges";
        count = mesh ? MeshTopology(*mesh).numEdges() : 0;
    } else if (*type == MFn::kMeshPolygonComponent) {
        kind = "faces";
        count = mesh ? mesh->numPolygons() : 0;
    }
    std::string why;
    const std::optional<MObject> component = Component::parseMeshSuffix(suffix, count, &why);
    // meshSuffixType has already accepted the same text, so the one way left to fail is a range
    // reaching past the count, and the message can say so. On a mesh with 8 vertices "vtx[0:7]"
    // passes and "vtx[0:8]" does not.
    if (!component) {
        if (error)
            *error = "'" + text + "' names " + kind + " beyond the " + std::to_string(count)
                + " of '" + MFnDependencyNode(shape).name().str() + "'.";
        status = MStatus::kInvalidParameter;
        return true;
    }
    items.push_back(SelectionItem::ofPath(path, *component));
    status = MStatus::kSuccess;
    return true;
}

// An object that is not a Component gives an empty list. The strings carry no node name or dot;
// those are left to the caller.
std::vector<std::string> componentSuffixes(const MObject& object)
{
    const Component* component = Component::from(object);
    return component ? component->suffixStrings() : std::vector<std::string>();
}

} // namespace

void installComponentSelection()
{
    ComponentSelectionHooks hooks;
    hooks.resolve = resolveComponent;
    hooks.suffixes = componentSuffixes;
    setComponentSelectionHooks(hooks);
}

} // namespace vnhost::geometry
