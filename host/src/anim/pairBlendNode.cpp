// pairBlend: blends two translations and two rotations by a weight, as the host's constraint
// and animation layering setups feed a channel from two sources.
#include "dg/nodeTypeRegistry.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <cctype>
#include <string>

namespace vnhost {

namespace {

// Provides a node type that mixes two translation and two rotation triples by one shared weight.
// Registration hands the registry a creator and an initializer; the initializer builds the
// attributes into static objects, and compute later tells plugs apart by comparing against those
// same objects. So initialization has to run before any evaluation. Translation and rotation go
// through one code path that differs only in which attributes it picks.
constexpr unsigned int kPairBlendId = 0x50424C44; // PBLD

/// outTranslate = inTranslate1 (1 − weight) + inTranslate2 weight, and the same for the
/// rotations (component by component, in radians).
class PairBlendNode : public MPxNode {
public:
    static MObject inTranslate1, inTranslate2, inRotate1, inRotate2, weight, outTranslate,
        outRotate;

    // The node is handed over as an untyped pointer because that is the signature the registry's
    // creator field takes.
    static void* creator() { return new PairBlendNode; }

    // Builds three unit attributes and wraps them in one compound. Angle children are radians
    // internally and distance children use the internal length unit, so compute can blend the raw
    // doubles without converting.
    static MObject triple(const char* longName, const char* shortName, bool angle, bool output)
    {
        MObject children[3];
        const char* axes[3] = {"X", "Y", "Z"};
        const std::string base(longName);
        for (int i = 0; i < 3; ++i) {
            // The host's names put the axis before the index: inTranslateX1.
            std::string name = base;
            std::string suffix;
            // The cast matters because isdigit is undefined for negative char values. Only one
            // trailing digit is moved, so an index of 10 or more would be split.
            if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
                suffix = name.substr(name.size() - 1);
                name.pop_back();
            }
            const std::string childLong = name + axes[i] + suffix;
            std::string childShort = std::string(shortName);
            std::string shortSuffix;
            if (!childShort.empty()
                && std::isdigit(static_cast<unsigned char>(childShort.back()))) {
                shortSuffix = childShort.substr(childShort.size() - 1);
                childShort.pop_back();
            }
            // Short names follow the same pattern with a lower-case axis: "it1" gives "itx1",
            // "ity1" and "itz1", while "ot", having no digit, gives "otx".
            childShort += std::string(1, static_cast<char>('x' + i)) + shortSuffix;
            MFnUnitAttribute unit;
            children[i] = unit.create(childLong.c_str(), childShort.c_str(),
                angle ? MFnUnitAttribute::kAngle : MFnUnitAttribute::kDistance, 0.0);
            unit.setKeyable(!output);
            // Outputs are results of compute, so they can be neither set nor connected into, and
            // are not saved with the scene.
            if (output) {
                unit.setWritable(false);
                unit.setStorable(false);
            }
        }
        MFnNumericAttribute fn;
        MObject compound = fn.create(longName, shortName, children[0], children[1], children[2]);
        fn.setKeyable(!output);
        if (output) {
            fn.setWritable(false);
            fn.setStorable(false);
        }
        return compound;
    }

    static MStatus initialize()
    {
        inTranslate1 = triple("inTranslate1", "it1", false, false);
        inTranslate2 = triple("inTranslate2", "it2", false, false);
        inRotate1 = triple("inRotate1", "ir1", true, false);
        inRotate2 = triple("inRotate2", "ir2", true, false);
        MFnNumericAttribute fn;
        // With the default weight of 1 an untouched node passes the second pair through unchanged.
        weight = fn.create("weight", "w", MFnNumericData::kDouble, 1.0);
        fn.setMin(0.0);
        fn.setMax(1.0);
        fn.setKeyable(true);
        outTranslate = triple("outTranslate", "ot", false, true);
        outRotate = triple("outRotate", "or", true, true);
        // Attributes must be added to the node type before attributeAffects can relate them, so
        // this loop comes first.
        for (const MObject* attribute : {&inTranslate1, &inTranslate2, &inRotate1, &inRotate2,
                 &weight, &outTranslate, &outRotate}) {
            MStatus status = addAttribute(*attribute);
            if (!status)
                return status;
        }
        // The weight dirties both outputs, but a translation input leaves the rotation output
        // clean, and the reverse, which spares needless evaluation.
        for (const MObject* input : {&inTranslate1, &inTranslate2, &weight})
            attributeAffects(*input, outTranslate);
        for (const MObject* input : {&inRotate1, &inRotate2, &weight})
            attributeAffects(*input, outRotate);
        return MStatus::kSuccess;
    }

    MStatus compute(const MPlug& plug, MDataBlock& block) override
    {
        // A request may name a single axis such as outTranslateX; it is mapped to its parent so
        // that both cases match the compound attributes below.
        const MObject attribute = plug.isChild() ? plug.parent().attribute() : plug.attribute();
        const bool translate = attribute == outTranslate;
        const bool rotate = attribute == outRotate;
        if (!translate && !rotate)
            return MStatus::kUnknownParameter;
        const double w = block.inputValue(weight).asDouble();
        const MObject& first = translate ? inTranslate1 : inRotate1;
        const MObject& second = translate ? inTranslate2 : inRotate2;
        const double3& a = block.inputValue(first).asDouble3();
        const double3& b = block.inputValue(second).asDouble3();
        MDataHandle out = block.outputValue(translate ? outTranslate : outRotate);
        // All three axes are written even if one was requested. For example, 2 and 10 at weight
        // 0.25 give 2 * 0.75 + 10 * 0.25 = 4.
        out.set3Double(
            a[0] * (1.0 - w) + b[0] * w, a[1] * (1.0 - w) + b[1] * w, a[2] * (1.0 - w) + b[2] * w);
        out.setClean();
        return MStatus::kSuccess;
    }
};

// Shared by every node of the type, and null objects until initialize() fills them.
MObject PairBlendNode::inTranslate1, PairBlendNode::inTranslate2, PairBlendNode::inRotate1,
    PairBlendNode::inRotate2, PairBlendNode::weight, PairBlendNode::outTranslate,
    PairBlendNode::outRotate;

} // namespace

void registerPairBlendType()
{
    NodeTypeRegistry::BuiltinType type;
    type.name = "pairBlend";
    type.id = MTypeId(kPairBlendId);
    type.creator = PairBlendNode::creator;
    type.initialize = PairBlendNode::initialize;
    NodeTypeRegistry::instance().registerBuiltin(type);
}

} // namespace vnhost
