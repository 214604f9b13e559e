// A node that combines several weights into one.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MDoubleArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

/// Combines the values of `input.inputValues` into `outWeight` by the rule of
/// `input.triggerMode`: the lowest value (0), their average (1) or their product (2); any other
/// mode gives the first value. No values give 0.
///
/// `input.envelope` switches the node off only when it is exactly 0 (then `outWeight` is 0); it
/// does not scale the result. The node's state "has no effect" (1) also gives 0. Values count by
/// their position in the array, so sparse logical indices do not add values.
class vnMultiTrigger : public MPxNode {
public:
    vnMultiTrigger() = default;
    ~vnMultiTrigger() override;

    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static void* creator();
    static MStatus initialize();

    /// Reads `inputValues` in array order into `values` (sized to the element count first; an
    /// element that cannot be read leaves 0 at its position) and returns their number.
    MStatus readInputValues(MDataBlock& data, MDoubleArray& values, unsigned int& count);

    static MTypeId id;

    static MObject aEnvelope;
    static MObject aTriggerMode;
    static MObject aInputValues;
    static MObject aInput;
    static MObject aOutWeight;
};
