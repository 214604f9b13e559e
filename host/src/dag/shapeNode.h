// The abstract base of shapes: DAG leaves placed by their parent transform.
#pragma once

#include "dag/dagNode.h"

namespace vnhost::dag {

/// Abstract "shape". A shape has no matrix of its own: its worldMatrix is its parent
/// transform's and its parentMatrix the same. It adds no attributes.
class ShapeNode : public DagNode { };

} // namespace vnhost::dag
