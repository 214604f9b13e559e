// The joint node: a transform with a joint orient and parent-scale compensation.
#pragma once

#include "dag/transformNode.h"

namespace vnhost::dag {

/// "joint". Its matrix is [S]·[Ro]·[R]·[Jo]·[IS]·[T] (see transformAlgo.h): the rotate axis acts
/// as the scale orientation, pivots and shear take no part, and when segmentScaleCompensate is
/// on the parent joint's scale, which the joint and parent commands connect into inverseScale,
/// is undone.
class JointNode : public TransformNode {
public:
    static MObject jointOrient, jointOrientX, jointOrientY, jointOrientZ;
    static MObject segmentScaleCompensate;
    static MObject inverseScale, inverseScaleX, inverseScaleY, inverseScaleZ;
    static MObject preferredAngle, preferredAngleX, preferredAngleY, preferredAngleZ;
    static MObject radius;

    static void* creator();
    static MStatus initialize();

    TransformValues readValues(MDataBlock& block) override;
};

} // namespace vnhost::dag
