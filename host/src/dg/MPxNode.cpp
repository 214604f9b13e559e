// MPxNode: the base of user-defined node types.
#include "base/output.h"
#include "dg/internalValues.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

// Supplies the default behaviour that a plug-in node class inherits, and the calls with which it
// describes its type. The per-node defaults mostly decline by returning a status, false or -1,
// while the identity queries read from the attached m_node. Attribute declarations work
// differently: they change the node type that the registry reports as currently initializing, so
// they fail outside that window. Internal values take a further path, through one fallback
// function shared by all nodes.
MObject MPxNode::message;
MObject MPxNode::isHistoricallyInteresting;
MObject MPxNode::caching;
MObject MPxNode::state;
MObject MPxNode::frozen;

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

// Empty hook for setup that needs the node itself, which in Maya is not yet reachable from the
// constructor.
void MPxNode::postConstructor() { }

MStatus MPxNode::compute(const MPlug&, MDataBlock&)
{
    // Any plug that reaches this base version is reported as not computed here, and the data block
    // is left untouched.
    return MStatus::kUnknownParameter;
}

MDataBlock MPxNode::forceCache()
{
    return MDataBlock(m_node, nullptr);
}

MDataBlock MPxNode::forceCache(const MDGContext&)
{
    return MDataBlock(m_node, nullptr);
}

namespace vnhost {
namespace {
// Null until a fallback is installed; getInternalValue then answers false without calling
// anything.
InternalValueFallback g_internalValueFallback = nullptr;
} // namespace

// There is one slot for the whole process: a later call replaces the earlier fallback, and passing
// null switches it off.
void setInternalValueFallback(InternalValueFallback fallback)
{
    g_internalValueFallback = fallback;
}
} // namespace vnhost

bool MPxNode::getInternalValue(const MPlug& plug, MDataHandle& dataHandle)
{
    // The host's own internal attributes (a DAG node's bounding box) answer here, so a plug-in
    // class that leaves getInternalValue to its base still has them.
    return vnhost::g_internalValueFallback
        && vnhost::g_internalValueFallback(*this, plug, dataHandle);
}

bool MPxNode::setInternalValue(const MPlug&, const MDataHandle&)
{
    return false;
}

int MPxNode::internalArrayCount(const MPlug&) const
{
    // -1 cannot be a real element count, which keeps 0 free to mean an empty array.
    return -1;
}

int MPxNode::internalArrayCount(const MPlug& plug, const MDGContext&) const
{
    return internalArrayCount(plug);
}

bool MPxNode::getInternalValueInContext(const MPlug& plug, MDataHandle& dataHandle, MDGContext&)
{
    // The context is dropped and the plain version called, so a class that overrides only
    // getInternalValue also answers requests made with a context.
    return getInternalValue(plug, dataHandle);
}

bool MPxNode::setInternalValueInContext(
    const MPlug& plug, const MDataHandle& dataHandle, MDGContext&)
{
    return setInternalValue(plug, dataHandle);
}

void MPxNode::copyInternalData(MPxNode*) { }

MStatus MPxNode::legalConnection(const MPlug&, const MPlug&, bool, bool&) const
{
    // The bool reference is not written, so a caller has to look at the status before reading it.
    return MStatus::kUnknownParameter;
}

// The flag belongs to this instance, and an override that calls the base version sets it as well.
MStatus MPxNode::setDependentsDirty(const MPlug&, MPlugArray&)
{
    // Not overridden: the host stops asking this node.
    m_defaultDependentsDirty = true;
    return MStatus::kSuccess;
}

MStatus MPxNode::connectionMade(const MPlug&, const MPlug&, bool)
{
    return MStatus::kUnknownParameter;
}

MStatus MPxNode::connectionBroken(const MPlug&, const MPlug&, bool)
{
    return MStatus::kUnknownParameter;
}

MStatus MPxNode::shouldSave(const MPlug&, bool&)
{
    // As in legalConnection, the output flag keeps whatever the caller put in it.
    return MStatus::kUnknownParameter;
}

MPxNode::Type MPxNode::type() const
{
    return kDependNode;
}

MPxNode::SchedulingType MPxNode::schedulingType() const
{
    return kDefaultScheduling;
}

MObject MPxNode::thisMObject() const
{
    // With no node attached, this and the three queries below return a default-constructed value
    // instead of dereferencing null.
    return m_node ? m_node->object() : MObject();
}

MTypeId MPxNode::typeId() const
{
    return m_node ? m_node->type().id : MTypeId();
}

MString MPxNode::typeName() const
{
    return m_node ? MString(m_node->type().name) : MString();
}

MString MPxNode::name() const
{
    return m_node ? MString(m_node->name()) : MString();
}

void MPxNode::setMPSafe(bool) { }

namespace {

// Gate for the static declaration calls: returns the type being initialized, or reports the error
// under the caller's name and returns null. Callers therefore return kFailure without a second
// message.
vnhost::NodeType* initializing(const char* call)
{
    vnhost::NodeType* type = vnhost::NodeTypeRegistry::instance().initializing();
    if (!type)
        vnhost::output::error(std::string("MPxNode::") + call
            + " works only while a node type's initialize function runs.");
    return type;
}

} // namespace

MStatus MPxNode::addAttribute(const MObject& attr)
{
    vnhost::NodeType* type = initializing("addAttribute");
    if (!type)
        return MStatus::kFailure;
    std::string error;
    // The type itself decides whether the attribute is accepted and fills in the reason, which is
    // reported together with the type's name.
    if (!type->addAttribute(vnhost::Attribute::sharedFrom(attr), &error)) {
        vnhost::output::error("addAttribute on node type '" + type->name + "': " + error + ".");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

MStatus MPxNode::inheritAttributesFrom(const MString& parentClassName)
{
    vnhost::NodeType* type = initializing("inheritAttributesFrom");
    if (!type)
        return MStatus::kFailure;
    // The parent is looked up by name, so it has to be registered before the inheriting type runs
    // its initialize function.
    const vnhost::NodeType* parent
        = vnhost::NodeTypeRegistry::instance().find(parentClassName.str());
    if (!parent) {
        vnhost::output::error(
            "inheritAttributesFrom: no node type '" + parentClassName.str() + "' is registered.");
        return MStatus::kInvalidParameter;
    }
    // What was inherited so far (dependNode's attributes) gives way to the parent's list.
    std::string error;
    if (!type->replaceInheritance(*parent, &error)) {
        vnhost::output::error(
            "inheritAttributesFrom on node type '" + type->name + "': " + error + ".");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected)
{
    vnhost::NodeType* type = initializing("attributeAffects");
    if (!type)
        return MStatus::kFailure;
    std::shared_ptr<vnhost::Attribute> source = vnhost::Attribute::sharedFrom(whenChanges);
    std::shared_ptr<vnhost::Attribute> target = vnhost::Attribute::sharedFrom(isAffected);
    // Both ends are checked before anything is recorded, so a bad argument leaves no half-declared
    // pair behind.
    if (!source || !target) {
        vnhost::output::error(
            "attributeAffects on node type '" + type->name + "': an argument is not an attribute.");
        return MStatus::kInvalidParameter;
    }
    // Resolved when initialize ends, so the pair may come before the attributes are added.
    type->declareAffects(source, target);
    return MStatus::kSuccess;
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected, bool)
{
    // The extra flag makes no difference: both overloads record the same pair.
    return attributeAffects(whenChanges, isAffected);
}
