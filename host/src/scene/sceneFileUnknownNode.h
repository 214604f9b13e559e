// Nodes whose type is not available (a plug-in that is missing, a type no longer registered):
// they keep what the scene file said of them so a re-save writes it back unchanged.
#pragma once

#include "dag/transformNode.h"

#include <maya/MObject.h>
#include <maya/MPxNode.h>

#include <string>
#include <utility>
#include <vector>

namespace vnhost {

/// What a scene file said of a node whose type was unknown: its type, and each setAttr and
/// addAttr statement for it and each connectAttr that involved it, as statement text.
struct UnknownNodeRecord {
    std::string originalType;
    std::vector<std::string> attributeStatements;
    std::vector<std::string> connectionStatements;
    /// Plug-ins (name, version) the file required but that could not be loaded.
    std::vector<std::pair<std::string, std::string>> missingPlugins;
    /// A default node of the host that wrote the file, reached with `select -ne :NAME`, that
    /// this host does not have: written back the same way, never created.
    bool selectedDefault = false;
};

/// The host's "unknown" node type (a dependency node) and "unknownDag" (a transform, so that DAG
/// children in the file can still sit below it).
class UnknownNode : public MPxNode {
public:
    static void* creator() { return new UnknownNode; }
    UnknownNodeRecord record;
};

class UnknownDagNode : public dag::TransformNode {
public:
    static void* creator() { return new UnknownDagNode; }
    UnknownNodeRecord record;
};

inline constexpr const char* kUnknownNodeType = "unknown";
inline constexpr const char* kUnknownDagNodeType = "unknownDag";

/// Registers both types (start-up).
void registerUnknownNodeTypes();

/// The record of an unknown node, or null for every other node.
UnknownNodeRecord* unknownNodeRecord(const MObject& node);

} // namespace vnhost
