// The core node types (the dependency node base and time) and the default time node.
#include "base/output.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/utilityNodes.h"
#include "scene/session.h"

#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

namespace vnhost {

namespace {

// Host type ids: four letters, outside the ranges handed to plug-ins.
constexpr unsigned int kDependNodeId = 0x444e4f44; // "DNOD"
constexpr unsigned int kTimeId = 0x54494d45; // "TIME"

// Each attribute is created first and its object kept in a static member of MPxNode, so other code
// can name it through MPxNode::state and the like. Creating an attribute does not put it on the
// type; the loop at the end does that.
MStatus initializeDependNode()
{
    MFnMessageAttribute message;
    MPxNode::message = message.create("message", "msg");
    message.setHidden(true);

    MFnNumericAttribute numeric;
    MPxNode::isHistoricallyInteresting
        = numeric.create("isHistoricallyInteresting", "ihi", MFnNumericData::kByte, 2);
    numeric.setHidden(true);
    MPxNode::caching = numeric.create("caching", "cch", MFnNumericData::kBoolean, 0);
    numeric.setHidden(true);
    MPxNode::frozen = numeric.create("frozen", "fzn", MFnNumericData::kBoolean, 0);
    numeric.setHidden(true);

    MFnEnumAttribute state;
    MPxNode::state = state.create("nodeState", "nds", 0);
    const char* fields[] = {"Normal", "HasNoEffect", "Blocking", "Waiting-Normal",
        "Waiting-HasNoEffect", "Waiting-Blocking"};
    // The index becomes the stored enum value, so "Normal" is 0 and "Waiting-Blocking" is 5. The
    // bound is written by hand and must match the length of fields.
    for (short i = 0; i < 6; ++i)
        state.addField(fields[i], i);

    // Attributes are added in this order, and the first failure is returned at once, leaving the
    // later ones off the type.
    for (const MObject* a : {&MPxNode::message, &MPxNode::isHistoricallyInteresting,
             &MPxNode::caching, &MPxNode::state, &MPxNode::frozen}) {
        MStatus status = MPxNode::addAttribute(*a);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

MStatus initializeTime()
{
    MFnUnitAttribute unit;
    // The default is one film frame, which at 24 frames per second is 1/24 of a second.
    MObject outTime = unit.create("outTime", "o", MTime(1.0, MTime::kFilm));
    unit.setStorable(true);
    return MPxNode::addAttribute(outTime);
}

} // namespace

void registerCoreNodeTypes()
{
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // Finding "dependNode" stands for the whole set being registered, so a repeated call also
    // skips time and the utility types.
    if (registry.find("dependNode"))
        return;
    NodeTypeRegistry::BuiltinType dependNode;
    dependNode.name = "dependNode";
    dependNode.id = MTypeId(kDependNodeId);
    dependNode.apiType = MFn::kDependencyNode;
    dependNode.isAbstract = true;
    dependNode.initialize = initializeDependNode;
    registry.registerBuiltin(dependNode);

    NodeTypeRegistry::BuiltinType time;
    time.name = "time";
    time.id = MTypeId(kTimeId);
    time.apiType = MFn::kTime;
    time.initialize = initializeTime;
    registry.registerBuiltin(time);
    registerUtilityNodeTypes();
}

// Needs registerCoreNodeTypes to have run, because the node is created by its type name "time".
// The default flag is set only when Node::from yields a node.
void createCoreDefaultNodes()
{
    MStatus status;
    MObject time = Scene::instance().createNode("time", "time1", MObject(), &status);
    if (Node* node = Node::from(time))
        node->isDefaultNode = true;
}

} // namespace vnhost
