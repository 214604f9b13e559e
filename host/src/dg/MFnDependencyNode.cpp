// MFnDependencyNode: the function set for dependency nodes.
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/evaluation.h"
#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

using vnhost::Attribute;
using vnhost::Evaluation;
using vnhost::Node;

namespace {

// Creates dependency nodes and gives access to their names, attributes, plugs and connections.
// Public calls first pass m_object through alive, which yields a usable node or reports
// kInvalidParameter, and then work on the Node or hand over to Scene for creation and renaming. A
// successful create attaches the new node, so further calls apply to it. Status pointers are
// optional throughout, which is why results go through this helper. Changes to dynamic attributes
// also notify listeners, in an order that matters.
bool setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
    return code == MStatus::kSuccess;
}

} // namespace

MFnDependencyNode::MFnDependencyNode() = default;

MFnDependencyNode::MFnDependencyNode(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object).statusCode());
}

MFnDependencyNode::MFnDependencyNode(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object).statusCode());
}

MFnDependencyNode::~MFnDependencyNode() = default;

MFn::Type MFnDependencyNode::type() const
{
    return MFn::kDependencyNode;
}

namespace {

// The attached node when it is alive; otherwise null with kInvalidParameter.
Node* alive(const MObject& object, MStatus* status)
{
    Node* node = Node::from(object);
    // setObject checked for life only when the node was attached, and the handle can outlast the
    // node, so the check is repeated on each call.
    if (!node || !node->isAlive()) {
        setStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    setStatus(status, MStatus::kSuccess);
    return node;
}

} // namespace

MObject MFnDependencyNode::create(const MTypeId& typeId, MStatus* ReturnStatus)
{
    return create(typeId, MString(), ReturnStatus);
}

// The id is only used to look up the registered type; creation itself goes through the overload
// taking a type name, so both routes behave alike.
MObject MFnDependencyNode::create(const MTypeId& typeId, const MString& name, MStatus* ReturnStatus)
{
    const vnhost::NodeType* type = vnhost::NodeTypeRegistry::instance().find(typeId);
    if (!type) {
        vnhost::output::error(
            "No node type with id " + std::to_string(typeId.id()) + " is registered.");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    return create(MString(type->name), name, ReturnStatus);
}

MObject MFnDependencyNode::create(const MString& type, MStatus* ReturnStatus)
{
    return create(type, MString(), ReturnStatus);
}

MObject MFnDependencyNode::create(const MString& type, const MString& name, MStatus* ReturnStatus)
{
    MStatus status;
    // A local status is passed so that the outcome is captured even when the caller gave no
    // ReturnStatus.
    MObject node = vnhost::Scene::instance().createNode(type.str(), name.str(), MObject(), &status);
    setStatus(ReturnStatus, status.statusCode());
    // Attaches only on success. After a failed creation the function set keeps the node it held
    // before, so callers must check the result before going on.
    if (!node.isNull())
        setObject(node);
    return node;
}

MTypeId MFnDependencyNode::typeId(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    return node ? node->type().id : MTypeId();
}

MString MFnDependencyNode::typeName(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    return node ? MString(node->type().name) : MString();
}

MString MFnDependencyNode::name(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    return node ? MString(node->name()) : MString();
}

MString MFnDependencyNode::absoluteName(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    // The leading colon marks the root namespace: a node named "ball1" gives ":ball1".
    return node ? MString(":" + node->name()) : MString();
}

// Returns the name the node has after the call, whether or not the rename worked, so compare it or
// read the status to learn the outcome. The unnamed bool has no effect.
MString MFnDependencyNode::setName(const MString& name, bool, MStatus* ReturnStatus)
{
    Node* node = alive(m_object, ReturnStatus);
    if (!node)
        return MString();
    // Checked before Scene is involved, so a locked node keeps its name and the caller gets that
    // name back with kFailure.
    if (node->locked) {
        vnhost::output::error("Cannot rename locked node '" + node->name() + "'.");
        setStatus(ReturnStatus, MStatus::kFailure);
        return MString(node->name());
    }
    std::string finalName;
    MStatus status = vnhost::Scene::instance().renameNode(m_object, name.str(), &finalName);
    setStatus(ReturnStatus, status.statusCode());
    // Read back from the node rather than echoing the request, because the name it ends up with
    // may differ from the one asked for.
    return MString(node->name());
}

bool MFnDependencyNode::isLocked(MStatus* ReturnStatus) const
{
    const Node* node = alive(m_object, ReturnStatus);
    return node && node->locked;
}

MStatus MFnDependencyNode::setLocked(bool locked)
{
    MStatus status;
    Node* node = alive(m_object, &status);
    if (node)
        node->locked = locked;
    return status;
}

MString MFnDependencyNode::setName(const MString& name, MStatus* ReturnStatus)
{
    return setName(name, false, ReturnStatus);
}

// The attribute must belong to this very node; a valid attribute of some other node is refused.
// The unnamed bool has no effect, so the overload without it gives the same plug.
MPlug MFnDependencyNode::findPlug(const MObject& attr, bool, MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    Attribute* attribute = Attribute::from(attr);
    if (!node)
        return MPlug();
    if (!attribute || !node->hasAttribute(attribute)) {
        // Overwrites the kSuccess that alive stored, which only meant that the node was usable.
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    return vnhost::PlugAccess::plug(Evaluation::plugOf(node, attribute));
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, bool, MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    if (!node)
        return MPlug();
    // The name is resolved by the node itself, so no separate hasAttribute check is needed as in
    // the overload taking an object.
    Attribute* attribute = node->findAttribute(attrName.str());
    if (!attribute) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    return vnhost::PlugAccess::plug(Evaluation::plugOf(node, attribute));
}

MPlug MFnDependencyNode::findPlug(const MObject& attr, MStatus* ReturnStatus) const
{
    return findPlug(attr, false, ReturnStatus);
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, MStatus* ReturnStatus) const
{
    return findPlug(attrName, false, ReturnStatus);
}

unsigned int MFnDependencyNode::attributeCount(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    return node ? static_cast<unsigned int>(node->attributeCount()) : 0;
}

MObject MFnDependencyNode::attribute(const MString& attrName, MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    if (!node)
        return MObject();
    Attribute* attribute = node->findAttribute(attrName.str());
    setStatus(ReturnStatus, attribute ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return attribute ? attribute->object() : MObject();
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    if (!node)
        return MObject();
    Attribute* attribute = node->attribute(index);
    // The lookup result decides the status: an index for which the node returns no attribute gives
    // kInvalidParameter and a null object.
    setStatus(ReturnStatus, attribute ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return attribute ? attribute->object() : MObject();
}

// An unknown name is an ordinary answer here, false with kSuccess, whereas attribute() reports the
// same case as kInvalidParameter.
bool MFnDependencyNode::hasAttribute(const MString& name, MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    return node && node->findAttribute(name.str()) != nullptr;
}

// Adds a dynamic attribute to this one node. The attribute is fetched as a shared pointer, which
// addDynamicAttribute takes, and which also keeps it alive until the message below has been sent.
MStatus MFnDependencyNode::addAttribute(const MObject& attr)
{
    MStatus status;
    Node* node = alive(m_object, &status);
    if (!node)
        return status;
    std::string error;
    std::shared_ptr<Attribute> attribute = Attribute::sharedFrom(attr);
    if (!node->addDynamicAttribute(attribute, &error)) {
        vnhost::output::error("Cannot add the attribute to '" + node->name() + "': " + error + ".");
        return MStatus::kInvalidParameter;
    }
    // Sent after the attribute is in place, so listeners receive a plug that the node can already
    // resolve. With no callbacks registered, neither the plug nor the message is built.
    if (node->callbackCount > 0) {
        MPlug plug = vnhost::PlugAccess::plug(Evaluation::plugOf(node, attribute.get()));
        vnhost::messages::attributeAddedOrRemoved(*node, MNodeMessage::kAttributeAdded, plug);
    }
    return MStatus::kSuccess;
}

// Works in a fixed order: check, cut connections, notify, remove. The first three steps need the
// attribute to be on the node still, so the removal has to stay last.
MStatus MFnDependencyNode::removeAttribute(const MObject& attr)
{
    MStatus status;
    Node* node = alive(m_object, &status);
    if (!node)
        return status;
    Attribute* attribute = Attribute::from(attr);
    // Four cases are refused: not an attribute, not on this node, part of the node type rather
    // than dynamic, or a child of a compound. A child's layout belongs to its parent, so the
    // top-level attribute must be removed instead. The null test guards the ones after it.
    if (!attribute || !node->hasAttribute(attribute) || !attribute->flags.dynamic
        || attribute->parent()) {
        vnhost::output::error("Cannot remove the attribute from '" + node->name()
            + "': only its own dynamic attributes can be removed.");
        return MStatus::kInvalidParameter;
    }
    // Connections of the attribute (or below it) go first.
    const vnhost::PlugAddress plug = Evaluation::plugOf(node, attribute);
    // Matches are collected first and cut afterwards, so the loops over incoming() and outgoing()
    // are done before disconnect starts changing the connections they walk.
    std::vector<vnhost::Connection> cut;
    for (const vnhost::Connection& c : node->incoming())
        if (plug.contains(c.destination))
            cut.push_back(c);
    for (const vnhost::Connection& c : node->outgoing())
        if (plug.contains(c.source))
            cut.push_back(c);
    for (const vnhost::Connection& c : cut) {
        std::string why;
        vnhost::graph::disconnect(
            vnhost::PlugAccess::plug(c.source), vnhost::PlugAccess::plug(c.destination), &why);
    }
    // Listeners are told while the attribute still exists, so the plug they receive can be used
    // during the callback.
    if (node->callbackCount > 0)
        vnhost::messages::attributeAddedOrRemoved(
            *node, MNodeMessage::kAttributeRemoved, vnhost::PlugAccess::plug(plug));
    std::string error;
    if (!node->removeDynamicAttribute(attribute, &error)) {
        vnhost::output::error(
            "Cannot remove the attribute from '" + node->name() + "': " + error + ".");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

// Lists this node's own connected plugs, not the plugs at the far ends. The array is emptied
// first, so it never carries old entries, even when the node is not alive.
MStatus MFnDependencyNode::getConnections(MPlugArray& array) const
{
    array.clear();
    MStatus status;
    Node* node = alive(m_object, &status);
    if (!node)
        return status;
    // One plug can take part in several connections. An output feeding three inputs appears three
    // times in outgoing() but is appended once, as the second and third visits find it already in
    // the array. The scan is linear, so cost grows with the square of the number of plugs.
    auto addUnique = [&](const vnhost::PlugAddress& address) {
        MPlug plug = vnhost::PlugAccess::plug(address);
        for (unsigned int i = 0; i < array.length(); ++i)
            if (array[i] == plug)
                return;
        array.append(plug);
    };
    for (const vnhost::Connection& c : node->incoming())
        addUnique(c.destination);
    for (const vnhost::Connection& c : node->outgoing())
        addUnique(c.source);
    return MStatus::kSuccess;
}

MPxNode* MFnDependencyNode::userNode(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    // Null has two meanings that the status separates: with kInvalidParameter the node is not
    // usable, with kSuccess it simply has no user node.
    return node ? node->userNode() : nullptr;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* ReturnStatus) const
{
    // Called only to fill ReturnStatus; the answer does not depend on the node.
    alive(m_object, ReturnStatus);
    return false;
}

MString MFnDependencyNode::pluginName(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    // Taken from the node's type, so all nodes of one type give the same name.
    return node ? MString(node->type().pluginName) : MString();
}

bool MFnDependencyNode::isDefaultNode(MStatus* ReturnStatus) const
{
    Node* node = alive(m_object, ReturnStatus);
    // The null test comes first, so a dead node yields false, with the reason in the status.
    return node && node->isDefaultNode;
}
