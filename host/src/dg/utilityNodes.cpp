// The utility node types of the host.
#include "dg/utilityNodes.h"

#include "base/output.h"
#include "dg/nodeTypeRegistry.h"

#include <maya/MAngle.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include <cmath>
#include <string>
#include <vector>

namespace vnhost {

namespace {

/// A compound of numeric children (three or four) with the given names.
struct Tuple {
    // The attribute that gets added to the node type and opened in the data block; the children
    // are then reached through its handle.
    MObject parent;
    // Only the first count entries are filled, the others stay null objects. The fourth place is
    // there for a quaternion's w.
    MObject child[4];
    int count = 3;
};

// Builds the children first and the parent from them. The lists longs, shorts and defaults need
// equal lengths of at most four, because one index runs over all of them and Tuple has four
// places. With output set, the parent is neither writable nor storable; Slot::reset() starts such
// a value dirty, so it is computed before its first use.
Tuple makeTuple(const std::string& longName, const std::string& shortName,
    const std::vector<std::string>& longs, const std::vector<std::string>& shorts,
    MFnNumericData::Type type, const std::vector<double>& defaults, bool output)
{
    Tuple tuple;
    tuple.count = static_cast<int>(longs.size());
    for (int i = 0; i < tuple.count; ++i) {
        MFnNumericAttribute fn;
        tuple.child[i] = fn.create(longs[static_cast<size_t>(i)].c_str(),
            shorts[static_cast<size_t>(i)].c_str(), type, defaults[static_cast<size_t>(i)]);
        fn.setKeyable(!output);
    }
    // Three children fit a numeric attribute. That function set cannot hold four, so a quaternion
    // needs the general compound, and pairs take the same branch.
    if (tuple.count == 3) {
        MFnNumericAttribute fn;
        tuple.parent = fn.create(
            longName.c_str(), shortName.c_str(), tuple.child[0], tuple.child[1], tuple.child[2]);
        fn.setWritable(!output);
        fn.setStorable(!output);
    } else {
        MFnCompoundAttribute fn;
        tuple.parent = fn.create(longName.c_str(), shortName.c_str());
        for (int i = 0; i < tuple.count; ++i)
            fn.addChild(tuple.child[i]);
        fn.setWritable(!output);
        fn.setStorable(!output);
    }
    return tuple;
}

/// A triple whose children are the names with "X"/"Y"/"Z" (or "R"/"G"/"B") and the short
/// names with "x"/"y"/"z" (or "r"/"g"/"b") appended.
Tuple triple(const std::string& longName, const std::string& shortName, bool colour,
    MFnNumericData::Type type, const std::vector<double>& defaults, bool output)
{
    const char* upper = colour ? "RGB" : "XYZ";
    const char* lower = colour ? "rgb" : "xyz";
    std::vector<std::string> longs, shorts;
    // For example input1 with i1 gives input1X with i1x, and colorIfTrue with ct gives
    // colorIfTrueR with ctr.
    for (int i = 0; i < 3; ++i) {
        longs.push_back(longName + upper[i]);
        shorts.push_back(shortName + lower[i]);
    }
    Tuple tuple = makeTuple(longName, shortName, longs, shorts, type, defaults, output);
    if (colour)
        MFnNumericAttribute(tuple.parent).setUsedAsColor(true);
    return tuple;
}

// The default is passed as a double whatever the type, so a boolean that starts true is given 1.0.
// One flag drives all three settings: an input is keyable, writable and storable, an output none
// of these.
MObject scalar(const char* longName, const char* shortName, MFnNumericData::Type type,
    double fallback, bool output)
{
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, type, fallback);
    fn.setKeyable(!output);
    fn.setWritable(!output);
    fn.setStorable(!output);
    return attribute;
}

// The fields get the values 0, 1, 2 and so on in list order, and the compute() methods test those
// bare numbers. Inserting or moving a field therefore changes the meaning of the stored values and
// needs the matching change in compute(). The default is such a value too: 1 in a list that begins
// with "No operation" is the second entry.
MObject enumeration(
    const char* longName, const char* shortName, short fallback, std::vector<const char*> fields)
{
    MFnEnumAttribute fn;
    MObject attribute = fn.create(longName, shortName, fallback);
    for (size_t i = 0; i < fields.size(); ++i)
        fn.addField(fields[i], static_cast<short>(i));
    fn.setKeyable(true);
    return attribute;
}

// Has to be called from a type's initialize function, because the static MPxNode calls apply to
// the type being set up at that moment. Only parents are passed for compounds, since their
// children come with them. The attributes must all be added before the dependencies between them
// are declared, hence the separate loops; the first one that cannot be added ends the setup with
// its status.
MStatus addAll(const std::vector<MObject>& inputs, const std::vector<MObject>& outputs)
{
    for (const MObject& attribute : inputs)
        if (MStatus status = MPxNode::addAttribute(attribute); !status)
            return status;
    for (const MObject& attribute : outputs)
        if (MStatus status = MPxNode::addAttribute(attribute); !status)
            return status;
    // Every input is declared to affect every output. For plusMinusAverage this means that a
    // change to input1D also dirties output2D and output3D: some extra evaluation, but no output
    // can be left stale.
    for (const MObject& input : inputs)
        for (const MObject& output : outputs)
            MPxNode::attributeAffects(input, output);
    return MStatus::kSuccess;
}

// Serves float and double triples alike. It always reads three children, so a pair does not fit,
// and angle children are read through asAngle() instead.
MVector readTriple(MDataBlock& block, const Tuple& tuple)
{
    // inputValue() brings the input up to date before returning it, so whatever feeds this triple
    // is evaluated here.
    MDataHandle handle = block.inputValue(tuple.parent);
    MVector v;
    for (unsigned int i = 0; i < 3; ++i) {
        MDataHandle child = handle.child(tuple.child[i]);
        // A handle has to be read in the type it holds, so the child's own type picks the
        // accessor; a float is then widened to double without loss.
        v[i] = child.numericType() == MFnNumericData::kFloat ? child.asFloat() : child.asDouble();
    }
    return v;
}

// The caller states the type, and asFloat must agree with the type the triple was created with.
// The handle is marked clean only after all three children are written.
void writeTriple(MDataBlock& block, const Tuple& tuple, const MVector& v, bool asFloat)
{
    MDataHandle handle = block.outputValue(tuple.parent);
    for (unsigned int i = 0; i < 3; ++i) {
        MDataHandle child = handle.child(tuple.child[i]);
        if (asFloat)
            child.setFloat(static_cast<float>(v[i]));
        else
            child.setDouble(v[i]);
    }
    handle.setClean();
}

// Tells whether a requested plug is the attribute or lies somewhere below it. A request for
// outputX arrives with outputX as its attribute, not output, so the first comparison fails, the
// walk goes up to the parent and matches there. Without the walk, compute() would refuse requests
// for single components.
bool belongsTo(const MPlug& plug, const MObject& attribute)
{
    for (MPlug p = plug; !p.isNull(); p = p.parent()) {
        if (p.attribute() == attribute)
            return true;
        // Only a child plug has a parent to go on to; a top-level plug or an array element ends
        // the walk.
        if (!p.isChild())
            break;
    }
    return false;
}

// --- multiplyDivide ------------------------------------------------------------------------------

class MultiplyDivide : public MPxNode {
public:
    // The attribute objects belong to the type and are shared by its nodes: initialize() fills
    // them, and compute() uses them as keys into the data block of the node being evaluated.
    static MObject operation;
    static Tuple input1, input2, output;
    static void* creator() { return new MultiplyDivide; }
    static MStatus initialize()
    {
        operation
            = enumeration("operation", "op", 1, {"No operation", "Multiply", "Divide", "Power"});
        input1 = triple("input1", "i1", false, MFnNumericData::kFloat, {0, 0, 0}, false);
        // With 1 as the second operand, an input2 left alone returns input1 unchanged for
        // multiply, divide and power alike.
        input2 = triple("input2", "i2", false, MFnNumericData::kFloat, {1, 1, 1}, false);
        output = triple("output", "o", false, MFnNumericData::kFloat, {0, 0, 0}, true);
        return addAll({operation, input1.parent, input2.parent}, {output.parent});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        // This status says that the plug is not one this node computes, as for an attribute it
        // inherits from the base type.
        if (!belongsTo(plug, output.parent))
            return MStatus::kUnknownParameter;
        const short op = block.inputValue(operation).asShort();
        const MVector a = readTriple(block, input1), b = readTriple(block, input2);
        // Starting from input1 makes it the result of "No operation", and of a stored value
        // outside 1 to 3 as well.
        MVector result = a;
        bool byZero = false;
        for (unsigned int i = 0; i < 3; ++i) {
            if (op == 1)
                result[i] = a[i] * b[i];
            else if (op == 2) {
                // Zero divisors are only noted here, so that one evaluation warns once even when
                // several components are affected.
                byZero = byZero || b[i] == 0.0;
                // Dividing 6 5 4 by 2 0 4 gives 3 0 1. The zero test comes before the division, so
                // 0 / 0 is 0 as well and neither infinity nor NaN comes from this branch.
                result[i] = b[i] == 0.0 ? 0.0 : a[i] / b[i];
            } else if (op == 3)
                result[i] = std::pow(a[i], b[i]);
        }
        // A zero divisor is not a failure: the output is still written below and the evaluation
        // succeeds, so nodes downstream keep working.
        if (byZero)
            output::warning(std::string(MFnDependencyNode(thisMObject()).name().asChar())
                + ": division by zero; that component of the output is 0.");
        writeTriple(block, output, result, true);
        return MStatus::kSuccess;
    }
};
MObject MultiplyDivide::operation;
Tuple MultiplyDivide::input1, MultiplyDivide::input2, MultiplyDivide::output;

// --- plusMinusAverage
// ------------------------------------------------------------------------------

class PlusMinusAverage : public MPxNode {
public:
    static MObject operation, input1D, output1D;
    static Tuple input2D, input3D, output2D, output3D;
    static void* creator() { return new PlusMinusAverage; }
    static MStatus initialize()
    {
        operation
            = enumeration("operation", "op", 1, {"No operation", "Sum", "Subtract", "Average"});
        input1D = scalar("input1D", "i1", MFnNumericData::kFloat, 0.0, false);
        // The names are spelled out because these parts end in a small letter in the long name
        // too; triple() would make input2DX out of input2D.
        input2D = makeTuple("input2D", "i2", {"input2Dx", "input2Dy"}, {"i2x", "i2y"},
            MFnNumericData::kFloat, {0, 0}, false);
        input3D = makeTuple("input3D", "i3", {"input3Dx", "input3Dy", "input3Dz"},
            {"i3x", "i3y", "i3z"}, MFnNumericData::kFloat, {0, 0, 0}, false);
        // The helpers make single attributes. The array flag goes on the parent and not on its
        // children, so one element is a whole pair or triple, as in input3D[2].input3Dx. It is set
        // before addAll() because Slot::reset() chooses between a plain value and element storage
        // by this flag.
        for (MObject* array : {&input1D, &input2D.parent, &input3D.parent}) {
            MFnAttribute fn(*array);
            fn.setArray(true);
        }
        output1D = scalar("output1D", "o1", MFnNumericData::kFloat, 0.0, true);
        output2D = makeTuple("output2D", "o2", {"output2Dx", "output2Dy"}, {"o2x", "o2y"},
            MFnNumericData::kFloat, {0, 0}, true);
        output3D = makeTuple("output3D", "o3", {"output3Dx", "output3Dy", "output3Dz"},
            {"o3x", "o3y", "o3z"}, MFnNumericData::kFloat, {0, 0, 0}, true);
        return addAll({operation, input1D, input2D.parent, input3D.parent},
            {output1D, output2D.parent, output3D.parent});
    }

    // Computes only the output that was asked for, from the input array of the same width. The
    // other two stay as they are until they are requested themselves.
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        const bool one = belongsTo(plug, output1D), two = belongsTo(plug, output2D.parent),
                   three = belongsTo(plug, output3D.parent);
        if (!one && !two && !three)
            return MStatus::kUnknownParameter;
        const short op = block.inputValue(operation).asShort();
        // A plug lies below at most one of the three outputs, so the flags exclude each other and
        // reaching 3 here means three is set.
        const int width = one ? 1 : two ? 2 : 3;
        const MObject array = one ? input1D : two ? input2D.parent : input3D.parent;
        MArrayDataHandle elements = block.inputArrayValue(array);
        // Starts at zero, which is the result when the array has no elements. Components at or
        // beyond width are never touched and never written out.
        MVector result;
        unsigned int count = 0;
        // The loop steps over the elements that exist and not over logical indices: elements [0]
        // and [5] take two passes, and the gap adds nothing to the average's count.
        for (unsigned int e = 0; e < elements.elementCount(); ++e, elements.next()) {
            MDataHandle element = elements.inputValue();
            MVector value;
            // The 1D element is itself the number and has no children to look up, unlike the other
            // two.
            for (int i = 0; i < width; ++i)
                value[static_cast<unsigned int>(i)] = one
                    ? element.asFloat()
                    : element.child(two ? input2D.child[i] : input3D.child[i]).asFloat();
            // The first element replaces the zero start for every operation; otherwise a
            // subtraction would begin with 0 minus the first. For 10, 3, 2 the results are 10 with
            // no operation, 15 for sum, 10 - 3 - 2 = 5 for subtract, and 15 / 3 = 5 for average,
            // which adds up here like the sum and is divided after the loop.
            if (count == 0 || op == 0)
                result = count == 0 ? value : result;
            else if (op == 2)
                result -= value;
            else
                result += value;
            ++count;
        }
        // The count test keeps an empty array from dividing by zero, so its average is 0.
        if (op == 3 && count > 0)
            result = result / static_cast<double>(count);
        if (one) {
            block.outputValue(output1D).setFloat(static_cast<float>(result.x));
            block.outputValue(output1D).setClean();
        } else {
            const Tuple& out = two ? output2D : output3D;
            MDataHandle handle = block.outputValue(out.parent);
            for (int i = 0; i < width; ++i)
                handle.child(out.child[i])
                    .setFloat(static_cast<float>(result[static_cast<unsigned int>(i)]));
            handle.setClean();
        }
        return MStatus::kSuccess;
    }
};
MObject PlusMinusAverage::operation, PlusMinusAverage::input1D, PlusMinusAverage::output1D;
Tuple PlusMinusAverage::input2D, PlusMinusAverage::input3D, PlusMinusAverage::output2D,
    PlusMinusAverage::output3D;

// --- condition
// ------------------------------------------------------------------------------------

class Condition : public MPxNode {
public:
    static MObject operation, firstTerm, secondTerm;
    static Tuple colorIfTrue, colorIfFalse, outColor;
    static void* creator() { return new Condition; }
    static MStatus initialize()
    {
        // The position of each label is the case number tested in compute(), so the two lists have
        // to change together.
        operation = enumeration("operation", "op", 0,
            {"Equal", "Not Equal", "Greater Than", "Greater or Equal", "Less Than",
                "Less or Equal"});
        firstTerm = scalar("firstTerm", "ft", MFnNumericData::kFloat, 0.0, false);
        secondTerm = scalar("secondTerm", "st", MFnNumericData::kFloat, 0.0, false);
        colorIfTrue = triple("colorIfTrue", "ct", true, MFnNumericData::kFloat, {0, 0, 0}, false);
        colorIfFalse = triple("colorIfFalse", "cf", true, MFnNumericData::kFloat, {1, 1, 1}, false);
        outColor = triple("outColor", "oc", true, MFnNumericData::kFloat, {0, 0, 0}, true);
        return addAll({operation, firstTerm, secondTerm, colorIfTrue.parent, colorIfFalse.parent},
            {outColor.parent});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        if (!belongsTo(plug, outColor.parent))
            return MStatus::kUnknownParameter;
        // Both terms are floats widened to double, which is exact, so the comparison gives what
        // comparing the floats would. Equal and Not Equal apply no tolerance.
        const double a = block.inputValue(firstTerm).asFloat();
        const double b = block.inputValue(secondTerm).asFloat();
        bool holds = false;
        switch (block.inputValue(operation).asShort()) {
        case 0: holds = a == b; break;
        case 1: holds = a != b; break;
        case 2: holds = a > b; break;
        case 3: holds = a >= b; break;
        case 4: holds = a < b; break;
        // Takes value 5, Less or Equal, together with a stored value outside the list.
        default: holds = a <= b; break;
        }
        // Only the chosen colour is read, so whatever feeds the other one is not evaluated for
        // this result. A change to either still dirties outColor, since addAll() declares both as
        // affecting it.
        writeTriple(block, outColor, readTriple(block, holds ? colorIfTrue : colorIfFalse), true);
        return MStatus::kSuccess;
    }
};
MObject Condition::operation, Condition::firstTerm, Condition::secondTerm;
Tuple Condition::colorIfTrue, Condition::colorIfFalse, Condition::outColor;

// --- reverse, blendColors
// ---------------------------------------------------------------------------

class Reverse : public MPxNode {
public:
    static Tuple input, output;
    static void* creator() { return new Reverse; }
    static MStatus initialize()
    {
        input = triple("input", "i", false, MFnNumericData::kFloat, {0, 0, 0}, false);
        output = triple("output", "o", false, MFnNumericData::kFloat, {0, 0, 0}, true);
        return addAll({input.parent}, {output.parent});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        if (!belongsTo(plug, output.parent))
            return MStatus::kUnknownParameter;
        const MVector v = readTriple(block, input);
        // Nothing is clamped: 0.25 becomes 0.75, but 2 becomes -1.
        writeTriple(block, output, MVector(1.0 - v.x, 1.0 - v.y, 1.0 - v.z), true);
        return MStatus::kSuccess;
    }
};
Tuple Reverse::input, Reverse::output;

class BlendColors : public MPxNode {
public:
    static MObject blender;
    static Tuple color1, color2, output;
    static void* creator() { return new BlendColors; }
    static MStatus initialize()
    {
        blender = scalar("blender", "b", MFnNumericData::kFloat, 0.5, false);
        {
            // scalar() sets no limits, so a function set is attached to the finished attribute to
            // add them. compute() does not clamp again and mixes with the value it reads.
            MFnNumericAttribute fn(blender);
            fn.setMin(0.0);
            fn.setMax(1.0);
        }
        color1 = triple("color1", "c1", true, MFnNumericData::kFloat, {1, 0, 0}, false);
        color2 = triple("color2", "c2", true, MFnNumericData::kFloat, {0, 0, 1}, false);
        // The short name op is the output here, whereas the nodes with an operation use it for
        // that. Short names need to be unique only within one node type.
        output = triple("output", "op", true, MFnNumericData::kFloat, {0, 0, 0}, true);
        return addAll({blender, color1.parent, color2.parent}, {output.parent});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        if (!belongsTo(plug, output.parent))
            return MStatus::kUnknownParameter;
        const double b = block.inputValue(blender).asFloat();
        // The weights add up to 1. With blender 0.25 and the default colours, red 1 0 0 and blue 0
        // 0 1, the output is 0.25 0 0.75; a blender of 1 gives color1 alone.
        writeTriple(block, output,
            readTriple(block, color1) * b + readTriple(block, color2) * (1.0 - b), true);
        return MStatus::kSuccess;
    }
};
MObject BlendColors::blender;
Tuple BlendColors::color1, BlendColors::color2, BlendColors::output;

// --- addDoubleLinear, multDoubleLinear ---------------------------------------------------------

template <bool Multiply> class DoubleLinear : public MPxNode {
public:
    // Each instantiation has its own set of these statics, so the adding and the multiplying type
    // share code but not attribute objects.
    static MObject input1, input2, output;
    static void* creator() { return new DoubleLinear; }
    static MStatus initialize()
    {
        input1 = scalar("input1", "i1", MFnNumericData::kDouble, 0.0, false);
        input2 = scalar("input2", "i2", MFnNumericData::kDouble, 0.0, false);
        output = scalar("output", "o", MFnNumericData::kDouble, 0.0, true);
        return addAll({input1, input2}, {output});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        // These attributes have neither parent nor children, so a direct comparison is enough and
        // belongsTo() is not needed.
        if (plug != output)
            return MStatus::kUnknownParameter;
        const double a = block.inputValue(input1).asDouble(),
                     b = block.inputValue(input2).asDouble();
        // The operation is fixed at compile time by the template argument, and the result stays
        // double without passing through float.
        block.outputValue(output).setDouble(Multiply ? a * b : a + b);
        block.outputValue(output).setClean();
        return MStatus::kSuccess;
    }
};
template <bool Multiply> MObject DoubleLinear<Multiply>::input1;
template <bool Multiply> MObject DoubleLinear<Multiply>::input2;
template <bool Multiply> MObject DoubleLinear<Multiply>::output;

// --- decomposeMatrix, composeMatrix
// -----------------------------------------------------------------

MObject rotateOrder(const char* longName, const char* shortName)
{
    // compute() casts the stored value straight to MEulerRotation::RotationOrder, so the labels
    // must keep the order of that enum, which starts with xyz at 0. MTransformationMatrix has an
    // enum of the same name that begins with an invalid entry, so its numbers are one higher and
    // do not fit here.
    return enumeration(longName, shortName, 0, {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"});
}

/// A triple of angle children.
Tuple angleTriple(const std::string& longName, const std::string& shortName, bool output)
{
    // The children are unit attributes, which makeTuple() does not create. The count keeps its
    // default of 3.
    Tuple tuple;
    for (int i = 0; i < 3; ++i) {
        MFnUnitAttribute fn;
        // Indexing the literal yields one character, which is appended to the name: outputRotate
        // becomes outputRotateX, then outputRotateY and outputRotateZ.
        tuple.child[i] = fn.create((longName + "XYZ"[i]).c_str(), (shortName + "xyz"[i]).c_str(),
            MFnUnitAttribute::kAngle, 0.0);
        fn.setKeyable(!output);
    }
    MFnNumericAttribute fn;
    tuple.parent = fn.create(
        longName.c_str(), shortName.c_str(), tuple.child[0], tuple.child[1], tuple.child[2]);
    fn.setWritable(!output);
    fn.setStorable(!output);
    return tuple;
}

class DecomposeMatrix : public MPxNode {
public:
    static MObject inputMatrix, inputRotateOrder;
    static Tuple outputTranslate, outputRotate, outputScale, outputShear, outputQuat;
    static void* creator() { return new DecomposeMatrix; }
    static MStatus initialize()
    {
        MFnMatrixAttribute matrix;
        inputMatrix = matrix.create("inputMatrix", "imat");
        inputRotateOrder = rotateOrder("inputRotateOrder", "ro");
        outputTranslate
            = triple("outputTranslate", "ot", false, MFnNumericData::kDouble, {0, 0, 0}, true);
        outputRotate = angleTriple("outputRotate", "or", true);
        outputScale = triple("outputScale", "os", false, MFnNumericData::kDouble, {1, 1, 1}, true);
        outputShear = triple("outputShear", "osh", false, MFnNumericData::kDouble, {0, 0, 0}, true);
        // The default 0 0 0 1 is the identity rotation. Children are listed x, y, z, w, and
        // compute() fills them by position in that order.
        outputQuat = makeTuple("outputQuat", "oq",
            {"outputQuatX", "outputQuatY", "outputQuatZ", "outputQuatW"},
            {"oqx", "oqy", "oqz", "oqw"}, MFnNumericData::kDouble, {0, 0, 0, 1}, true);
        return addAll({inputMatrix, inputRotateOrder},
            {outputTranslate.parent, outputRotate.parent, outputScale.parent, outputShear.parent,
                outputQuat.parent});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        // A request for any one of the five outputs computes them all, since they come from the
        // same split of the matrix. Each is marked clean, so reading the others afterwards needs
        // no second split.
        const Tuple* outputs[]
            = {&outputTranslate, &outputRotate, &outputScale, &outputShear, &outputQuat};
        bool ours = false;
        for (const Tuple* out : outputs)
            ours = ours || belongsTo(plug, out->parent);
        if (!ours)
            return MStatus::kUnknownParameter;
        const MTransformationMatrix transform(block.inputValue(inputMatrix).asMatrix());
        writeTriple(block, outputTranslate, transform.getTranslation(MSpace::kTransform), false);
        MEulerRotation rotation = transform.eulerRotation();
        // reorderIt() finds new angles for the same orientation in the requested order. Merely
        // assigning a different order would keep the angles and turn them into another rotation.
        rotation.reorderIt(static_cast<MEulerRotation::RotationOrder>(
            block.inputValue(inputRotateOrder).asShort()));
        {
            // Not writeTriple(): these children hold angles, so each is set as an MAngle, which
            // takes a bare number as radians, the unit MEulerRotation works in.
            MDataHandle handle = block.outputValue(outputRotate.parent);
            for (unsigned int i = 0; i < 3; ++i)
                handle.child(outputRotate.child[i]).setMAngle(MAngle(rotation[i]));
            handle.setClean();
        }
        double scale[3], shear[3];
        transform.getScale(scale, MSpace::kTransform);
        transform.getShear(shear, MSpace::kTransform);
        writeTriple(block, outputScale, MVector(scale[0], scale[1], scale[2]), false);
        writeTriple(block, outputShear, MVector(shear[0], shear[1], shear[2]), false);
        // Taken from the transform and not from the reordered angles, so inputRotateOrder has no
        // influence on the quaternion.
        const MQuaternion q = transform.rotation();
        MDataHandle quat = block.outputValue(outputQuat.parent);
        const double parts[4] = {q.x, q.y, q.z, q.w};
        for (int i = 0; i < 4; ++i)
            quat.child(outputQuat.child[i]).setDouble(parts[i]);
        quat.setClean();
        return MStatus::kSuccess;
    }
};
MObject DecomposeMatrix::inputMatrix, DecomposeMatrix::inputRotateOrder;
Tuple DecomposeMatrix::outputTranslate, DecomposeMatrix::outputRotate, DecomposeMatrix::outputScale,
    DecomposeMatrix::outputShear, DecomposeMatrix::outputQuat;

class ComposeMatrix : public MPxNode {
public:
    static MObject inputRotateOrder, useEulerRotation, outputMatrix;
    static Tuple inputTranslate, inputRotate, inputScale, inputShear, inputQuat;
    static void* creator() { return new ComposeMatrix; }
    static MStatus initialize()
    {
        inputTranslate
            = triple("inputTranslate", "it", false, MFnNumericData::kDouble, {0, 0, 0}, false);
        inputRotate = angleTriple("inputRotate", "ir", false);
        inputScale = triple("inputScale", "is", false, MFnNumericData::kDouble, {1, 1, 1}, false);
        inputShear = triple("inputShear", "ish", false, MFnNumericData::kDouble, {0, 0, 0}, false);
        inputQuat
            = makeTuple("inputQuat", "iq", {"inputQuatX", "inputQuatY", "inputQuatZ", "inputQuatW"},
                {"iqx", "iqy", "iqz", "iqw"}, MFnNumericData::kDouble, {0, 0, 0, 1}, false);
        inputRotateOrder = rotateOrder("inputRotateOrder", "iro");
        // Selects which rotation input compute() reads. The default 1.0 means true, the Euler
        // angles.
        useEulerRotation = scalar("useEulerRotation", "uer", MFnNumericData::kBoolean, 1.0, false);
        MFnMatrixAttribute matrix;
        outputMatrix = matrix.create("outputMatrix", "omat");
        // No helper covers matrix attributes, so the output settings that scalar() would make are
        // made by hand.
        matrix.setWritable(false);
        matrix.setStorable(false);
        return addAll({inputTranslate.parent, inputRotate.parent, inputScale.parent,
                          inputShear.parent, inputQuat.parent, inputRotateOrder, useEulerRotation},
            {outputMatrix});
    }
    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        if (plug != outputMatrix)
            return MStatus::kUnknownParameter;
        // Starts as the identity, and each call below sets one part of it. asMatrix() combines the
        // parts as scale, shear, rotation, then translation, so the translation is neither scaled
        // nor rotated.
        MTransformationMatrix transform;
        const MVector scale = readTriple(block, inputScale), shear = readTriple(block, inputShear);
        const double scales[3] = {scale.x, scale.y, scale.z},
                     shears[3] = {shear.x, shear.y, shear.z};
        transform.setScale(scales, MSpace::kTransform);
        transform.setShear(shears, MSpace::kTransform);
        // Only the rotation in use is read: inputQuat is not evaluated in Euler mode, and
        // inputRotate and inputRotateOrder are not in quaternion mode.
        if (block.inputValue(useEulerRotation).asBool()) {
            MDataHandle handle = block.inputValue(inputRotate.parent);
            // MEulerRotation takes radians, so each angle is converted explicitly and does not
            // depend on the unit shown to the user; 90 degrees arrives as about 1.5708.
            const MEulerRotation rotation(handle.child(inputRotate.child[0]).asAngle().asRadians(),
                handle.child(inputRotate.child[1]).asAngle().asRadians(),
                handle.child(inputRotate.child[2]).asAngle().asRadians(),
                static_cast<MEulerRotation::RotationOrder>(
                    block.inputValue(inputRotateOrder).asShort()));
            transform.rotateTo(rotation);
        } else {
            // The four values can be set separately and need not have unit length, which a
            // rotation requires. normal() scales them first, so 0 0 0 2 is used as 0 0 0 1, no
            // rotation.
            MDataHandle quat = block.inputValue(inputQuat.parent);
            transform.rotateTo(MQuaternion(quat.child(inputQuat.child[0]).asDouble(),
                quat.child(inputQuat.child[1]).asDouble(),
                quat.child(inputQuat.child[2]).asDouble(),
                quat.child(inputQuat.child[3]).asDouble())
                                   .normal());
        }
        transform.setTranslation(readTriple(block, inputTranslate), MSpace::kTransform);
        block.outputValue(outputMatrix).setMMatrix(transform.asMatrix());
        block.outputValue(outputMatrix).setClean();
        return MStatus::kSuccess;
    }
};
MObject ComposeMatrix::inputRotateOrder, ComposeMatrix::useEulerRotation,
    ComposeMatrix::outputMatrix;
Tuple ComposeMatrix::inputTranslate, ComposeMatrix::inputRotate, ComposeMatrix::inputScale,
    ComposeMatrix::inputShear, ComposeMatrix::inputQuat;

// Gathers the arguments into one record for the registry. Both function pointers may be null, as
// they are for network.
void registerOne(const char* name, unsigned int id, MFn::Type apiType, MCreatorFunction creator,
    MInitializeFunction initialize)
{
    NodeTypeRegistry::BuiltinType type;
    type.name = name;
    type.id = MTypeId(id);
    type.apiType = apiType;
    type.creator = creator;
    type.initialize = initialize;
    NodeTypeRegistry::instance().registerBuiltin(type);
}

} // namespace

void registerUtilityNodeTypes()
{
    // Host type ids, four-character codes of our own.
    registerOne("multiplyDivide", 0x554d4456, MFn::kMultiplyDivide, MultiplyDivide::creator,
        MultiplyDivide::initialize);
    // The name, the MFn type and the two functions of a call must belong to the same class, and
    // nothing here checks that they do. Each id has to differ from the others, as it identifies
    // the type.
    registerOne("plusMinusAverage", 0x55504d41, MFn::kPlusMinusAverage, PlusMinusAverage::creator,
        PlusMinusAverage::initialize);
    registerOne(
        "condition", 0x55434e44, MFn::kCondition, Condition::creator, Condition::initialize);
    registerOne("reverse", 0x55525653, MFn::kReverse, Reverse::creator, Reverse::initialize);
    registerOne("blendColors", 0x55424c43, MFn::kBlendColors, BlendColors::creator,
        BlendColors::initialize);
    // The template argument alone tells the two linear nodes apart: false adds, true multiplies.
    // It has to agree with the name in both function arguments.
    registerOne("addDoubleLinear", 0x5541444c, MFn::kAddDoubleLinear, DoubleLinear<false>::creator,
        DoubleLinear<false>::initialize);
    registerOne("multDoubleLinear", 0x554d444c, MFn::kMultDoubleLinear, DoubleLinear<true>::creator,
        DoubleLinear<true>::initialize);
    registerOne("decomposeMatrix", 0x55444d58, MFn::kDecomposeMatrix, DecomposeMatrix::creator,
        DecomposeMatrix::initialize);
    registerOne("composeMatrix", 0x55434d58, MFn::kComposeMatrix, ComposeMatrix::creator,
        ComposeMatrix::initialize);
    // There is nothing to create or initialize: the type has no attributes of its own and computes
    // nothing.
    registerOne("network", 0x554e5457, MFn::kNetwork, nullptr, nullptr);
}

} // namespace vnhost
