// Attributes: creation through the function sets, flags, defaults, limits and fields.
#include "dg/attribute.h"

#include "dgTestFixture.h"

#include <maya/MAngle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>

namespace vnhost::testing {
namespace {

using AttributeTest = DgTest;

// Exercises attribute objects first on their own, then attached to nodes. A function set works on
// the attribute it created last, so one `fn` or `n` moves from attribute to attribute within a
// test, and the order of create and query calls matters. The later tests put attributes on
// `dgScale` nodes from the fixture to check who owns them and which ones are inherited. Calls that
// must fail are announced with `expectMessage` beforehand, because the fixture judges each warning
// or error at the moment it is printed.
TEST_F(AttributeTest, FlagsStartAtTheHostDefaultsAndChangeOneByOne)
{
    MFnNumericAttribute fn;
    MObject a = fn.create("weight", "w", MFnNumericData::kFloat, 0.5);
    struct Flag {
        const char* name;
        bool (MFnAttribute::*get)(MStatus*) const;
        MStatus (MFnAttribute::*set)(bool);
        bool initial;
    };
    // The last column is the value expected straight after `create`; the loop below also uses it
    // as the state to return to.
    const Flag flags[] = {
        {"readable", &MFnAttribute::isReadable, &MFnAttribute::setReadable, true},
        {"writable", &MFnAttribute::isWritable, &MFnAttribute::setWritable, true},
        {"connectable", &MFnAttribute::isConnectable, &MFnAttribute::setConnectable, true},
        {"storable", &MFnAttribute::isStorable, &MFnAttribute::setStorable, true},
        {"cached", &MFnAttribute::isCached, &MFnAttribute::setCached, true},
        {"keyable", &MFnAttribute::isKeyable, &MFnAttribute::setKeyable, false},
        {"hidden", &MFnAttribute::isHidden, &MFnAttribute::setHidden, false},
        {"array", &MFnAttribute::isArray, &MFnAttribute::setArray, false},
        {"indexMatters", &MFnAttribute::indexMatters, &MFnAttribute::setIndexMatters, true},
        {"usesArrayDataBuilder", &MFnAttribute::usesArrayDataBuilder,
            &MFnAttribute::setUsesArrayDataBuilder, false},
        {"internal", &MFnAttribute::internal, &MFnAttribute::setInternal, false},
        {"usedAsColor", &MFnAttribute::isUsedAsColor, &MFnAttribute::setUsedAsColor, false},
        {"channelBox", &MFnAttribute::isChannelBoxFlagSet, &MFnAttribute::setChannelBox, false},
    };
    // Each pass starts with all flags at their initial value, flips one, compares the rest, then
    // flips it back. Without that last step the next pass would report the earlier flag as moved.
    for (const Flag& f : flags) {
        EXPECT_EQ((fn.*f.get)(nullptr), f.initial) << f.name;
        ASSERT_TRUE((fn.*f.set)(!f.initial)) << f.name;
        EXPECT_EQ((fn.*f.get)(nullptr), !f.initial) << f.name;
        // Only this flag moved.
        for (const Flag& other : flags) {
            if (&other != &f) {
                EXPECT_EQ((fn.*other.get)(nullptr), other.initial)
                    << f.name << " moved " << other.name;
            }
        }
        (fn.*f.set)(f.initial);
    }
    // Name, type and default are read after all the flipping, so a setter that disturbed them
    // would show here. 0.5 has an exact float form, which allows the exact comparison.
    EXPECT_EQ(fn.name(), MString("weight"));
    EXPECT_EQ(fn.shortName(), MString("w"));
    EXPECT_EQ(fn.unitType(), MFnNumericData::kFloat);
    float def = 0;
    ASSERT_TRUE(fn.getDefault(def));
    EXPECT_EQ(def, 0.5f);
}

TEST_F(AttributeTest, NumericCompoundsAreCompoundsOfTheirComponents)
{
    MFnNumericAttribute fn;
    MObject x = fn.create("offsetX", "ox", MFnNumericData::kDouble, 1.0);
    MObject y = fn.create("offsetY", "oy", MFnNumericData::kDouble, 2.0);
    MObject z = fn.create("offsetZ", "oz", MFnNumericData::kDouble, 3.0);
    // From here `fn` works on the parent `offset`, no longer on `offsetZ`; the unit type and the
    // defaults below are the parent's.
    MObject offset = fn.create("offset", "of", x, y, z);
    EXPECT_EQ(fn.unitType(), MFnNumericData::k3Double);
    EXPECT_TRUE(offset.hasFn(MFn::kCompoundAttribute));
    MFnCompoundAttribute compound(offset);
    ASSERT_EQ(compound.numChildren(), 3u);
    // Children are counted from zero in the order they were passed, so index 1 is `offsetY`.
    EXPECT_EQ(compound.child(1), y);
    double a = 0, b = 0, c = 0;
    // The parent was given no default of its own: 1, 2 and 3 come from the three components.
    ASSERT_TRUE(fn.getDefault(a, b, c));
    EXPECT_EQ(std::vector<double>({a, b, c}), (std::vector<double>{1, 2, 3}));
    // Setting the parent's default writes through to the children, so the middle value 5 must be
    // found on `offsetY` by a separate function set.
    fn.setDefault(4.0, 5.0, 6.0);
    double childDefault = 0;
    MFnNumericAttribute(y).getDefault(childDefault);
    EXPECT_EQ(childDefault, 5.0);

    MObject color = fn.createColor("tint", "tn");
    EXPECT_TRUE(fn.isUsedAsColor());
    // Children are named after the parent with a suffix per component: index 2 of the color is
    // `tintB`, index 0 of the point is `spotX`.
    EXPECT_EQ(MFnAttribute(MFnNumericAttribute(color).child(2)).name(), MString("tintB"));
    MObject point = fn.createPoint("spot", "sp");
    EXPECT_EQ(MFnAttribute(MFnNumericAttribute(point).child(0)).name(), MString("spotX"));

    expectMessage("the children do not all hold the same number type");
    MObject f = fn.create("single", "sg", MFnNumericData::kFloat);
    MStatus status;
    // `x` holds a double and `f` a float, so the create must fail in both ways a caller can
    // notice: a null object and a failing status. The null third child asks for a compound of two.
    EXPECT_TRUE(fn.create("mixed", "mx", x, f, MObject::kNullObj, &status).isNull());
    EXPECT_FALSE(status);
}

TEST_F(AttributeTest, LimitsFieldsAndUnitDefaults)
{
    MFnNumericAttribute n;
    n.create("amount", "am", MFnNumericData::kDouble, 0.0);
    EXPECT_FALSE(n.hasMin());
    // Hard and soft limits are separate: a minimum and a soft maximum are set, so `hasMax` stays
    // false and `getMax` fails.
    n.setMin(-1.0);
    n.setSoftMax(10.0);
    double limit = 0;
    EXPECT_TRUE(n.hasMin());
    EXPECT_FALSE(n.hasMax());
    ASSERT_TRUE(n.getMin(limit));
    EXPECT_EQ(limit, -1.0);
    EXPECT_FALSE(n.getMax(limit));
    ASSERT_TRUE(n.getSoftMax(limit));
    EXPECT_EQ(limit, 10.0);

    MFnEnumAttribute e;
    // The default 1 is given before any field exists. It is resolved to a name later, when the
    // string form of `getDefault` finds the field `on` with value 1.
    e.create("mode", "md", 1);
    e.addField("off", 0);
    e.addField("on", 1);
    e.addField("auto", 4);
    // Fields are looked up by value, not by position: `auto` is the third field but answers to 4.
    EXPECT_EQ(e.fieldName(4), MString("auto"));
    EXPECT_EQ(e.fieldIndex("on"), 1);
    short low = 0, high = 0;
    // The range follows from the field values, here 0, 1 and 4, so it runs from 0 to 4 although 2
    // and 3 have no field.
    e.getMin(low);
    e.getMax(high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 4);
    MString field;
    e.getDefault(field);
    EXPECT_EQ(field, MString("on"));
    expectMessage("repeats a name or value");
    // The name is new, but the value 4 is taken by `auto`; one of the two repeating is enough to
    // be refused.
    EXPECT_FALSE(e.addField("again", 4));

    MFnUnitAttribute u;
    u.create("spin", "spn", MAngle(90.0, MAngle::kDegrees));
    double radians = 0;
    u.getDefault(radians);
    // Angles are stored in radians, so 90 degrees comes back as pi/2. The tolerance absorbs
    // rounding in the conversion.
    EXPECT_NEAR(radians, 1.5707963267948966, 1e-12);
    EXPECT_EQ(u.unitType(), MFnUnitAttribute::kAngle);

    MFnMatrixAttribute m;
    m.create("xf", "xf", MFnMatrixAttribute::kFloat);
    MMatrix def;
    m.getDefault(def);
    // A default-constructed `MMatrix` is the identity, which is also the default here for a matrix
    // attribute created as float.
    EXPECT_TRUE(def == MMatrix());
    EXPECT_TRUE(m.object().hasFn(MFn::kMatrixAttribute));
}

TEST_F(AttributeTest, DynamicAttributesJoinOneNode)
{
    MObject a = create("dgScale", "a");
    MObject b = create("dgScale", "b");
    MFnTypedAttribute t;
    MObject label = t.create("label", "lb", MFnData::kString);
    MFnDependencyNode fn(a);
    // The node already has inherited and type attributes, so the count is compared with its
    // earlier value instead of a fixed number.
    const unsigned int before = fn.attributeCount();
    ASSERT_TRUE(fn.addAttribute(label));
    EXPECT_EQ(fn.attributeCount(), before + 1);
    EXPECT_TRUE(fn.hasAttribute("lb"));
    EXPECT_TRUE(MFnAttribute(label).isDynamic());
    ASSERT_TRUE(fn.findPlug("label", true).setValue(MString("hello")));
    EXPECT_EQ(fn.findPlug("lb", true).asString(), MString("hello"));
    expectMessage("already belongs to a node type or node");
    // `label` is attached to `a` at this point, and an attribute can belong to one owner at a
    // time.
    EXPECT_FALSE(MFnDependencyNode(b).addAttribute(label));
    MFnMessageAttribute m;
    expectMessage("already has an attribute named 'in'");
    // The short name `inn` is free; the long name `in` clashes with the attribute of the `dgScale`
    // type.
    EXPECT_FALSE(fn.addAttribute(m.create("in", "inn")));
    ASSERT_TRUE(fn.removeAttribute(label));
    EXPECT_FALSE(fn.hasAttribute("label"));
    EXPECT_TRUE(MFnDependencyNode(b).addAttribute(label)) << "free again once removed";
}

TEST_F(AttributeTest, EveryNodeHasTheBaseAttributes)
{
    MFnDependencyNode fn(create("dgScale", "a"));
    struct Case {
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {{"message", "msg"}, {"isHistoricallyInteresting", "ihi"},
        {"caching", "cch"}, {"nodeState", "nds"}, {"frozen", "fzn"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fn.attribute(c.longName), fn.attribute(c.shortName)) << c.longName;
        // Needed besides the comparison above: two failed lookups would both give null objects and
        // compare equal.
        EXPECT_FALSE(fn.attribute(c.longName).isNull()) << c.longName;
    }
    // The static handle on `MPxNode` and the attribute found through a node of a derived type must
    // be the same object.
    EXPECT_EQ(fn.attribute("nodeState"), MPxNode::state);
    MFnEnumAttribute state(MPxNode::state);
    EXPECT_EQ(state.fieldName(5), MString("Waiting-Blocking"));
    EXPECT_EQ(fn.attribute(0u), MPxNode::message) << "inherited attributes come first";
    EXPECT_EQ(fn.typeName(), MString("dgScale"));
    EXPECT_EQ(fn.typeId(), ScaleNode::id);
    EXPECT_EQ(fn.pluginName(), MString("dgTests"));
    EXPECT_TRUE(fn.object().hasFn(MFn::kDependencyNode));
    // `apiType` gives the one exact type, while `hasFn` above also accepts the more general
    // dependency node type.
    EXPECT_EQ(fn.object().apiType(), MFn::kPluginDependNode);
}

} // namespace
} // namespace vnhost::testing
