// The host's own internal attributes: values answered when read instead of stored.
#pragma once

class MDataHandle;
class MPlug;
class MPxNode;

namespace vnhost {

/// Answers the host's internal attributes of a node (the DAG layer's bounding boxes) for
/// MPxNode::getInternalValue, so that node classes, plug-in ones included, that leave
/// getInternalValue to their base answer them. Returns whether it set `handle`.
using InternalValueFallback = bool (*)(MPxNode& node, const MPlug& plug, MDataHandle& handle);
void setInternalValueFallback(InternalValueFallback fallback);

} // namespace vnhost
