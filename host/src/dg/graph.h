// Connections and dirty propagation between nodes: the entry points other host areas use.
#pragma once

#include "dg/plugAddress.h"
#include "dg/value.h"

#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <utility>
#include <vector>

namespace vnhost::graph {

/// Whether `source` may be connected to `destination`, by the host's rules: both plugs exist and
/// are complete (every array index given); the source is readable and connectable, the
/// destination writable and connectable; the types are compatible (numeric with numeric,
/// unit, enum and bool; compound with compound of as many children; matrix with matrix; typed
/// data of one type; message with message; an array plug only with an array plug); the node's
/// legalConnection agrees; and the destination has no source yet unless `force`. `why` gets the
/// reason for a refusal, naming both plugs.
bool canConnect(const MPlug& source, const MPlug& destination, bool force, std::string* why);

/// Connects, after canConnect (with `force`, an existing source of the destination is
/// disconnected first). Creates missing array elements at both ends, dirties the destination
/// and what depends on it, calls the nodes' connectionMade and sends the connection messages.
/// Prints nothing: a refusal returns kFailure (kInvalidParameter for a null plug) with `why`.
MStatus connect(const MPlug& source, const MPlug& destination, bool force, std::string* why);
/// Breaks an existing connection (refused with `why` when there is none), with messages; the
/// destination keeps the last value it received.
MStatus disconnect(const MPlug& source, const MPlug& destination, std::string* why);
/// The value a destination keeps when its connection is broken by an edit that can be undone
/// and redone: taken once, before the break, and written again on each redo, so a redo gives
/// exactly what the edit gave (a pull can give another value after other pulls: a cycle, a
/// driven plug set by hand). Empty for a plug with no value of its own (message, compound).
struct KeptValue {
    Slot value;
    int component = -2;
    bool empty() const { return component == -2; }
};
/// The destination's value for keeping: evaluated (while still connected), or as it stands.
KeptValue keepValue(const PlugAddress& destination, bool evaluate = true);
/// Writes a kept value into a plug no connection drives now, then dirties what depends on it
/// (a lock does not stop it: the value is the one the plug showed).
void storeKeptValue(const PlugAddress& destination, const KeptValue& kept);

/// Where a connection sits in its nodes' lists: the source node's outgoing and the destination
/// node's incoming connections (the order they are listed and saved in).
struct ConnectionPlace {
    size_t outgoing = 0;
    size_t incoming = 0;
};
/// The place of an existing connection; false when there is none.
bool placeOf(const MPlug& source, const MPlug& destination, ConnectionPlace* place);
/// Moves an existing connection to `place` (an index past a list's end: last in it). Undoing a
/// disconnect reconnects, then puts the connection back at the place it had.
void moveTo(const MPlug& source, const MPlug& destination, const ConnectionPlace& place);

/// Whether that exact connection exists.
bool isConnected(const MPlug& source, const MPlug& destination);
/// The source of the connection into `destination` exactly (not into its parent), or null.
MPlug sourceOf(const MPlug& destination);
/// Every connection of a node, as (source, destination) pairs, in the order they were made.
std::vector<std::pair<MPlug, MPlug>> connectionsOf(const MObject& node);

/// Marks the plug dirty, with everything it affects and everything downstream (stops where a
/// plug is already dirty). For host nodes whose value changes by means other than a plug set
/// (a DAG reparent dirties the world matrices).
void dirty(const MPlug& plug);
/// Dirties every output of a node (each attribute that something affects) and downstream.
void dirtyNode(const MObject& node);

/// Sets a plug from another plug's value, as a connection transfer would (for commands that
/// copy values); fails like MPlug::setValue.
MStatus copyValue(const MPlug& from, const MPlug& to);

} // namespace vnhost::graph
