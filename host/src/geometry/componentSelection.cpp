// Mesh-vertex components in selection strings.
#include "geometry/componentSelection.h"

#include "command/commandAlgo.h"
#include "command/selectionListData.h"
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "geometry/component.h"

#include <maya/MDagPath.h>
#include <maya/MPlug.h>

namespace vnhost::geometry {

namespace {

/// The mesh shape of `node`: itself, or its transform's first non-intermediate mesh shape.
MObject meshShapeOf(const MObject& node)
{
    if (node.isNull())
        return MObject();
    if (node.hasFn(MFn::kMesh))
        return node;
    for (const MObject& child : dag::childrenOf(node))
        if (child.hasFn(MFn::kMesh) && !MPlug(child, dag::DagNode::intermediateObject).asBool())
            return child;
    return MObject();
}

bool resolveComponent(
    const std::string& text, std::vector<SelectionItem>& items, std::string* error, MStatus& status)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return false;
    const std::optional<MObject> component = Component::parseSuffix(text.substr(dot + 1));
    if (!component)
        return false;
    const std::string objectName = text.substr(0, dot);
    const MObject node = findNode(objectName);
    const MObject shape = meshShapeOf(node);
    MDagPath path;
    if (shape.isNull() || !MDagPath::getAPathTo(shape, path)) {
        if (error)
            *error = node.isNull() ? "No object matches name: '" + text + "'."
                                   : "'" + objectName + "' has no mesh vertices: '" + text + "'.";
        status = MStatus::kInvalidParameter;
        return true;
    }
    items.push_back(SelectionItem::ofPath(path, *component));
    status = MStatus::kSuccess;
    return true;
}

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
