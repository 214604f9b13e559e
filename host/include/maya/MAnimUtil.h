// Finding the animation curves that drive plugs and nodes.
#pragma once

#include <maya/MStatus.h>

class MDagPath;
class MObject;
class MObjectArray;
class MPlug;
class MPlugArray;

/// A plug is animated when an animation curve's output drives it, directly or through a
/// unitConversion node. A compound plug is animated when one of its children is. With
/// checkParent, a DAG path or node is also animated when one of its DAG parents is.
class OPENMAYA_EXPORT MAnimUtil {
public:
    /// Appends the curves driving the plug (or its children) to `animation`; true when any.
    static bool findAnimation(
        const MPlug& plug, MObjectArray& animation, MStatus* ReturnStatus = nullptr);
    static bool isAnimated(
        const MObject& node, bool checkParent = false, MStatus* ReturnStatus = nullptr);
    static bool isAnimated(
        const MDagPath& path, bool checkParent = false, MStatus* ReturnStatus = nullptr);
    static bool isAnimated(
        const MPlug& plug, bool checkParent = false, MStatus* ReturnStatus = nullptr);
    /// Appends each animated plug of the node (the plugs a curve drives) to `animatedPlugs`.
    static bool findAnimatedPlugs(const MObject& node, MPlugArray& animatedPlugs,
        bool checkParent = false, MStatus* ReturnStatus = nullptr);
    static bool findAnimatedPlugs(const MDagPath& path, MPlugArray& animatedPlugs,
        bool checkParent = false, MStatus* ReturnStatus = nullptr);
};
