// Attributes of the built-in types that only store what scene files set on them.
#pragma once

#include <maya/MStatus.h>

namespace vnhost {

class NodeType;

/// Adds the stored-only attributes of a built-in type (by its name) while the type is being
/// registered; attributes the type already has (by long or short name) are left as they are.
MStatus addBuiltinStoredAttributes(NodeType& type);

} // namespace vnhost
