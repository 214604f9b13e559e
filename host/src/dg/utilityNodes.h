// The utility node types of the host: multiplyDivide, plusMinusAverage, condition, reverse,
// blendColors, addDoubleLinear, multDoubleLinear, decomposeMatrix, composeMatrix, network.
#pragma once

namespace vnhost {

/// Registers the utility node types, with the host's attribute names:
/// - multiplyDivide: operation (op: 0 none, 1 multiply (default), 2 divide, 3 power), input1
///   (i1 = i1x/i1y/i1z), input2 (i2, default 1 1 1), output (o = ox/oy/oz). A division by 0
///   gives 0 for that component, with a warning naming the node.
/// - plusMinusAverage: operation (op: 0 none (the first input), 1 sum (default), 2 subtract
///   (the first minus the others), 3 average), input1D[] (i1), input2D[] (i2 = i2x/i2y),
///   input3D[] (i3 = i3x/i3y/i3z), output1D (o1), output2D (o2), output3D (o3). Elements are
///   taken in index order.
/// - condition: operation (op: 0 equal, 1 not equal, 2 greater than, 3 greater or equal, 4 less
///   than, 5 less or equal), firstTerm (ft), secondTerm (st), colorIfTrue (ct = ctr/ctg/ctb,
///   default 0 0 0), colorIfFalse (cf, default 1 1 1), outColor (oc = ocr/ocg/ocb).
/// - reverse: input (i = ix/iy/iz), output (o) = 1 - input.
/// - blendColors: blender (b, default 0.5), color1 (c1, default 1 0 0), color2 (c2, default 0 0
///   1), output (op = opr/opg/opb) = color1 * blender + color2 * (1 - blender).
/// - addDoubleLinear / multDoubleLinear: input1 (i1), input2 (i2), output (o).
/// - decomposeMatrix: inputMatrix (imat), inputRotateOrder (ro), outputTranslate (ot),
///   outputRotate (or, angles), outputScale (os), outputShear (osh), outputQuat (oq =
///   oqx/oqy/oqz/oqw).
/// - composeMatrix: inputTranslate (it), inputRotate (ir, angles), inputScale (is, default 1),
///   inputShear (ish), inputRotateOrder (iro), useEulerRotation (uer, default true), inputQuat
///   (iq = iqx/iqy/iqz/iqw, default 0 0 0 1), outputMatrix (omat).
/// - network: a node with no attributes of its own, for grouping connections.
void registerUtilityNodeTypes();

} // namespace vnhost
