// Connections and dirty propagation between nodes.
#include "dg/graph.h"

#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/evaluation.h"

#include <maya/MPxNode.h>

#include <algorithm>

namespace vnhost::graph {

namespace {

// Makes, checks, breaks and reorders connections, and keeps the plug values around them
// consistent. MPlug arguments become PlugAddress values, reads and dirtying go through Evaluation,
// and each link is held twice: in the source node's outgoing list and the destination node's
// incoming list. connect runs canConnect, cuts what overlaps the destination, writes both lists,
// dirties, then tells the nodes. disconnect pulls the value before it cuts, so the destination has
// something to keep. An undoable edit calls keepValue and placeOf before the break, and
// storeKeptValue or moveTo afterwards.
enum class Family { Number, Compound, Matrix, Data, Message, Generic, None };

// Children decide before the kind does: a numeric attribute with three children counts as Compound
// and is compared child by child. A typed attribute holding kMatrix joins Matrix, so it can
// connect to a matrix attribute.
Family familyOf(const Attribute* a)
{
    if (!a->children().empty())
        return Family::Compound;
    switch (a->kind()) {
    case Attribute::Kind::Numeric:
    case Attribute::Kind::Enum:
    case Attribute::Kind::Unit: return Family::Number;
    case Attribute::Kind::Matrix: return Family::Matrix;
    case Attribute::Kind::Typed:
        return a->dataType() == MFnData::kMatrix ? Family::Matrix : Family::Data;
    case Attribute::Kind::Message: return Family::Message;
    case Attribute::Kind::Generic: return Family::Generic;
    case Attribute::Kind::Compound: return Family::Compound;
    }
    return Family::None;
}

// Whether a generic attribute takes values of `source` (one that accepts nothing in particular
// takes any data).
bool acceptsSource(const Attribute& generic, const Attribute& source)
{
    const auto& data = generic.acceptedDataTypes();
    const auto& numeric = generic.acceptedNumericTypes();
    const auto& ids = generic.acceptedPluginIds();
    if (data.empty() && numeric.empty() && ids.empty())
        return true;
    // From here at least one list has an entry, so a type they do not name is refused. With only
    // kMesh accepted, a kNurbsCurve source fails both searches under Data.
    switch (familyOf(&source)) {
    case Family::Number:
        // Generic attributes here hold data values only: a number cannot flow in.
        return false;
    case Family::Matrix: return std::find(data.begin(), data.end(), MFnData::kMatrix) != data.end();
    case Family::Data:
        // All plug-in types share the one value kPlugin, so the type id has to tell them apart.
        if (source.dataType() == MFnData::kPlugin)
            return std::find(ids.begin(), ids.end(), source.pluginDataId().id()) != ids.end();
        return std::find(data.begin(), data.end(), source.dataType()) != data.end()
            || std::find(data.begin(), data.end(), MFnData::kAny) != data.end();
    default: return false;
    }
}

// Whether values of these two attributes can flow from one to the other; `why` says why not.
bool compatible(const Attribute* from, const Attribute* to, std::string* why)
{
    const Family f = familyOf(from);
    const Family t = familyOf(to);
    // Generic ends are handled before the family comparison, which they would fail against any
    // other family. Only a restricted generic destination can refuse here; a generic source passes
    // to any destination.
    if (t == Family::Generic && f != Family::Generic && !acceptsSource(*to, *from)) {
        *why = "'" + to->longName() + "' does not accept that type";
        return false;
    }
    if (f == Family::Generic || t == Family::Generic)
        return true;
    if (f != t) {
        *why = "their types do not match";
        return false;
    }
    switch (f) {
    case Family::Compound: {
        if (from->children().size() != to->children().size()) {
            *why = "the compounds have " + std::to_string(from->children().size()) + " and "
                + std::to_string(to->children().size()) + " children";
            return false;
        }
        // Children pair up by position, not by name, and nested compounds recurse. A double3 and a
        // float3 pass, as three Number children face three Number children. The array test covers
        // children only; canConnect compares the two plugs themselves.
        for (size_t i = 0; i < from->children().size(); ++i) {
            const Attribute* fc = from->children()[i].get();
            const Attribute* tc = to->children()[i].get();
            if (fc->flags.array != tc->flags.array) {
                *why = "child '" + fc->longName() + "' and child '" + tc->longName()
                    + "' are not both arrays";
                return false;
            }
            if (!compatible(fc, tc, why))
                return false;
        }
        return true;
    }
    case Family::Data:
        if (from->dataType() != to->dataType() && from->dataType() != MFnData::kAny
            && to->dataType() != MFnData::kAny) {
            *why = "they hold different data types";
            return false;
        }
        if (from->dataType() == MFnData::kPlugin && from->pluginDataId() != to->pluginDataId()) {
            *why = "they hold different plug-in data types";
            return false;
        }
        return true;
    default: return true;
    }
}

// Returns true only when the node gave an answer, which is then in *legal. Without an MPxNode, or
// on an exception or a status other than kSuccess, *legal stays untouched and the caller goes on
// with the host's own rules.
bool askNode(const PlugAddress& plug, const PlugAddress& other, bool asSource, bool* legal)
{
    MPxNode* user = plug.node->userNode();
    if (!user)
        return false;
    bool isLegal = true;
    MStatus status;
    try {
        status = user->legalConnection(
            PlugAccess::plug(plug), PlugAccess::plug(other), asSource, isLegal);
    } catch (...) {
        status = MStatus::kUnknownParameter;
    }
    if (status != MStatus::kSuccess)
        return false;
    *legal = isLegal;
    return true;
}

// Both ends must match exactly, so a connection into a parent or child plug is not found. The
// result is a copy, which disconnect goes on using after the list entry is gone.
Connection find(const PlugAddress& source, const PlugAddress& destination, bool* found)
{
    *found = false;
    for (const Connection& c : destination.node->incoming())
        if (c.source == source && c.destination == destination) {
            *found = true;
            return c;
        }
    return Connection();
}

// Each node hears of the connection from its own side: its own plug first, the other second. The
// source node is called before the destination node, then come the attribute messages and last the
// connection message. A node connected to itself is called twice, once for each end.
void tellNodes(const Connection& c, bool made)
{
    MPlug source = PlugAccess::plug(c.source);
    MPlug destination = PlugAccess::plug(c.destination);
    auto call = [&](Node* node, const MPlug& plug, const MPlug& other, bool asSource) {
        MPxNode* user = node->userNode();
        if (!user)
            return;
        // An exception is reported and goes no further: the lists have already changed, and the
        // other node and the callbacks still have to be told.
        try {
            if (made)
                user->connectionMade(plug, other, asSource);
            else
                user->connectionBroken(plug, other, asSource);
        } catch (...) {
            output::error(std::string(made ? "connectionMade" : "connectionBroken") + " of '"
                + node->name() + "' threw an exception.");
        }
    };
    call(c.source.node, source, destination, true);
    call(c.destination.node, destination, source, false);
    const int bit = made ? MNodeMessage::kConnectionMade : MNodeMessage::kConnectionBroken;
    if (c.source.node->callbackCount > 0)
        messages::attributeChanged(*c.source.node, bit, source, destination);
    if (c.destination.node->callbackCount > 0)
        messages::attributeChanged(
            *c.destination.node, bit | MNodeMessage::kIncomingDirection, destination, source);
    messages::connection(source, destination, made);
}

} // namespace

// Null plugs are refused first, as the later checks go through the node and attribute. The nodes'
// legalConnection comes last, so it is asked only about connections the host's rules accept. *why
// is written only on a refusal.
bool canConnect(const MPlug& sourcePlug, const MPlug& destinationPlug, bool force, std::string* why)
{
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (source.isNull() || destination.isNull()) {
        *why = "Cannot connect a null plug.";
        return false;
    }
    const std::string names = "'" + source.name() + "' to '" + destination.name() + "'";
    auto refuse = [&](const std::string& reason) {
        *why = "Cannot connect " + names + ": " + reason + ".";
        return false;
    };
    if (!source.node->isAlive() || !destination.node->isAlive())
        return refuse("a node was deleted");
    if (source == destination)
        return refuse("a plug cannot be connected to itself");
    if (!source.isComplete() || !destination.isComplete())
        return refuse("each array on the way needs an index");
    const Attribute* from = source.attribute;
    const Attribute* to = destination.attribute;
    if (!from->flags.readable)
        return refuse("'" + source.name() + "' is not readable");
    if (!from->flags.connectable)
        return refuse("'" + source.name() + "' is not connectable");
    if (!to->flags.writable)
        return refuse("'" + destination.name() + "' is not writable");
    if (!to->flags.connectable)
        return refuse("'" + destination.name() + "' is not connectable");
    if (source.isArray() != destination.isArray())
        return refuse("an array plug connects only to an array plug");
    std::string reason;
    if (!compatible(from, to, &reason))
        return refuse(reason);
    PlugAddress existingSource, existingDestination;
    // The very same connection is refused even with force, so a forced repeat does not cut and
    // remake it. Any other overlap passes with force and is left for connect to cut.
    if (Evaluation::overlapsDestination(destination, &existingSource, &existingDestination)) {
        if (existingSource == source && existingDestination == destination)
            return refuse("they are already connected");
        if (!force)
            return refuse("'" + existingDestination.name()
                + "' already has an incoming connection from '" + existingSource.name() + "'");
    }
    bool legal = true;
    if (askNode(source, destination, true, &legal) && !legal)
        return refuse("node '" + source.node->name() + "' does not accept it");
    if (askNode(destination, source, false, &legal) && !legal)
        return refuse("node '" + destination.node->name() + "' does not accept it");
    return true;
}

MStatus connect(const MPlug& sourcePlug, const MPlug& destinationPlug, bool force, std::string* why)
{
    // canConnect refuses null plugs too, but testing here lets this case return kInvalidParameter
    // instead of kFailure.
    if (sourcePlug.isNull() || destinationPlug.isNull()) {
        *why = "Cannot connect a null plug.";
        return MStatus::kInvalidParameter;
    }
    if (!canConnect(sourcePlug, destinationPlug, force, why))
        return MStatus::kFailure;
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    // With force, whatever fed the destination (or a plug above or below it) is cut first.
    PlugAddress oldSource, oldDestination;
    // One overlap is cut per pass, because a compound can be fed through several children: forcing
    // a connection into a translate whose X and Y are driven takes two passes.
    while (Evaluation::overlapsDestination(destination, &oldSource, &oldDestination)) {
        std::string ignored;
        disconnect(PlugAccess::plug(oldSource), PlugAccess::plug(oldDestination), &ignored);
    }
    // Passing true creates the array elements the plugs name, so both ends exist before the lists
    // refer to them.
    Evaluation::locate(source, nullptr, true);
    Evaluation::locate(destination, nullptr, true);
    const Connection c{source, destination};
    source.node->addOutgoing(c);
    destination.node->addIncoming(c);
    // Dirtying comes before tellNodes, so a node that reads the plug in connectionMade does not
    // take the old value as current.
    Evaluation::dirty(destination, true);
    tellNodes(c, true);
    return MStatus::kSuccess;
}

// The nodes need not be alive, so a deleted node's connections can still be cut. Pulling the value
// needs both alive; dirtying and element removal need the destination alive.
MStatus disconnect(const MPlug& sourcePlug, const MPlug& destinationPlug, std::string* why)
{
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (source.isNull() || destination.isNull()) {
        *why = "Cannot disconnect a null plug.";
        return MStatus::kInvalidParameter;
    }
    bool found = false;
    Connection c = find(source, destination, &found);
    if (!found) {
        *why = "Cannot disconnect '" + source.name() + "' from '" + destination.name()
            + "': they are not connected.";
        return MStatus::kFailure;
    }
    // The destination keeps the last value it received.
    if (source.node->isAlive() && destination.node->isAlive())
        Evaluation::evaluate(destination, nullptr, nullptr);
    // The value has to be pulled before this point: with the entries gone, an evaluation no longer
    // reaches the source.
    destination.node->removeIncoming(c);
    source.node->removeOutgoing(c);
    // With kReset the pulled value gives way to the default. A plug that is one component of a
    // packed tuple (component 0 or above) is left alone, as a reset of the slot would wipe its
    // siblings too.
    if (destination.attribute->flags.disconnectBehavior == MFnAttribute::kReset) {
        Location l = Evaluation::locate(destination, nullptr, false);
        if (l && l.component < 0)
            l.slot->reset(*destination.attribute, destination.isElement());
    }
    tellNodes(c, false);
    if (destination.node->isAlive()) {
        Evaluation::dirty(destination, false);
        // The element goes after the node callbacks and the dirtying, which still address it. For
        // a destination input[3] the parent is input and the last index is 3, so element 3 is
        // removed.
        if (destination.attribute->flags.disconnectBehavior == MFnAttribute::kDelete
            && destination.isElement()) {
            PlugAddress array = Evaluation::parentOf(destination);
            Location l = Evaluation::locate(array, nullptr, false);
            if (l && l.slot->elements)
                l.slot->elements->remove(destination.indices[destination.count - 1]);
        }
    }
    return MStatus::kSuccess;
}

bool placeOf(const MPlug& sourcePlug, const MPlug& destinationPlug, ConnectionPlace* place)
{
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (source.isNull() || destination.isNull())
        return false;
    auto indexIn = [&](const std::vector<Connection>& list, size_t* index) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].source == source && list[i].destination == destination) {
                *index = i;
                return true;
            }
        return false;
    };
    // The outgoing place is written before the incoming list is searched, so *place counts only
    // when the result is true.
    return indexIn(source.node->outgoing(), &place->outgoing)
        && indexIn(destination.node->incoming(), &place->incoming);
}

void moveTo(const MPlug& sourcePlug, const MPlug& destinationPlug, const ConnectionPlace& place)
{
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (source.isNull() || destination.isNull())
        return;
    const Connection c{source, destination};
    source.node->moveOutgoing(c, place.outgoing);
    destination.node->moveIncoming(c, place.incoming);
}

bool isConnected(const MPlug& sourcePlug, const MPlug& destinationPlug)
{
    const PlugAddress source = PlugAccess::address(sourcePlug);
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (source.isNull() || destination.isNull())
        return false;
    bool found = false;
    find(source, destination, &found);
    return found;
}

MPlug sourceOf(const MPlug& destinationPlug)
{
    const PlugAddress destination = PlugAccess::address(destinationPlug);
    if (destination.isNull())
        return MPlug();
    for (const Connection& c : destination.node->incoming())
        if (c.destination == destination)
            return PlugAccess::plug(c.source);
    return MPlug();
}

std::vector<std::pair<MPlug, MPlug>> connectionsOf(const MObject& object)
{
    std::vector<std::pair<MPlug, MPlug>> out;
    Node* node = Node::from(object);
    if (!node)
        return out;
    for (const Connection& c : node->incoming())
        out.emplace_back(PlugAccess::plug(c.source), PlugAccess::plug(c.destination));
    // Outgoing connections follow the incoming ones. A connection from the node to itself is in
    // both lists, so it is skipped here to be listed once.
    for (const Connection& c : node->outgoing())
        if (c.destination.node != node)
            out.emplace_back(PlugAccess::plug(c.source), PlugAccess::plug(c.destination));
    return out;
}

void dirty(const MPlug& plug)
{
    const PlugAddress address = PlugAccess::address(plug);
    if (!address.isNull() && address.node->isAlive())
        Evaluation::dirty(address, true);
}

void dirtyNode(const MObject& object)
{
    Node* node = Node::from(object);
    if (!node || !node->isAlive())
        return;
    for (size_t i = 0; i < node->attributeCount(); ++i) {
        Attribute* a = node->attribute(i);
        if (a->isAffected() && !a->parent())
            Evaluation::dirty(Evaluation::plugOf(node, a), true);
    }
}

MStatus copyValue(const MPlug& from, const MPlug& to)
{
    const PlugAddress source = PlugAccess::address(from);
    const PlugAddress target = PlugAccess::address(to);
    if (source.isNull() || target.isNull())
        return MStatus::kInvalidParameter;
    // A refused target must be caught before transfer writes into it, so that its value stays.
    if (!Evaluation::checkSettable(target))
        return MStatus::kFailure;
    Evaluation::transfer(source, nullptr, target);
    Location l = Evaluation::locate(target, nullptr, false);
    if (!l)
        return MStatus::kFailure;
    return Evaluation::finishSet(target, l);
}

namespace {

/// Whether the plug holds a value of its own: a plain value or a packed tuple (a double3), not
/// a message, generic or compound plug.
bool holdsOwnValue(const PlugAddress& a)
{
    if (a.isNull())
        return false;
    // This precedes the test for children because a packed tuple has them, yet stores its numbers
    // in one slot.
    if (a.attribute->isPacked())
        return true;
    return a.attribute->children().empty() && a.attribute->kind() != Attribute::Kind::Message
        && a.attribute->kind() != Attribute::Kind::Generic
        && a.attribute->kind() != Attribute::Kind::Compound;
}

} // namespace

KeptValue keepValue(const PlugAddress& destination, bool evaluate)
{
    KeptValue kept;
    if (!holdsOwnValue(destination) || !destination.node->isAlive())
        return kept;
    // Evaluating gives the source's value only while the connection is still there. The plain
    // lookup takes what the slot holds now and creates nothing.
    const Location l = evaluate ? Evaluation::evaluate(destination, nullptr, nullptr)
                                : Evaluation::locate(destination, nullptr, false);
    if (l) {
        // The whole slot is copied even when the plug is one component: for translateY in a packed
        // translate, component is 1. A failed lookup leaves component at -2, which storeKeptValue
        // skips as empty.
        kept.value = *l.slot;
        kept.component = l.component;
    }
    return kept;
}

void storeKeptValue(const PlugAddress& destination, const KeptValue& kept)
{
    if (kept.empty() || destination.isNull() || !destination.node->isAlive())
        return;
    // Passing true remakes an array element that a kDelete disconnect removed after the value was
    // kept.
    const Location l = Evaluation::locate(destination, nullptr, true);
    if (!l)
        return;
    // Only the plug's own number goes back: with (1, 2, 3) kept and component 1, the slot gets 2
    // at position 1 and its other numbers stay as they are now.
    if (kept.component >= 0)
        l.slot->setNumber(kept.value.asDouble(kept.component), kept.component);
    else
        l.slot->copyValueFrom(kept.value);
    Evaluation::finishSet(destination, l);
}

} // namespace vnhost::graph
