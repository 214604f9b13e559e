// Attribute commands: getAttr, setAttr, addAttr, connectAttr, disconnectAttr, listConnections,
// isConnected, removeMultiInstance.
#include "base/output.h"
#include "command/argValue.h"
#include "command/builtinCommands.h"
#include "command/commandAlgo.h"
#include "command/commandHost.h"
#include "command/commandRegistry.h"
#include "dag/dagAlgo.h"
#include "dg/attribute.h"
#include "dg/callbacks.h"
#include "dg/data.h"
#include "dg/evaluation.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/plugPresentation.h"
#include "dg/value.h"
#include "scene/dataSerializers.h"
#include "script/builtinProcs.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDGContext.h>
#include <maya/MDGContextGuard.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnStringArrayData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace vnhost {
namespace {

using script::Value;

// Implements the commands that read, write, add, connect and query node attributes. Each command
// parses its arguments against its own syntax, resolves plugs or nodes by name, and then either
// sets a result or queues changes on a modifier that redoIt runs and undoIt reverses. Numbers
// cross the command boundary in UI units and are converted on the way in and out. addAttr also
// keeps a static list of unfinished compounds between calls, because their children arrive in
// later commands. registerAttributeCommands makes the commands available, and setAttrOfFoundPlug
// runs setAttr on a plug that is already resolved.
std::string plugName(const MPlug& plug)
{
    return plug.name().str();
}

// Decides whether getAttr answers with integers or floats. A type missing from this list makes a
// scalar, or a whole tuple containing it, read as floats.
bool isIntegral(ValueType type)
{
    switch (type) {
    case ValueType::Bool:
    case ValueType::Char:
    case ValueType::Short:
    case ValueType::Int:
    case ValueType::Int64:
    case ValueType::Short2:
    case ValueType::Short3:
    case ValueType::Int2:
    case ValueType::Int3: return true;
    default: return false;
    }
}

// --- reading --------------------------------------------------------------------------------

// A scalar numeric plug in the UI unit.
double readNumber(const MPlug& plug)
{
    const Attribute* attribute = plug.attributeObject();
    // A unit attribute is read through its unit class, so a rotation of 1.5708 radians comes out
    // as 90 when the UI angle unit is degrees. queueNumber does the reverse.
    if (attribute->kind() == Attribute::Kind::Unit) {
        switch (attribute->unitType()) {
        case MFnUnitAttribute::kAngle: return plug.asMAngle().as(MAngle::uiUnit());
        case MFnUnitAttribute::kDistance: return plug.asMDistance().as(MDistance::uiUnit());
        case MFnUnitAttribute::kTime: return plug.asMTime().as(MTime::uiUnit());
        default: break;
        }
    }
    return plug.asDouble();
}

bool isScalarNumeric(const Attribute* attribute)
{
    // A packed attribute is ruled out even if its value type has one component, because its
    // numbers are reached through its children.
    return componentCount(attribute->valueType()) == 1 && !attribute->isPacked();
}

// Declared early because the two readers call each other: readValue uses readNumbers for array
// elements and children, and readNumbers calls readValue again until a plain value ends the
// recursion.
MStatus readValue(const MPlug& plug, Value& out, std::string& error);

// Appends the numbers a plug holds (scalars, packed tuples, numeric compounds) to `numbers`.
MStatus readNumbers(const MPlug& plug, std::vector<double>& numbers, std::string& error)
{
    // Flattens whatever the plug gives: a scalar adds one number and a double3 adds three. The
    // caller's vector is appended to, so one vector can collect many plugs.
    Value value;
    const MStatus status = readValue(plug, value, error);
    if (!status)
        return status;
    if (value.isNumber()) {
        numbers.push_back(value.asFloat());
        return MStatus::kSuccess;
    }
    if (value.type() == Value::Type::FloatArray || value.type() == Value::Type::IntArray) {
        for (double v : value.asFloatArray())
            numbers.push_back(v);
        return MStatus::kSuccess;
    }
    // Reached for values such as strings, which have no numeric form; a message plug has already
    // failed inside readValue.
    error = "'" + plugName(plug) + "' does not hold numbers.";
    return MStatus::kInvalidParameter;
}

// getAttr's value of a plug: numbers as Int or Float (UI units), tuples and numeric compounds
// as arrays, matrices as 16 floats, strings as String, the elements of an array plug together.
MStatus readValue(const MPlug& plug, Value& out, std::string& error)
{
    const Attribute* attribute = plug.attributeObject();
    const std::string name = plugName(plug);
    // An element plug carries the same array attribute as its array, so without the isElement test
    // each element would be read as an array again, with no end.
    if (attribute->flags.array && !plug.isElement()) {
        MPlug array = plug;
        // A computed array is evaluated first: its elements may not exist before that.
        array.evaluateNumElements();
        // Only existing logical indices are read, so an array with elements 0 and 5 gives two
        // values and no filler between them.
        MIntArray indices;
        array.getExistingArrayAttributeIndices(indices);
        // The elements run together into one flat float list, also when the element type is
        // integral: two double3 elements give six floats, and an array without elements gives an
        // empty list.
        std::vector<double> numbers;
        for (unsigned int i = 0; i < indices.length(); ++i) {
            const MStatus status = readNumbers(
                plug.elementByLogicalIndex(static_cast<unsigned int>(indices[i])), numbers, error);
            if (!status)
                return status;
        }
        out = Value(numbers);
        return MStatus::kSuccess;
    }
    // Tested after the array case, so a message array with no elements reads as an empty list,
    // while one with elements fails on its first element.
    if (attribute->kind() == Attribute::Kind::Message) {
        error = "'" + name + "' is a message attribute; it has no value.";
        return MStatus::kInvalidParameter;
    }
    const ValueType type = attribute->valueType();
    if (isScalarNumeric(attribute)) {
        // An enum answers with its number here; the field name comes from getAttr -asString.
        if (isIntegral(type) || attribute->kind() == Attribute::Kind::Enum)
            out = Value(plug.asInt());
        else
            out = Value(readNumber(plug));
        return MStatus::kSuccess;
    }
    switch (type) {
    case ValueType::Matrix:
    case ValueType::FloatMatrix: {
        MFnMatrixData data(plug.asMObject());
        const MMatrix& matrix = data.matrix();
        // Written row by row, the order in which setAttr -type matrix reads them back:
        // matrix[3][0] is the thirteenth number.
        std::vector<double> numbers;
        for (unsigned int r = 0; r < 4; ++r)
            for (unsigned int c = 0; c < 4; ++c)
                numbers.push_back(matrix[r][c]);
        out = Value(numbers);
        return MStatus::kSuccess;
    }
    case ValueType::String: out = Value(plug.asString().str()); return MStatus::kSuccess;
    case ValueType::Data: {
        const MObject data = plug.asMObject();
        switch (attribute->dataType()) {
        case MFnData::kDoubleArray: {
            MDoubleArray values = MFnDoubleArrayData(data).array();
            out = Value(std::vector<double>(values.items()));
            return MStatus::kSuccess;
        }
        case MFnData::kIntArray: {
            MIntArray values = MFnIntArrayData(data).array();
            out = Value(std::vector<int>(values.items()));
            return MStatus::kSuccess;
        }
        case MFnData::kStringArray: {
            MStringArray values = MFnStringArrayData(data).array();
            std::vector<std::string> texts;
            for (unsigned int i = 0; i < values.length(); ++i)
                texts.push_back(values[i].str());
            out = Value(texts);
            return MStatus::kSuccess;
        }
        case MFnData::kComponentList: {
            // The component strings ("f[1]", "vtx[0:3]"), as the real host answers.
            std::vector<std::string> texts;
            // If the plug's data is not a component list, the cast gives null and the answer is an
            // empty string list instead of an error.
            if (const auto* list = dynamic_cast<const ComponentListData*>(Data::from(data)))
                for (unsigned int i = 0; i < list->array.length(); ++i)
                    texts.push_back(list->array[i].str());
            out = Value(texts);
            return MStatus::kSuccess;
        }
        default: break;
        }
        error = "'" + name + "' holds data that getAttr cannot show.";
        return MStatus::kInvalidParameter;
    }
    default: break;
    }
    // Packed tuples and other compounds: the numbers of the children in order.
    if (attribute->children().empty()) {
        error = "'" + name + "' holds no value getAttr can show.";
        return MStatus::kInvalidParameter;
    }
    std::vector<double> numbers;
    // Stays true while each child is integral; one float child turns the whole answer into floats.
    bool integral = true;
    for (unsigned int i = 0; i < plug.numChildren(); ++i) {
        const MPlug child = plug.child(i);
        integral = integral && isIntegral(child.attributeObject()->valueType());
        const MStatus status = readNumbers(child, numbers, error);
        if (!status)
            return status;
    }
    // readNumbers delivers doubles, so an integral tuple is cast back: a long2 of 3 and 4 passes
    // through 3.0 and 4.0 and ends as two ints.
    if (integral) {
        std::vector<int> ints;
        for (double v : numbers)
            ints.push_back(static_cast<int>(v));
        out = Value(ints);
    } else {
        out = Value(numbers);
    }
    return MStatus::kSuccess;
}

// The type name getAttr -type reports.
std::string typeNameOf(const MPlug& plug)
{
    const Attribute* attribute = plug.attributeObject();
    // An array plug is named before its attribute is looked at, so an array of doubles answers
    // "TdataCompound" and its elements answer "double".
    if (attribute->flags.array && !plug.isElement())
        return "TdataCompound";
    // The kind is asked before the value type because it says more: a unit attribute would
    // otherwise be reported by the type of number it stores and lose "doubleAngle" or "time".
    switch (attribute->kind()) {
    case Attribute::Kind::Message: return "message";
    case Attribute::Kind::Enum: return "enum";
    case Attribute::Kind::Unit:
        switch (attribute->unitType()) {
        case MFnUnitAttribute::kAngle: return "doubleAngle";
        case MFnUnitAttribute::kDistance: return "doubleLinear";
        case MFnUnitAttribute::kTime: return "time";
        default: return "double";
        }
    case Attribute::Kind::Matrix: return "matrix";
    case Attribute::Kind::Typed:
        switch (attribute->dataType()) {
        case MFnData::kString: return "string";
        case MFnData::kMatrix: return "matrix";
        case MFnData::kDoubleArray: return "doubleArray";
        case MFnData::kIntArray: return "Int32Array";
        case MFnData::kStringArray: return "stringArray";
        case MFnData::kPointArray: return "pointArray";
        case MFnData::kVectorArray: return "vectorArray";
        case MFnData::kMesh: return "mesh";
        // A data kind without a name above still answers, with the general word "data".
        default: return "data";
        }
    default: break;
    }
    switch (attribute->valueType()) {
    case ValueType::Bool: return "bool";
    case ValueType::Char: return "char";
    case ValueType::Short: return "short";
    case ValueType::Int: return "long";
    case ValueType::Int64: return "int64";
    case ValueType::Float: return "float";
    case ValueType::Double: return "double";
    case ValueType::Short2: return "short2";
    case ValueType::Short3: return "short3";
    case ValueType::Int2: return "long2";
    case ValueType::Int3: return "long3";
    case ValueType::Float2: return "float2";
    case ValueType::Float3: return "float3";
    case ValueType::Double2: return "double2";
    case ValueType::Double3: return "double3";
    case ValueType::Double4: return "double4";
    case ValueType::Matrix: return "matrix";
    case ValueType::FloatMatrix: return "fltMatrix";
    case ValueType::String: return "string";
    default: return "TdataCompound";
    }
}

/// getAttr PLUG [-time T] [-type]: the plug's value (see readValue), at time T when given.
class GetAttrCommand : public MPxCommand {
public:
    static void* creator() { return new GetAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-t", "-time", MSyntax::kTime);
        syntax.addFlag("-typ", "-type");
        syntax.addFlag("-s", "-size");
        syntax.addFlag("-as", "-asString");
        syntax.addFlag("-l", "-lock");
        syntax.addFlag("-se", "-settable");
        syntax.addFlag("-k", "-keyable");
        syntax.addFlag("-cb", "-channelBox");
        syntax.addFlag("-sl", "-silent");
        // Exactly one object is demanded, which lets doIt read objects[0] without checking the
        // length.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        MPlug plug;
        status = findPlug("getAttr", objects[0].str(), plug);
        if (!status)
            return status;
        // The question flags are tested in a fixed order and the first one set gives the answer,
        // so -type together with -lock reports the type. None of -type, -lock, -keyable,
        // -channelBox and -settable reads the plug's value.
        if (parsed.isFlagSet("-typ")) {
            setResult(MString(typeNameOf(plug)));
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-l")) {
            setResult(plug.isLocked());
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-k")) {
            setResult(plug.isKeyable());
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-cb")) {
            setResult(plug.isChannelBox());
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-se")) {
            // A keyed plug can be set (the value holds until the curve is evaluated again).
            const MPlug source = plug.source();
            // The null test comes first, so node() is asked of a source that exists.
            const bool keyed = !source.isNull() && source.node().hasFn(MFn::kAnimCurve);
            // Settable means unlocked, writable, and either unconnected or fed by an animation
            // curve. checkSettable applies the same curve exception when setAttr runs.
            setResult(!plug.isLocked() && MFnAttribute(plug.attribute()).isWritable()
                && (source.isNull() || keyed));
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-s")) {
            // For an array plug the size is its element count after evaluation, so elements that a
            // computation creates are counted.
            if (plug.isArray() && !plug.isElement()) {
                setResult(static_cast<int>(plug.evaluateNumElements()));
                return MStatus::kSuccess;
            }
            Value value;
            std::string error;
            status = readValue(plug, value, error);
            if (!status)
                return commandError("getAttr", error, status);
            // For a typed attribute holding an array, such as a doubleArray with five values, the
            // size is 5. A plain tuple such as a double3 counts as one value, so it answers 1.
            const bool dataArray = plug.attribute().hasFn(MFn::kTypedAttribute) && value.isArray();
            // The conversion to strings serves just to count the entries, whatever the array's
            // element type.
            setResult(dataArray ? static_cast<int>(value.asStringArray().size()) : 1);
            return MStatus::kSuccess;
        }
        // On an attribute that is not an enum, -asString has no effect and the plain value is
        // returned below.
        if (parsed.isFlagSet("-as") && plug.attribute().hasFn(MFn::kEnumAttribute)) {
            MFnEnumAttribute fn(plug.attribute());
            setResult(fn.fieldName(plug.asShort()));
            return MStatus::kSuccess;
        }
        Value value;
        std::string error;
        if (parsed.isFlagSet("-t")) {
            // The guard makes T the current context for as long as it lives, so the read has to
            // stay inside this block; when the block ends the earlier context is current again.
            MDGContextGuard atTime(MDGContext(parsed.flagArgumentMTime("-t", 0)));
            status = readValue(plug, value, error);
        } else {
            status = readValue(plug, value, error);
        }
        if (!status)
            return commandError("getAttr", error, status);
        // Carries a script value over to the command's result, rebuilding arrays as the array
        // classes that setResult takes.
        setCommandValue(value);
        return MStatus::kSuccess;
    }

private:
    static void setCommandValue(const Value& value)
    {
        switch (value.type()) {
        case Value::Type::Int: setResult(value.asInt()); break;
        case Value::Type::Float: setResult(value.asFloat()); break;
        case Value::Type::String: setResult(MString(value.asString())); break;
        case Value::Type::IntArray: {
            MIntArray array;
            for (int v : value.asIntArray())
                array.append(v);
            setResult(array);
            break;
        }
        case Value::Type::StringArray: {
            MStringArray array;
            for (const std::string& v : value.asStringArray())
                array.append(MString(v));
            setResult(array);
            break;
        }
        // Takes FloatArray and the types not named above, through their float-array form.
        default: {
            MDoubleArray array;
            for (double v : value.asFloatArray())
                array.append(v);
            setResult(array);
        }
        }
    }
};

// --- writing --------------------------------------------------------------------------------

// Queues a UI-unit number for a scalar numeric plug.
MStatus queueNumber(MDGModifier& modifier, const MPlug& plug, double value)
{
    const Attribute* attribute = plug.attributeObject();
    // The reverse of readNumber: the number is in UI units and is wrapped in its unit class. The
    // value is only queued on the modifier here; the plug changes when redoIt runs it.
    if (attribute->kind() == Attribute::Kind::Unit) {
        switch (attribute->unitType()) {
        case MFnUnitAttribute::kAngle:
            return modifier.newPlugValueMAngle(plug, MAngle(value, MAngle::uiUnit()));
        case MFnUnitAttribute::kDistance:
            return modifier.newPlugValueMDistance(plug, MDistance(value, MDistance::uiUnit()));
        case MFnUnitAttribute::kTime:
            return modifier.newPlugValueMTime(plug, MTime(value, MTime::uiUnit()));
        default: break;
        }
    }
    switch (attribute->valueType()) {
    case ValueType::Bool: return modifier.newPlugValueBool(plug, value != 0.0);
    case ValueType::Char:
    case ValueType::Short:
    case ValueType::Int:
        // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and -2.5
        // becomes -3. A plain cast would turn 2.9 into 2.
        return modifier.newPlugValueInt(plug, static_cast<int>(std::lround(value)));
    case ValueType::Int64:
        return modifier.newPlugValueInt64(plug, static_cast<MInt64>(std::llround(value)));
    case ValueType::Float: return modifier.newPlugValueFloat(plug, static_cast<float>(value));
    default: return modifier.newPlugValueDouble(plug, value);
    }
}

// The scalar plugs a list of numbers goes into, in order: the plug itself, or its children.
bool numericTargets(const MPlug& plug, std::vector<MPlug>& targets)
{
    const Attribute* attribute = plug.attributeObject();
    // A whole array is refused because its elements have to be named; an element of it is
    // accepted.
    if (attribute->flags.array && !plug.isElement())
        return false;
    if (isScalarNumeric(attribute) && attribute->kind() != Attribute::Kind::Message) {
        // A scalar is its own target. The message kind is tested separately so that such a plug
        // does not count as one that takes a number.
        targets.push_back(plug);
        return true;
    }
    if (attribute->children().empty())
        return false;
    // Goes down depth first, so numbers meet the children in declaration order: translate gives
    // translateX, translateY, translateZ. On false, `targets` may already hold some plugs, so
    // callers have to give up rather than use it.
    for (unsigned int i = 0; i < plug.numChildren(); ++i)
        if (!numericTargets(plug.child(i), targets))
            return false;
    return true;
}

// "node.attr[2:5]": the array plug text and the index range.
bool splitRange(const std::string& text, std::string& base, unsigned int& first, unsigned int& last)
{
    // False means the text is not a usable range, and setAttr then looks the whole text up as an
    // ordinary plug name.
    if (text.empty() || text.back() != ']')
        return false;
    // The last '[' is the one that counts: "a.b[1].c[0:2]" has the base "a.b[1].c".
    const size_t open = text.rfind('[');
    // Searching from the bracket on skips a namespace colon, so "ns:node.arr[3]" is not taken for
    // a range.
    const size_t colon = text.find(':', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || colon == std::string::npos || colon > text.size() - 2)
        return false;
    // For "a.arr[2:5]" the bracket is at 5, the colon at 7 and the size is 10, so `from` is the
    // one character at 6 and `to` has 10 - 7 - 2 = 1 character at 8.
    const std::string from = text.substr(open + 1, colon - open - 1);
    const std::string to = text.substr(colon + 1, text.size() - colon - 2);
    // Nine digits at most keeps each index at or below 999999999, so stoul cannot throw and the
    // cast to unsigned int loses nothing.
    if (from.empty() || to.empty() || from.find_first_not_of("0123456789") != std::string::npos
        || to.find_first_not_of("0123456789") != std::string::npos || from.size() > 9
        || to.size() > 9)
        return false;
    first = static_cast<unsigned int>(std::stoul(from));
    last = static_cast<unsigned int>(std::stoul(to));
    base = text.substr(0, open);
    // A reversed range such as [5:2] is no range; the outputs have been written by then, so
    // callers must look at the result first.
    return first <= last;
}

std::string plural(size_t count, const std::string& word)
{
    // Used in messages: 1 gives "1 number", while 0 and 3 give "0 numbers" and "3 numbers".
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

/// setAttr PLUG VALUES... [-type T] [-l on|off]: sets a plug (numbers in the UI
/// unit, on/off, true/false or yes/no for a boolean; tuples and numeric compounds take one
/// number per child; -type string, double2/3, float2/3, long2/3, short2/3, matrix, doubleArray,
/// Int32Array, stringArray, and any other data kind in its scene file form); "a.arr[0:2]" sets
/// several elements. Undo restores the old values.
class SetAttrCommand : public ModifierCommand {
public:
    static void* creator() { return new SetAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.addFlag("-l", "-lock", MSyntax::kBoolean);
        syntax.addFlag("-k", "-keyable", MSyntax::kBoolean);
        syntax.addFlag("-cb", "-channelBox", MSyntax::kBoolean);
        syntax.addFlag("-c", "-clamp");
        // The values count as objects for the parser too, so there is a minimum of one and no
        // maximum.
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        m_clamp = parsed.isFlagSet("-c");
        // The first positional item names the plug and the rest are its values. They are kept as
        // script values, so queueTyped can still tell a string from a number. The syntax demands
        // one object, so front() has something to return.
        std::vector<Value> items = positionalArgs(syntax(), args);
        const std::string text = argText(items.front());
        items.erase(items.begin());

        std::vector<MPlug> plugs;
        std::string base;
        unsigned int first = 0, last = 0;
        if (splitRange(text, base, first, last)) {
            MPlug array;
            status = findPlug("setAttr", base, array);
            if (!status)
                return status;
            if (!array.isArray())
                return commandError("setAttr", "'" + plugName(array) + "' is not an array.");
            // Every element of the range takes at least one value (a lock alone, an element
            // that exists): checked before any plug is made, as a short text can name a
            // billion elements.
            const size_t count = size_t(last) - first + 1;
            // With [0:2] and two values the command stops here, since three elements need at least
            // three. Nine values for three double3 elements pass, and queueNumbers counts them
            // exactly later.
            const size_t supplied = items.empty() ? array.numElements() : items.size();
            if (count > supplied)
                return commandError("setAttr",
                    "Not enough data was provided for '" + text + "': it has "
                        + plural(count, "element") + " and "
                        + (items.empty() ? plural(supplied, "element") + " exist."
                                         : plural(supplied, "value") + " were given."));
            // `last` is at most 999999999 because of the digit limit in splitRange, so i cannot
            // wrap round and loop for ever.
            for (unsigned int i = first; i <= last; ++i)
                plugs.push_back(array.elementByLogicalIndex(i));
        } else {
            MPlug plug;
            status = findPlug("setAttr", text, plug);
            if (!status)
                return status;
            plugs.push_back(plug);
        }
        // Three states are needed, because "not given" must leave the locks alone: -1 not given, 0
        // off, 1 on.
        const int lock = !parsed.isFlagSet("-l") ? -1 : parsed.flagArgumentBool("-l", 0) ? 1 : 0;
        const std::string type
            = parsed.isFlagSet("-typ") ? parsed.flagArgumentString("-typ", 0).str() : "";
        // -keyable and -channelBox change how the plugs are shown and keyed, with or without a
        // value; the keyable-change overrides may keep a plug as it is.
        const int keyable = !parsed.isFlagSet("-k") ? -1 : parsed.flagArgumentBool("-k", 0) ? 1 : 0;
        const int channelBox = !parsed.isFlagSet("-cb") ? -1
            : parsed.flagArgumentBool("-cb", 0)         ? 1
                                                        : 0;
        if (keyable >= 0 || channelBox >= 0) {
            for (const MPlug& plug : plugs) {
                // A compound's children take its state, as they take its lock; the overrides
                // are asked once, for the plug named.
                std::vector<MPlug> targets{plug};
                // The list grows while it is walked, so it is indexed rather than iterated.
                // Children of children are reached this way, while a whole array is not opened up
                // into its elements' children.
                for (size_t t = 0; t < targets.size(); ++t)
                    if (!targets[t].isArray() || targets[t].isElement())
                        for (unsigned int c = 0; c < targets[t].numChildren(); ++c)
                            targets.push_back(targets[t].child(c));
                // True when at least one target differs from the wanted state; a request that
                // changes nothing does not ask the callbacks.
                const bool changes = keyable >= 0
                    && std::any_of(targets.begin(), targets.end(),
                        [&](const MPlug& each) { return each.isKeyable() != (keyable == 1); });
                // The callbacks' answer covers the whole group of targets. A refusal stops just
                // the keyable part; -channelBox is still recorded below.
                const bool allowed = changes && messages::keyableChange(plug, keyable == 1);
                for (const MPlug& target : targets) {
                    // Starting `after` from the plug's own present state leaves whatever the flags
                    // did not mention unchanged, and keeping `before` gives undoIt something to go
                    // back to.
                    const PlugPresentation before = ownPresentation(target);
                    PlugPresentation after = before;
                    if (allowed && target.isKeyable() != (keyable == 1))
                        after.keyable = keyable;
                    if (channelBox >= 0)
                        after.channelBox = channelBox;
                    m_presentations.push_back({target, before, after});
                }
            }
            // With neither values, -lock nor -type there is nothing to queue, and setPlugs would
            // complain about a missing value, so the command ends here.
            if (items.empty() && lock < 0 && !parsed.isFlagSet("-typ")) {
                applyPresentations(true);
                return MStatus::kSuccess;
            }
        }
        // A null type means -type was not given, which setPlugs treats differently from an empty
        // type name.
        status = setPlugs(plugs, text, items, lock, parsed.isFlagSet("-typ") ? &type : nullptr);
        if (status)
            applyPresentations(true);
        return status;
    }

    /// The command on plugs found already: `text` as it named them, `lock` -1 without -lock, else
    /// its value, `type` the -type given or null.
    MStatus setPlugs(const std::vector<MPlug>& plugs, const std::string& text,
        const std::vector<Value>& items, int lock, const std::string* type)
    {
        // The checks come first, then the lock states are recorded, locks come off if asked,
        // values are queued, and redoIt runs the queue. setAttrOfFoundPlug enters here directly,
        // so nothing below may count on doIt having run.
        MStatus status;
        // Only -lock off unlocks a locked plug before its value is set.
        const bool unlocking = lock == 0;
        // With -lock on, a plug that is already locked still refuses a value: the new lock state
        // would be applied after the value, not before it.
        if (!items.empty() && !unlocking)
            for (const MPlug& plug : plugs)
                if (plug.isLocked())
                    return commandError("setAttr", "'" + plugName(plug) + "' is locked.");
        if (items.empty() && lock < 0)
            return commandError("setAttr", "Give a value for '" + text + "'.");
        // Outputs are the node's to set: a user may not write them.
        if (!items.empty())
            for (const MPlug& plug : plugs)
                if (!MFnAttribute(plug.attribute()).isWritable())
                    return commandError("setAttr", "'" + plugName(plug) + "' is not writable.");
        // The old states must be noted before any lock changes, since restoreLocks and undoIt go
        // back to what is stored here.
        if (lock >= 0) {
            m_lock = lock;
            for (const MPlug& plug : plugs)
                m_locks.push_back({plug, plug.isLocked()});
        }
        if (unlocking)
            applyLocks();
        // With -type the typed path runs even without values, so leaving them out is judged by the
        // rules of that type.
        if (type)
            status = queueTyped(*type, plugs, items);
        else if (!items.empty())
            status = queueNumbers(plugs, items);
        // A failed queue has changed no value yet, because the modifier has not been run; just the
        // locks taken off above need putting back.
        if (!status) {
            restoreLocks();
            return status;
        }
        status = redoIt();
        if (!status)
            restoreLocks();
        return status;
    }

    MStatus redoIt() override
    {
        // Unlock before the values change, lock after.
        if (m_lock == 0)
            applyLocks();
        // On the first run setPlugs has already unlocked the plugs, so the unlocking above matters
        // for a redo, where undoIt has put the old locks back.
        const MStatus status = ModifierCommand::redoIt();
        if (status && m_lock == 1)
            applyLocks();
        // The presentation flags are applied after the values succeeded, so a failed command
        // leaves them as they were.
        if (status)
            applyPresentations(true);
        return status;
    }

    MStatus undoIt() override
    {
        // Works in the opposite direction to redoIt: the presentation goes back first, then every
        // lock comes off so that the old values can be written, and the original locks return at
        // the end.
        applyPresentations(false);
        for (auto& [plug, locked] : m_locks)
            plug.setLocked(false);
        const MStatus status = ModifierCommand::undoIt();
        // Runs whether or not the values could be undone, so the plugs do not stay unlocked after
        // a failure.
        restoreLocks();
        return status;
    }

private:
    // Refuses a plug driven by anything but an animation curve, and names the driving plug so the
    // user knows what to disconnect.
    MStatus checkSettable(const MPlug& plug)
    {
        // A keyed plug can be set; the value holds until the curve is evaluated again.
        if (plug.isDestination() && !plug.source().node().hasFn(MFn::kAnimCurve)) {
            const MPlug source = plug.source();
            return commandError("setAttr",
                "'" + plugName(plug) + "' is connected from '" + plugName(source)
                    + "'; it cannot be set.");
        }
        return MStatus::kSuccess;
    }

    /// `found`, when given, holds the numeric targets of `plugs` collected already (in order).
    MStatus queueNumbers(const std::vector<MPlug>& plugs, const std::vector<Value>& items,
        std::vector<MPlug>* found = nullptr)
    {
        std::vector<MPlug> collected;
        // Works on the caller's list when there is one, so that a tuple's targets are not gathered
        // a second time; otherwise the loop below fills the local list.
        std::vector<MPlug>& targets = found ? *found : collected;
        for (const MPlug& plug : plugs) {
            const Attribute* attribute = plug.attributeObject();
            const ValueType type = attribute->valueType();
            // These cases are told apart before numericTargets so that each gets a message saying
            // what to type instead; the general message is left for what remains.
            if (type == ValueType::String)
                return commandError("setAttr",
                    "'" + plugName(plug)
                        + "' is a string attribute; give -type \"string\" and a string.");
            if (type == ValueType::Matrix || type == ValueType::FloatMatrix)
                return commandError("setAttr",
                    "'" + plugName(plug)
                        + "' is a matrix attribute; give -type \"matrix\" and 16 numbers.");
            if (attribute->kind() == Attribute::Kind::Message)
                return commandError(
                    "setAttr", "'" + plugName(plug) + "' is a message attribute; it has no value.");
            if (attribute->flags.array && !plug.isElement())
                return commandError("setAttr",
                    "'" + plugName(plug) + "' is an array; set its elements (\"" + plugName(plug)
                        + "[0]\").");
            if (!found && !numericTargets(plug, targets))
                return commandError("setAttr", "'" + plugName(plug) + "' does not take numbers.");
        }
        // The values form one flat list over all plugs: three double3 elements need nine numbers,
        // and the first three go to the first element.
        if (items.size() != targets.size()) {
            const std::string what = plugs.size() == 1 ? "'" + plugName(plugs[0]) + "'"
                                                       : plural(plugs.size(), "element");
            return commandError("setAttr",
                what + " needs " + plural(targets.size(), "number") + "; "
                    + std::to_string(items.size()) + " given.");
        }
        // A first pass checks each value before anything is queued, so a bad last value is
        // reported while the modifier is still empty.
        for (size_t i = 0; i < targets.size(); ++i) {
            double number = 0.0;
            if (!itemNumber(targets[i], items[i], number))
                return commandError("setAttr",
                    "'" + plugName(targets[i]) + "' needs a number, not '" + argText(items[i])
                        + "'.");
            const Attribute* attribute = targets[i].attributeObject();
            if (attribute->kind() == Attribute::Kind::Enum) {
                bool known = false;
                // An enum accepts just the numbers of its fields: with "low=1:high=5", 5 is
                // accepted and 3 is refused even though it lies between them.
                for (const auto& field : attribute->fields())
                    known = known || field.second == number;
                if (!known || number != std::trunc(number))
                    return commandError("setAttr",
                        argText(items[i]) + " is not a field of '" + plugName(targets[i]) + "'.");
            }
        }
        // A second pass queues the values. If it stops half way, the values queued so far have no
        // effect, because setPlugs returns before redoIt.
        for (size_t i = 0; i < targets.size(); ++i) {
            MStatus status = checkSettable(targets[i]);
            if (!status)
                return status;
            double number = 0.0;
            // The result needs no test: the first pass has already converted the same item for the
            // same target.
            itemNumber(targets[i], items[i], number);
            // With -clamp this may change `number`, so it has to come before the value is queued.
            status = withinLimits(targets[i], number);
            if (!status)
                return status;
            status = queueNumber(modifier(), targets[i], number);
            if (!status)
                return commandError(
                    "setAttr", "Cannot set '" + plugName(targets[i]) + "'.", status);
        }
        return MStatus::kSuccess;
    }

    /// A value item as a number for `target`; a boolean also takes on/off, true/false, yes/no.
    static bool itemNumber(const MPlug& target, const Value& item, double& number)
    {
        // Numbers are tried first, for all targets. Words come second and count for a boolean
        // target alone, so "on" sets a bool but is refused for a double.
        if (argNumber(item, number))
            return true;
        bool on = false;
        if (target.attributeObject()->valueType() != ValueType::Bool || !argBool(item, on))
            return false;
        number = on ? 1.0 : 0.0;
        return true;
    }

    MStatus queueTyped(
        const std::string& type, const std::vector<MPlug>& plugs, const std::vector<Value>& items)
    {
        // The name fixes just how many numbers a plug takes. The component type is not compared,
        // so -type float3 also fits a double3 plug.
        static const std::map<std::string, size_t> kTuples
            = {{"double2", 2}, {"double3", 3}, {"double4", 4}, {"float2", 2}, {"float3", 3},
                {"long2", 2}, {"long3", 3}, {"short2", 2}, {"short3", 3}};
        if (kTuples.count(type))
            return queueTuple(type, kTuples.at(type), plugs, items);
        // From here on a single value fills the whole plug, so a range such as [0:2] has no way to
        // share it out.
        if (plugs.size() != 1)
            return commandError("setAttr", "-type " + type + " sets one plug, not a range.");
        const MPlug& plug = plugs[0];
        const Attribute* attribute = plug.attributeObject();
        // Checked once for all the kinds below; tuples are checked target by target in
        // queueNumbers instead.
        MStatus status = checkSettable(plug);
        if (!status)
            return status;
        auto mismatch = [&]() {
            return commandError("setAttr",
                "'" + plugName(plug) + "' is of type " + typeNameOf(plug) + "; -type " + type
                    + " does not fit it.");
        };
        if (type == "string") {
            if (attribute->valueType() != ValueType::String)
                return mismatch();
            // The item must already be a script string: the number 5 is refused here, although
            // argText could turn it into "5".
            if (items.size() != 1 || items[0].type() != Value::Type::String)
                return commandError(
                    "setAttr", "'" + plugName(plug) + "' needs one string with -type string.");
            return modifier().newPlugValueString(plug, MString(argText(items[0])));
        }
        if (type == "matrix") {
            if (attribute->valueType() != ValueType::Matrix
                && attribute->valueType() != ValueType::FloatMatrix)
                return mismatch();
            std::vector<double> numbers;
            // Sixteen numbers are demanded first, which is what makes the index in the loop below
            // valid.
            status = readItemNumbers(plug, items, 16, numbers);
            if (!status)
                return status;
            MMatrix matrix;
            // Row by row, as getAttr lists them: number 6 goes to row 6 / 4 = 1 and column 6 % 4 =
            // 2.
            for (unsigned int i = 0; i < 16; ++i)
                matrix[i / 4][i % 4] = numbers[i];
            MFnMatrixData data;
            return modifier().newPlugValue(plug, data.create(matrix));
        }
        if (type == "doubleArray" || type == "Int32Array" || type == "stringArray") {
            const MFnData::Type wanted = type == "doubleArray" ? MFnData::kDoubleArray
                : type == "Int32Array"                         ? MFnData::kIntArray
                                                               : MFnData::kStringArray;
            // The attribute must hold exactly the named kind of array; a doubleArray attribute
            // does not take an Int32Array.
            if (attribute->valueType() != ValueType::Data || attribute->dataType() != wanted)
                return mismatch();
            // A count, then that many values.
            double count = 0.0;
            // For "3 0.1 0.2 0.3" the count is 3 and there are 3 + 1 = 4 items. A count of 0 with
            // nothing after it is valid and sets an empty array. The emptiness test comes first
            // because items[0] is read next.
            if (items.empty() || !argNumber(items[0], count) || count < 0
                || count != std::trunc(count) || items.size() != static_cast<size_t>(count) + 1)
                return commandError("setAttr",
                    "-type " + type + " needs the number of values and then the values for '"
                        + plugName(plug) + "'.");
            const std::vector<Value> values(items.begin() + 1, items.end());
            if (wanted == MFnData::kStringArray) {
                MStringArray texts;
                // Any item is accepted as text, so the number 2 is stored as "2".
                for (const Value& v : values)
                    texts.append(MString(argText(v)));
                MFnStringArrayData data;
                return modifier().newPlugValue(plug, data.create(texts));
            }
            std::vector<double> numbers;
            // The expected count is the list's own size, so the length test inside passes; the
            // call is made for its conversion and its messages.
            status = readItemNumbers(plug, values, values.size(), numbers);
            if (!status)
                return status;
            if (wanted == MFnData::kDoubleArray) {
                MDoubleArray array;
                for (double v : numbers)
                    array.append(v);
                MFnDoubleArrayData data;
                return modifier().newPlugValue(plug, data.create(array));
            }
            MIntArray array;
            // Rounded as queueNumber does it, so 2.6 is stored as 3 in an integer array and in an
            // int plug.
            for (double v : numbers)
                array.append(static_cast<int>(std::lround(v)));
            MFnIntArrayData data;
            return modifier().newPlugValue(plug, data.create(array));
        }
        // Every other data kind (pointArray, vectorArray, mesh, componentList, a plug-in's own)
        // reads its values as a scene file gives them.
        MFnData::Type kind = MFnData::kInvalid;
        // Finds the reader by type name and also learns which data kind it produces, which the
        // next test compares with the attribute.
        const DataSerializer* serializer = findDataSerializer(type, &kind);
        if (!serializer)
            return commandError("setAttr", "Unknown -type '" + type + "'.");
        // A generic attribute takes any registered kind. Otherwise the attribute must hold this
        // kind or be declared as kAny.
        if (attribute->valueType() != ValueType::Data
            || (attribute->kind() != Attribute::Kind::Generic && attribute->dataType() != kind
                && attribute->dataType() != MFnData::kAny))
            return mismatch();
        DataReader reader(items);
        // The reader takes its values from `items` as it goes, so its state afterwards tells
        // whether they ran out, were wrong or were too many.
        const MObject data = serializer->read(reader);
        if (data.isNull() || reader.failed())
            return commandError("setAttr",
                "The " + type + " value for '" + plugName(plug) + "' is not valid: "
                    + (reader.failed() ? reader.error() : std::string("it could not be read"))
                    + ".");
        // Left-over values are an error, so a surplus is reported instead of being dropped without
        // a word.
        if (!reader.atEnd())
            return commandError("setAttr",
                "The " + type + " value for '" + plugName(plug) + "' has "
                    + plural(reader.remaining(), "value") + " too many.");
        return modifier().newPlugValue(plug, data);
    }

    MStatus queueTuple(const std::string& type, size_t count, const std::vector<MPlug>& plugs,
        const std::vector<Value>& items)
    {
        std::vector<MPlug> targets;
        for (const MPlug& plug : plugs) {
            // numericTargets appends, so the growth of the list is this plug's own share: a
            // double3 must add exactly 3.
            const size_t before = targets.size();
            if (!numericTargets(plug, targets) || targets.size() - before != count)
                return commandError("setAttr",
                    "'" + plugName(plug) + "' is of type " + typeNameOf(plug) + "; -type " + type
                        + " does not fit it.");
        }
        // Two elements with double3 need 2 x 3 = 6 numbers. The check here names the -type in its
        // message; the count in queueNumbers would then agree.
        if (items.size() != count * plugs.size())
            return commandError("setAttr",
                "-type " + type + " needs " + plural(count * plugs.size(), "number") + "; "
                    + std::to_string(items.size()) + " given.");
        // Handing over the collected targets keeps queueNumbers from gathering them again, which
        // would double the list.
        return queueNumbers(plugs, items, &targets);
    }

    static MStatus readItemNumbers(const MPlug& plug, const std::vector<Value>& items, size_t count,
        std::vector<double>& numbers)
    {
        // Demands the exact count, so a caller can index `numbers` up to `count` after success.
        if (items.size() != count)
            return commandError("setAttr",
                "'" + plugName(plug) + "' needs " + plural(count, "number") + "; "
                    + std::to_string(items.size()) + " given.");
        for (const Value& item : items) {
            double number = 0.0;
            if (!argNumber(item, number))
                return commandError("setAttr",
                    "'" + plugName(plug) + "' needs numbers, not '" + argText(item) + "'.");
            numbers.push_back(number);
        }
        return MStatus::kSuccess;
    }

    /// A number beyond the attribute's hard minimum or maximum is refused, or with -clamp
    /// moved onto the limit. Limits of unit attributes are held in internal units.
    MStatus withinLimits(const MPlug& plug, double& number) const
    {
        // Compares in internal units and answers in UI units: `number` comes in as the user typed
        // it and, if clamped, goes out the same way.
        const MObject attribute = plug.attribute();
        double low = 0.0, high = 0.0;
        bool hasLow = false, hasHigh = false;
        double scale = 1.0; // UI units to internal units
        if (attribute.hasFn(MFn::kNumericAttribute)) {
            MFnNumericAttribute fn(attribute);
            // `low` counts only if there is a minimum and reading it worked; otherwise its
            // starting 0 would act as a limit.
            hasLow = fn.hasMin() && fn.getMin(low);
            hasHigh = fn.hasMax() && fn.getMax(high);
        } else if (attribute.hasFn(MFn::kUnitAttribute)) {
            MFnUnitAttribute fn(attribute);
            hasLow = fn.hasMin() && fn.getMin(low);
            hasHigh = fn.hasMax() && fn.getMax(high);
            // Each of these units converts by a plain factor, so one UI unit expressed internally
            // is enough as a scale. Numeric attributes keep the scale of 1.
            if (fn.unitType() == MFnUnitAttribute::kAngle)
                scale = MAngle(1.0, MAngle::uiUnit()).asRadians();
            else if (fn.unitType() == MFnUnitAttribute::kDistance)
                scale = MDistance(1.0, MDistance::uiUnit()).asCentimeters();
            else if (fn.unitType() == MFnUnitAttribute::kTime)
                scale = MTime(1.0, MTime::uiUnit()).as(MTime::kSeconds);
        }
        // With the UI in degrees the scale is about 0.01745, so 200 becomes 3.4907 radians and
        // lies above a maximum of 3.14159.
        const double internal = number * scale;
        const bool below = hasLow && internal < low, above = hasHigh && internal > high;
        if (!below && !above)
            return MStatus::kSuccess;
        const double limit = below ? low : high;
        if (m_clamp) {
            // Divided back because queueNumber expects UI units: 3.14159 / 0.01745 gives about
            // 180.
            number = limit / scale;
            return MStatus::kSuccess;
        }
        // The limit is shown in UI units as well, so the user sees it on the same scale as the
        // number given.
        std::ostringstream text;
        text << "'" << plugName(plug) << "' cannot be " << (below ? "below " : "above ")
             << limit / scale << "; " << number << " was given (use -clamp to set the limit).";
        return commandError("setAttr", text.str(), MStatus::kInvalidParameter);
    }

    void applyLocks()
    {
        // Gives each recorded plug the state asked for by -lock. The list is filled just when
        // -lock was given, so without it this loop and the one in restoreLocks do nothing.
        for (auto& [plug, locked] : m_locks)
            plug.setLocked(m_lock == 1);
    }
    void restoreLocks()
    {
        for (auto& [plug, locked] : m_locks)
            plug.setLocked(locked);
    }

    void applyPresentations(bool forward)
    {
        for (const Presentation& each : m_presentations) {
            // One recorded pair serves both directions: `after` for doing and redoing, `before`
            // for undoing.
            const PlugPresentation& state = forward ? each.after : each.before;
            setOwnPresentation(each.plug, state.keyable, state.channelBox);
        }
    }

    // The state on both sides of the change, taken when the command runs, so that undo and redo
    // need not ask the keyable callbacks again.
    struct Presentation {
        MPlug plug;
        PlugPresentation before, after;
    };
    std::vector<Presentation> m_presentations; ///< -keyable / -channelBox, each plug

    int m_lock = -1; ///< -1: -lock not given
    bool m_clamp = false;
    // Filled once in setPlugs and then kept, since undo and redo can both be repeated.
    std::vector<std::pair<MPlug, bool>> m_locks; ///< each plug and whether it was locked
};

// --- addAttr ----------------------------------------------------------------------------------

/// A compound (or numeric tuple) given by addAttr that waits for its children (-parent).
struct PendingCompound {
    // Names belong to a node, so a compound is looked up by its node together with its name.
    MObject node;
    std::string longName;
    std::string shortName;
    std::string type; ///< "compound", "double3", ...
    // The compound is built when `children` reaches this size: the -numberOfChildren given, or 2
    // or 3 for a tuple.
    unsigned int childCount = 0;
    bool multi = false;
    bool keyable = false;
    // Attributes that are made but belong to no node yet, in the order given, which becomes the
    // child order of the compound.
    std::vector<MObject> children;
};

std::vector<PendingCompound>& pendingCompounds()
{
    // Static because a compound and its children come from separate addAttr commands, each with
    // its own command object. An entry leaves the list when its last child arrives.
    static std::vector<PendingCompound> s_pending;
    return s_pending;
}

// Fields of -enumName "a:b:c" or "a=1:b=4" (a field without a value takes the previous one + 1).
bool parseEnumFields(const std::string& text, std::vector<std::pair<std::string, short>>& fields)
{
    // A field without a number follows the one before it: "a=1:b:c=7" gives 1, 2 and 7, and
    // "off:on" gives 0 and 1.
    short next = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // Without another colon the field runs to the end of the text. For "a:b" the fields end at
        // 1 and 3, after which start is 4 and the loop stops.
        const size_t end = std::min(text.find(':', start), text.size());
        std::string field = text.substr(start, end - start);
        // Empty pieces are skipped and use up no number, so "a::b" gives 0 and 1.
        if (!field.empty()) {
            const size_t equals = field.find('=');
            short value = next;
            if (equals != std::string::npos) {
                const std::string number = field.substr(equals + 1);
                double parsed = 0.0;
                // The value must be a whole number of at most 32767 either way, so the cast to
                // short below keeps it intact; "a=1.5" fails the whole text.
                if (!argNumber(Value(number), parsed) || parsed != std::trunc(parsed)
                    || std::fabs(parsed) > 32767)
                    return false;
                value = static_cast<short>(parsed);
                field = field.substr(0, equals);
            }
            // Catches a number without a name, such as "=3".
            if (field.empty())
                return false;
            fields.emplace_back(field, value);
            next = static_cast<short>(value + 1);
        }
        start = end + 1;
    }
    // An empty text yields no fields, which counts as a failure, since an enum needs at least one.
    return !fields.empty();
}

/// addAttr -ln NAME [-sn S] [-at TYPE | -dt TYPE] [-min] [-max] [-dv] [-m] [-k on|off]
/// [-en "a:b"] [-p PARENT] [-nc N] NODE: adds a dynamic attribute. A compound or tuple
/// (compound, double2/3, float2/3, long2/3, short2/3) is added once its -numberOfChildren (or
/// tuple size) children have been given with -parent; the command giving the last child adds
/// the whole attribute.
class AddAttrCommand : public ModifierCommand {
public:
    static void* creator() { return new AddAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-ln", "-longName", MSyntax::kString);
        syntax.addFlag("-sn", "-shortName", MSyntax::kString);
        syntax.addFlag("-at", "-attributeType", MSyntax::kString);
        syntax.addFlag("-dt", "-dataType", MSyntax::kString);
        syntax.addFlag("-min", "-minValue", MSyntax::kDouble);
        syntax.addFlag("-max", "-maxValue", MSyntax::kDouble);
        syntax.addFlag("-dv", "-defaultValue", MSyntax::kDouble);
        syntax.addFlag("-m", "-multi");
        syntax.addFlag("-k", "-keyable", MSyntax::kBoolean);
        syntax.addFlag("-en", "-enumName", MSyntax::kString);
        syntax.addFlag("-p", "-parent", MSyntax::kString);
        syntax.addFlag("-nc", "-numberOfChildren", MSyntax::kUnsigned);
        // One node per command; with none named, the selection supplies it.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string nodeName = objects[0].str();
        const MObject node = findNode(nodeName);
        if (node.isNull())
            return fail(lookupError(nodeName));
        if (!parsed.isFlagSet("-ln"))
            return fail("Give the attribute's -longName.");
        const std::string longName = parsed.flagArgumentString("-ln", 0).str();
        // Without -shortName the long name serves as both.
        const std::string shortName
            = parsed.isFlagSet("-sn") ? parsed.flagArgumentString("-sn", 0).str() : longName;
        if (!Attribute::isValidName(longName))
            return fail("'" + longName + "' is not a valid attribute name.");
        if (!Attribute::isValidName(shortName))
            return fail("'" + shortName + "' is not a valid attribute name.");
        if (parsed.isFlagSet("-at") && parsed.isFlagSet("-dt"))
            return fail("Give -attributeType or -dataType, not both.");
        const Node* internal = Node::from(node);
        // Attributes of an unfinished compound are not on the node yet, so findAttribute cannot
        // see them; pendingChildNamed covers those, or two children could end up with the same
        // name.
        for (const std::string& name : {longName, shortName})
            if (internal->findAttribute(name) || pendingChildNamed(node, name))
                return fail("'" + nodeName + "' already has an attribute named '" + name + "'.");

        // -dataType and -attributeType share one variable because at most one of them is present
        // here. With neither, the attribute is a double.
        const std::string type = parsed.isFlagSet("-dt") ? parsed.flagArgumentString("-dt", 0).str()
            : parsed.isFlagSet("-at")                    ? parsed.flagArgumentString("-at", 0).str()
                                                         : std::string("double");
        static const std::map<std::string, unsigned int> kTuples = {{"double2", 2}, {"double3", 3},
            {"float2", 2}, {"float3", 3}, {"long2", 2}, {"long3", 3}, {"short2", 2}, {"short3", 3}};
        const bool multi = parsed.isFlagSet("-m");
        const bool keyable = parsed.isFlagSet("-k") && parsed.flagArgumentBool("-k", 0);

        // Tuples and compounds start from -attributeType alone; a -dataType goes on to
        // makeAttribute and its own table of names.
        if (!parsed.isFlagSet("-dt") && (type == "compound" || kTuples.count(type))) {
            if (parsed.isFlagSet("-p"))
                return fail("A compound inside a compound is not supported; add '" + longName
                    + "' at the top level.");
            unsigned int count = 0;
            if (type == "compound") {
                if (!parsed.isFlagSet("-nc"))
                    return fail("A compound needs -numberOfChildren.");
                parsed.getFlagArgument("-nc", 0, count);
                // A compound without children would wait for ever, as it is built when its last
                // child arrives.
                if (count == 0)
                    return fail("A compound needs at least one child.");
            } else {
                count = kTuples.at(type);
            }
            // Nothing is added to the node yet. The flags are stored with the entry because the
            // command that finally builds the compound was given different ones.
            pendingCompounds().push_back(
                {node, longName, shortName, type, count, multi, keyable, {}});
            // The node has not changed, so there is nothing to undo; isUndoable reports this flag.
            m_recorded = false;
            return MStatus::kSuccess;
        }

        MObject attribute;
        status = makeAttribute(parsed, longName, shortName, type, attribute);
        if (!status)
            return status;
        MFnAttribute fn(attribute);
        // The properties are set on the attribute before it goes to the node or into a compound.
        fn.setArray(multi);
        fn.setKeyable(keyable);
        fn.setStorable(true);

        if (parsed.isFlagSet("-p")) {
            const std::string parentName = parsed.flagArgumentString("-p", 0).str();
            auto& pending = pendingCompounds();
            // The parent may be given by its long or short name, and just among compounds still
            // waiting on this same node.
            auto found = std::find_if(pending.begin(), pending.end(), [&](const auto& p) {
                return p.node == node && (p.longName == parentName || p.shortName == parentName);
            });
            if (found == pending.end())
                return fail("'" + nodeName + "' has no compound '" + parentName
                    + "' waiting for children.");
            found->children.push_back(attribute);
            // Until the last child comes the command ends here, with the attribute held in the
            // list and nothing to undo.
            if (found->children.size() < found->childCount) {
                m_recorded = false;
                return MStatus::kSuccess;
            }
            // Moved out first because erasing the entry makes `found` invalid.
            PendingCompound compound = std::move(*found);
            pending.erase(found);
            // Replaces the child in `attribute` with the finished compound, so the call below adds
            // the whole tree in one step and one undo takes it away.
            status = makeCompound(compound, attribute);
            if (!status)
                return status;
        }
        status = modifier().addAttribute(node, attribute);
        if (!status)
            return status;
        return redoIt();
    }

    bool isUndoable() const override { return m_recorded; }

private:
    static MStatus fail(const std::string& message) { return commandError("addAttr", message); }

    // Looks at the unfinished compounds of this node and at their children; entries of other nodes
    // are passed over, since names need to differ within one node.
    static bool pendingChildNamed(const MObject& node, const std::string& name)
    {
        for (const PendingCompound& compound : pendingCompounds()) {
            if (compound.node != node)
                continue;
            if (compound.longName == name || compound.shortName == name)
                return true;
            for (const MObject& child : compound.children) {
                MFnAttribute fn(child);
                if (fn.name().str() == name || fn.shortName().str() == name)
                    return true;
            }
        }
        return false;
    }

    static MStatus makeCompound(const PendingCompound& compound, MObject& attribute)
    {
        MStatus status;
        const MString longName(compound.longName), shortName(compound.shortName);
        if (compound.type == "compound") {
            MFnCompoundAttribute fn;
            attribute = fn.create(longName, shortName, &status);
            // Once a child fails, the status test skips the remaining ones and that failure is
            // what gets reported below.
            for (const MObject& child : compound.children)
                if (status)
                    status = fn.addChild(child);
        } else {
            MFnNumericAttribute fn;
            // Tuples are stored with a count of 2 or 3, so the first two children exist here; a
            // two-part tuple passes a null object as its third.
            attribute = fn.create(longName, shortName, compound.children[0], compound.children[1],
                compound.children.size() > 2 ? compound.children[2] : MObject::kNullObj, &status);
        }
        if (!status)
            return fail("Cannot make the compound '" + compound.longName + "' from its children.");
        MFnAttribute fn(attribute);
        // These belong to the compound itself; the children got their own -multi and -keyable when
        // they were made.
        fn.setArray(compound.multi);
        fn.setKeyable(compound.keyable);
        return MStatus::kSuccess;
    }

    static MStatus makeAttribute(const MArgDatabase& parsed, const std::string& longName,
        const std::string& shortName, const std::string& type, MObject& attribute)
    {
        const MString ln(longName), sn(shortName);
        MStatus status;
        const bool hasMin = parsed.isFlagSet("-min"), hasMax = parsed.isFlagSet("-max");
        const bool hasDefault = parsed.isFlagSet("-dv");
        // The 0.0 stands in when a flag is absent. The limits are applied only behind hasMin and
        // hasMax, so it does not turn into a limit of zero.
        const double minValue = hasMin ? parsed.flagArgumentDouble("-min", 0) : 0.0;
        const double maxValue = hasMax ? parsed.flagArgumentDouble("-max", 0) : 0.0;
        const double defaultValue = hasDefault ? parsed.flagArgumentDouble("-dv", 0) : 0.0;
        // Both numbers are still in the user's unit, so they can be compared and printed without
        // conversion.
        if (hasMin && hasMax && minValue > maxValue)
            return fail("-minValue " + formatNumber(minValue) + " is above -maxValue "
                + formatNumber(maxValue) + ".");

        if (parsed.isFlagSet("-dt")) {
            static const std::map<std::string, MFnData::Type> kData
                = {{"string", MFnData::kString}, {"matrix", MFnData::kMatrix},
                    {"doubleArray", MFnData::kDoubleArray}, {"Int32Array", MFnData::kIntArray},
                    {"stringArray", MFnData::kStringArray}, {"pointArray", MFnData::kPointArray},
                    {"vectorArray", MFnData::kVectorArray}, {"mesh", MFnData::kMesh}};
            auto found = kData.find(type);
            if (found == kData.end())
                return fail("Unknown -dataType '" + type + "'.");
            MFnTypedAttribute fn;
            // Typed attributes start with a null default; -defaultValue, -minValue and -maxValue
            // have no part in this branch.
            attribute = fn.create(ln, sn, found->second, MObject::kNullObj, &status);
            return status ? MStatus(MStatus::kSuccess) : fail("Cannot make '" + longName + "'.");
        }

        // "long" and "int" name the same type.
        static const std::map<std::string, MFnNumericData::Type> kNumeric
            = {{"bool", MFnNumericData::kBoolean}, {"byte", MFnNumericData::kByte},
                {"char", MFnNumericData::kChar}, {"short", MFnNumericData::kShort},
                {"long", MFnNumericData::kInt}, {"int", MFnNumericData::kInt},
                {"float", MFnNumericData::kFloat}, {"double", MFnNumericData::kDouble}};
        static const std::map<std::string, MFnUnitAttribute::Type> kUnits
            = {{"doubleLinear", MFnUnitAttribute::kDistance},
                {"doubleAngle", MFnUnitAttribute::kAngle}, {"time", MFnUnitAttribute::kTime}};
        if (auto numeric = kNumeric.find(type); numeric != kNumeric.end()) {
            MFnNumericAttribute fn;
            attribute = fn.create(ln, sn, numeric->second, defaultValue, &status);
            // Limits are set just when the flag was given, and not on an attribute whose creation
            // failed.
            if (status && hasMin)
                fn.setMin(minValue);
            if (status && hasMax)
                fn.setMax(maxValue);
        } else if (auto unit = kUnits.find(type); unit != kUnits.end()) {
            // Defaults and limits are given in the UI unit.
            auto internal = [&](double value) {
                // Brings a UI number to the internal unit: with degrees as the UI unit, 180
                // becomes 3.14159.
                switch (unit->second) {
                case MFnUnitAttribute::kAngle: return MAngle(value, MAngle::uiUnit()).asRadians();
                case MFnUnitAttribute::kDistance:
                    return MDistance(value, MDistance::uiUnit()).asCentimeters();
                default: return MTime(value, MTime::uiUnit()).as(MTime::kSeconds);
                }
            };
            MFnUnitAttribute fn;
            // Created with 0 and given its default afterwards, because the number typed is in UI
            // units and would be stored unconverted if passed here.
            attribute = fn.create(ln, sn, unit->second, 0.0, &status);
            // Time limits and defaults are set as MTime values, which carry their unit with them,
            // so they are not converted beforehand.
            if (status && unit->second == MFnUnitAttribute::kTime) {
                if (hasDefault)
                    fn.setDefault(MTime(defaultValue, MTime::uiUnit()));
                if (hasMin)
                    fn.setMin(MTime(minValue, MTime::uiUnit()));
                if (hasMax)
                    fn.setMax(MTime(maxValue, MTime::uiUnit()));
            } else if (status) {
                if (hasDefault)
                    fn.setDefault(internal(defaultValue));
                if (hasMin)
                    fn.setMin(internal(minValue));
                if (hasMax)
                    fn.setMax(internal(maxValue));
            }
        } else if (type == "enum") {
            std::vector<std::pair<std::string, short>> fields;
            const std::string names
                = parsed.isFlagSet("-en") ? parsed.flagArgumentString("-en", 0).str() : "";
            // A missing -enumName arrives here as an empty text and fails in the same way as a
            // malformed one.
            if (!parseEnumFields(names, fields))
                return fail("An enum needs -enumName with its fields (\"off:on\" or "
                            "\"low=1:high=5\"), not '"
                    + names + "'.");
            MFnEnumAttribute fn;
            // The default is the number of a field, not its position in the list.
            attribute = fn.create(ln, sn, static_cast<short>(defaultValue), &status);
            // Adding stops at the first field that fails, and the status at the end turns that
            // into the error.
            for (const auto& [field, value] : fields)
                if (status)
                    status = fn.addField(MString(field), value);
        } else if (type == "message") {
            MFnMessageAttribute fn;
            attribute = fn.create(ln, sn, &status);
        } else if (type == "matrix" || type == "fltMatrix") {
            MFnMatrixAttribute fn;
            attribute = fn.create(ln, sn,
                type == "matrix" ? MFnMatrixAttribute::kDouble : MFnMatrixAttribute::kFloat,
                &status);
        } else {
            return fail("Unknown -attributeType '" + type + "'.");
        }
        return status ? MStatus(MStatus::kSuccess) : fail("Cannot make '" + longName + "'.");
    }

    static std::string formatNumber(double value) { return script::formatFloat(value); }

    // True unless doIt merely stored a compound or a child for later.
    bool m_recorded = true;
};

// --- connections ------------------------------------------------------------------------------

/// Parses a command whose two objects are a source and a destination plug and finds them both;
/// the error names the command and the plug that does not resolve.
MStatus parsePlugPair(const char* command, const MSyntax& syntax, const MArgList& args,
    MPlug& source, MPlug& destination)
{
    // Shared by disconnectAttr and isConnected. Their syntaxes demand exactly two objects, so both
    // array reads below are valid.
    MStatus status;
    MArgDatabase parsed(syntax, args, &status);
    if (!status)
        return status;
    MStringArray objects;
    parsed.getObjects(objects);
    // The source is looked up first, so if neither name resolves the error is about the source.
    if (!(status = findPlug(command, objects[0].str(), source)))
        return status;
    return findPlug(command, objects[1].str(), destination);
}

/// connectAttr SRC DST [-f]: connects; with -force a connection already into DST is replaced.
class ConnectAttrCommand : public ModifierCommand {
public:
    static void* creator() { return new ConnectAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-f", "-force");
        syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        MPlug source, destination;
        if (!(status = findPlug("connectAttr", objects[0].str(), source)))
            return status;
        if (!(status = findPlug("connectAttr", objects[1].str(), destination)))
            return status;
        // A destination has at most one source, so a single plug describes its present state; it
        // is null when nothing is connected.
        const MPlug existing = destination.source();
        if (!existing.isNull()) {
            // Tested before -force is considered, so repeating a connection that exists is an
            // error even with -force.
            if (existing == source)
                return commandError("connectAttr",
                    "'" + plugName(source) + "' is already connected to '" + plugName(destination)
                        + "'.");
            if (!parsed.isFlagSet("-f"))
                return commandError("connectAttr",
                    "'" + plugName(destination) + "' is already connected from '"
                        + plugName(existing) + "'; use -force to replace the connection.");
            // The old connection is queued for removal ahead of the new one, in the same modifier.
            // One undo therefore removes the new connection and brings the old one back.
            if (!(status = modifier().disconnect(existing, destination)))
                return status;
        }
        if (!(status = modifier().connect(source, destination)))
            return status;
        // Until this call both steps are merely queued, so a failure above leaves the graph as it
        // was.
        if (!(status = redoIt()))
            return status;
        setResult(MString("Connected " + plugName(source) + " to " + plugName(destination) + "."));
        return MStatus::kSuccess;
    }
};

/// disconnectAttr SRC DST: breaks the connection, which must exist.
class DisconnectAttrCommand : public ModifierCommand {
public:
    static void* creator() { return new DisconnectAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MPlug source, destination;
        MStatus status = parsePlugPair("disconnectAttr", syntax(), args, source, destination);
        if (!status)
            return status;
        // An unconnected destination gives a null source, which also differs from the plug named,
        // so it is refused with the same message.
        if (destination.source() != source)
            return commandError("disconnectAttr",
                "'" + plugName(source) + "' is not connected to '" + plugName(destination) + "'.");
        if (!(status = modifier().disconnect(source, destination)))
            return status;
        // doIt fills the modifier and leaves the running to redoIt, so first run and redo take the
        // same path.
        return redoIt();
    }
};

/// isConnected SRC DST: 1 when SRC is connected into DST.
class IsConnectedCommand : public MPxCommand {
public:
    static void* creator() { return new IsConnectedCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MPlug source, destination;
        MStatus status = parsePlugPair("isConnected", syntax(), args, source, destination);
        if (!status)
            return status;
        const MPlug from = destination.source();
        // An unconnected plug answers false instead of failing; an error is left for names that do
        // not resolve.
        setResult(!from.isNull() && from == source);
        return MStatus::kSuccess;
    }
};

/// listConnections [-s on|off] [-d on|off] [-p on|off] [-sh on|off] NODE|PLUG: the nodes (or with
/// -plugs the plugs) at the other end of each connection, sources first; both directions by
/// default. A shape is named by its transform unless -shapes is on.
class ListConnectionsCommand : public MPxCommand {
public:
    static void* creator() { return new ListConnectionsCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-s", "-source", MSyntax::kBoolean);
        syntax.addFlag("-d", "-destination", MSyntax::kBoolean);
        syntax.addFlag("-p", "-plugs", MSyntax::kBoolean);
        syntax.addFlag("-c", "-connections", MSyntax::kBoolean);
        syntax.addFlag("-t", "-type", MSyntax::kString);
        syntax.addFlag("-sh", "-shapes", MSyntax::kBoolean);
        syntax.addFlag("-scn", "-skipConversionNodes", MSyntax::kBoolean);
        syntax.addFlag("-et", "-exactType", MSyntax::kBoolean);
        // Takes one object or more, and their results follow one another in a single list.
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        return syntax;
    }

    /// For each object (a node or a plug): the nodes (or with -plugs the plugs) at the other end
    /// of its connections, sources first; -connections puts the object's own plug before each;
    /// -type keeps the other ends of that type (or a type derived from it).
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        // A flag that is absent takes its fallback, and one that is given may still say off, so
        // "-s off" leaves just the destinations.
        auto flagOn = [&](const char* flag, bool fallback) {
            return parsed.isFlagSet(flag) ? parsed.flagArgumentBool(flag, 0) : fallback;
        };
        const bool sources = flagOn("-s", true);
        const bool destinations = flagOn("-d", true);
        const bool plugs = flagOn("-p", false);
        const bool pairs = flagOn("-c", false);
        const std::string type
            = parsed.isFlagSet("-t") ? parsed.flagArgumentString("-t", 0).str() : "";
        const bool exactType = parsed.isFlagSet("-et") && parsed.flagArgumentBool("-et", 0);
        // A shape at the other end is named by its transform unless -shapes is on, as the
        // host's listConnections does.
        const bool shapes = flagOn("-sh", false);
        // With -shapes off, a shape below a transform is reported as that transform, so a mesh
        // shape under pCube1 gives pCube1. Nodes outside the DAG, and transforms themselves, stay
        // as they are.
        auto reported = [shapes](const MObject& node) {
            if (shapes || !dag::isDagNode(node) || node.hasFn(MFn::kTransform))
                return node;
            const MObject parent = dag::parentOf(node);
            // The world is excluded, so a node directly below it keeps its own name.
            return !parent.isNull() && parent.hasFn(MFn::kTransform) && !dag::isWorld(parent)
                ? parent
                : node;
        };

        MStringArray names;
        for (unsigned int o = 0; o < objects.length(); ++o) {
            // A dot in the text decides between the two searches: "node.attr" asks about one plug,
            // "node" about the connections of the whole node.
            const std::string text = objects[o].str();
            // (own plug, other plug) pairs.
            std::vector<std::pair<MPlug, MPlug>> found;
            if (text.find('.') != std::string::npos) {
                MPlug plug;
                if (!(status = findPlug("listConnections", text, plug)))
                    return status;
                MPlugArray connected;
                if (sources) {
                    // The two booleans ask for the plug's role as destination and as source, so
                    // true, false gives what feeds it and false, true gives what it feeds.
                    plug.connectedTo(connected, true, false);
                    for (unsigned int i = 0; i < connected.length(); ++i)
                        found.push_back({plug, connected[i]});
                }
                if (destinations) {
                    plug.connectedTo(connected, false, true);
                    for (unsigned int i = 0; i < connected.length(); ++i)
                        found.push_back({plug, connected[i]});
                }
            } else {
                const MObject node = findNode(text);
                const Node* internal = Node::from(node);
                if (!internal)
                    return commandError("listConnections", lookupError(text));
                // The pairs are turned so that the object's own plug stands first in both
                // directions: for an incoming connection that is the destination, for an outgoing
                // one the source.
                if (sources)
                    for (const Connection& connection : internal->incoming())
                        found.push_back({PlugAccess::plug(connection.destination),
                            PlugAccess::plug(connection.source)});
                if (destinations)
                    for (const Connection& connection : internal->outgoing())
                        found.push_back({PlugAccess::plug(connection.source),
                            PlugAccess::plug(connection.destination)});
            }
            for (const auto& [own, other] : found) {
                if (!type.empty()) {
                    // -exactType keeps that type only, not the types derived from it.
                    const Node* otherNode = Node::from(other.node());
                    // The type is tested on the node really connected, before a shape is replaced
                    // by its transform, so -type mesh matches even though the name listed is the
                    // transform's.
                    if (!otherNode
                        || !(exactType ? otherNode->type().name == type
                                       : otherNode->type().isA(type)))
                        continue;
                }
                // With -connections the list alternates between own plug and other end, so its
                // length is twice the number of connections.
                if (pairs)
                    names.append(MString(plugName(own)));
                // Each connection adds an entry, so a node connected twice is listed twice.
                names.append(
                    MString(plugs ? plugName(other) : displayName(reported(other.node()))));
            }
        }
        setResult(names);
        return MStatus::kSuccess;
    }
};

/// removeMultiInstance [-b true] NODE.ARRAY[i]: removes that element with its value and the
/// values below it. A connection to the element or below it refuses the removal unless -break is
/// on, which disconnects those first. Undo puts the element back as it was, connections too.
class RemoveMultiInstanceCommand : public ModifierCommand {
public:
    static void* creator() { return new RemoveMultiInstanceCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-b", "-break", MSyntax::kBoolean);
        // A single element per command; its address becomes the state that redo and undo work
        // from.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const bool breakConnections = parsed.isFlagSet("-b") && parsed.flagArgumentBool("-b", 0);
        MPlug plug;
        if (!(status = findPlug("removeMultiInstance", objects[0].str(), plug)))
            return status;
        // The address, not the plug, is what the later steps use: it names the place by node,
        // attribute and indices, which works while the element is gone.
        m_element = PlugAccess::address(plug);
        if (!m_element.isElement())
            return commandError("removeMultiInstance",
                "'" + plugName(plug) + "' is not an element of an array attribute.");

        // Connections into or out of the element or any plug below it.
        std::vector<Connection> touching;
        // `contains` also covers plugs below the element, so a connection into arr[2].x counts
        // when arr[2] is removed.
        for (const Connection& c : m_element.node->incoming())
            if (m_element.contains(c.destination))
                touching.push_back(c);
        for (const Connection& c : m_element.node->outgoing())
            if (m_element.contains(c.source))
                touching.push_back(c);
        // The message names the far end of the first connection found: its source if the element
        // is the destination, otherwise its destination.
        if (!touching.empty() && !breakConnections)
            return commandError("removeMultiInstance",
                "'" + plugName(plug) + "' is connected (to '"
                    + plugName(PlugAccess::plug(m_element.contains(touching[0].destination)
                            ? touching[0].source
                            : touching[0].destination))
                    + "'); use -b true to break its connections and remove it.");
        // A connected element may have no stored value, so having nothing to remove is an error
        // just when no connection touches it either.
        if (touching.empty() && !elementArray(false))
            return commandError(
                "removeMultiInstance", "'" + plugName(plug) + "' has no element to remove.");

        // The disconnections go into the modifier, which redoIt runs before it takes the element
        // out.
        for (const Connection& c : touching)
            if (!(status = modifier().disconnect(
                      PlugAccess::plug(c.source), PlugAccess::plug(c.destination))))
                return status;
        return redoIt();
    }

    MStatus redoIt() override
    {
        MStatus status = ModifierCommand::redoIt(); // the disconnections, if any
        if (!status)
            return status;
        // Cleared first, so that what undoIt finds belongs to this run and not to an earlier one.
        m_removed.reset();
        ElementArray* elements = elementArray(false);
        // The last index in the address is that of the element itself; the ones before it belong
        // to arrays further up.
        const unsigned int logical = m_element.indices[m_element.count - 1];
        if (elements && elements->find(logical)) {
            // A clone is kept before the removal, because undoIt needs the element's value and
            // everything below it. An element that exists just through connections leaves
            // m_removed empty.
            m_removed = elements->find(logical)->clone();
            elements->remove(logical);
            changed(MNodeMessage::kAttributeArrayRemoved);
        }
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        // The element returns before the modifier reconnects, so that the plugs the connections
        // lead to are in place again.
        if (m_removed) {
            // Asks for the list to be made if it is missing, since there may be no array storage
            // to put the element back into.
            ElementArray* elements = elementArray(true);
            if (!elements)
                return MStatus::kFailure;
            bool created = false;
            Element* element
                = elements->findOrCreate(m_removed->logical, *m_element.attribute, &created);
            *element = std::move(*m_removed);
            // The content has been moved into the array, so the empty shell is dropped; the next
            // redo takes a new clone.
            m_removed.reset();
            changed(MNodeMessage::kAttributeArrayAdded);
        }
        return ModifierCommand::undoIt(); // reconnects
    }

private:
    /// The element list of the array holding the element; with `create`, made when missing.
    ElementArray* elementArray(bool create) const
    {
        // A deleted node gives null, which redoIt treats as nothing to remove and undoIt as a
        // failure.
        if (!m_element.node->isAlive())
            return nullptr;
        // Finds the storage of the array that contains the element, one level up from m_element.
        Location array = Evaluation::locate(Evaluation::parentOf(m_element), nullptr, create);
        if (!array)
            return nullptr;
        if (!array.slot->elements && create)
            array.slot->elements = std::make_unique<ElementArray>();
        ElementArray* elements = array.slot->elements.get();
        // Without `create`, a non-null answer promises that the element itself exists, which is
        // how doIt tests for it.
        if (!create && elements && !elements->find(m_element.indices[m_element.count - 1]))
            return nullptr;
        return elements;
    }

    /// Dirties what reads the array and tells the node's attribute-changed callbacks.
    void changed(int message)
    {
        // The whole array is dirtied, not just the element, because whoever reads the array sees a
        // different set of elements now.
        const PlugAddress array = Evaluation::parentOf(m_element);
        Evaluation::dirty(array, true);
        const MPlug element = PlugAccess::plug(m_element);
        messages::attributeChanged(*m_element.node, message, element, element);
    }

    PlugAddress m_element;
    // The element's content between redo and undo; null when there was no stored element or it has
    // been put back.
    std::unique_ptr<Element> m_removed;
};

// --- attribute queries -----------------------------------------------------------------------

/// The attribute `name` (long or short) of `node`, or null.
const Attribute* attributeNamed(const MObject& node, const std::string& name, MObject* handle)
{
    MStatus status;
    // Accepts the long or the short name and gives both views of the attribute: the API handle
    // through the pointer, when one is passed, and the internal object as the result.
    const MObject attribute = MFnDependencyNode(node).attribute(MString(name), &status);
    if (!status || attribute.isNull())
        return nullptr;
    if (handle)
        *handle = attribute;
    return Attribute::from(attribute);
}

/// listAttr [filters] [-st PATTERN]... [-sn] [node | node.attr]...: each one's attributes (compound
/// children after their parent, array elements only with -multi), long names unless -shortNames.
/// The filters combine: -userDefined, -keyable, -channelBox, -locked, -unlocked, -write, -read,
/// -connectable, -visible, -hidden, -storable, -array, -scalar, -leaf, -readOnly, -settable,
/// -multi.
class ListAttrCommand : public MPxCommand {
public:
    static void* creator() { return new ListAttrCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-ud", "-userDefined");
        syntax.addFlag("-k", "-keyable");
        syntax.addFlag("-cb", "-channelBox");
        syntax.addFlag("-l", "-locked");
        syntax.addFlag("-u", "-unlocked");
        syntax.addFlag("-w", "-write");
        syntax.addFlag("-r", "-read");
        syntax.addFlag("-c", "-connectable");
        syntax.addFlag("-v", "-visible");
        syntax.addFlag("-h", "-hasData");
        syntax.addFlag("-s", "-storable");
        syntax.addFlag("-a", "-array");
        syntax.addFlag("-sa", "-scalar");
        syntax.addFlag("-m", "-multi");
        syntax.addFlag("-lf", "-leaf");
        syntax.addFlag("-ro", "-readOnly");
        syntax.addFlag("-se", "-settable");
        syntax.addFlag("-sn", "-shortNames");
        syntax.addFlag("-st", "-string", MSyntax::kString);
        // Allows several -string flags, which are then collected one by one in doIt.
        syntax.makeFlagMultiUse("-st");
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        // With no object named, the active selection is read here and its strings are used as if
        // they had been typed.
        if (objects.length() == 0) {
            MSelectionList selection;
            MGlobal::getActiveSelectionList(selection);
            selection.getSelectionStrings(objects);
        }
        if (objects.length() == 0)
            return commandError("listAttr", "No object was given or selected.");
        std::vector<std::string> patterns;
        // Each use of -string carries one pattern. A name is kept if it matches at least one of
        // them, and without patterns no name is dropped.
        for (unsigned int i = 0; i < parsed.numberOfFlagUses("-st"); ++i) {
            MArgList use;
            parsed.getFlagArgumentList("-st", i, use);
            patterns.push_back(use.asString(0).asChar());
        }
        // Several objects give their attributes one after the other, as the real host lists them.
        MStringArray names;
        for (unsigned int o = 0; o < objects.length(); ++o) {
            status = listOne(parsed, objects[o].str(), patterns, names);
            if (!status)
                return status;
        }
        setResult(names);
        return MStatus::kSuccess;
    }

private:
    /// Appends the attributes of one object ("node" or "node.attr") that pass the filters.
    static MStatus listOne(const MArgDatabase& parsed, const std::string& text,
        const std::vector<std::string>& patterns, MStringArray& names)
    {
        // Without a dot find gives npos, and substr then returns the whole text as the node name.
        const size_t dot = text.find('.');
        const MObject node = findNode(text.substr(0, dot));
        if (node.isNull())
            return commandError("listAttr", lookupError(text));
        MFnDependencyNode fn(node);
        const Attribute* only = nullptr;
        // `only` stays null for a bare node, which lists everything; for "node.attr" it limits the
        // list to that attribute and what lies below it.
        if (dot != std::string::npos
            && !(only = attributeNamed(node, text.substr(dot + 1), nullptr)))
            return commandError("listAttr", "'" + text + "' is not an attribute.");
        for (unsigned int i = 0; i < fn.attributeCount(); ++i) {
            const MObject handle = fn.attribute(i);
            const Attribute* attribute = Attribute::from(handle);
            if (!attribute || (only && !isWithin(attribute, only)))
                continue;
            if (!passes(parsed, node, handle, *attribute))
                continue;
            const std::string attributeName
                = parsed.isFlagSet("-sn") ? attribute->shortName() : attribute->longName();
            // Patterns are held against the name that will be printed, so with -shortNames they
            // have to match short names.
            if (!patterns.empty()
                && std::none_of(patterns.begin(), patterns.end(),
                    [&](const std::string& p) { return script::globMatch(p, attributeName); }))
                continue;
            names.append(MString(attributeName));
            // The elements follow directly after their array, such as "weight", "weight[0]",
            // "weight[3]", and just the existing ones appear.
            if (parsed.isFlagSet("-m") && attribute->flags.array)
                appendElements(fn.findPlug(handle, true), parsed.isFlagSet("-sn"), names);
        }
        return MStatus::kSuccess;
    }

    static bool isWithin(const Attribute* attribute, const Attribute* root)
    {
        // Starts at the attribute itself, so the attribute named on the command line is part of
        // its own listing.
        for (const Attribute* a = attribute; a; a = a->parent())
            if (a == root)
                return true;
        return false;
    }

    /// Whether the plug or a plug above it is a connection's destination.
    static bool drivenFromAbove(MPlug plug)
    {
        while (!plug.isNull()) {
            if (plug.isDestination())
                return true;
            // Climbs from an element to its array and from a child to its compound; a plug that is
            // neither becomes null and ends the loop. This is how translateX counts as driven when
            // translate is the plug connected.
            plug = plug.isElement() ? plug.array() : plug.isChild() ? plug.parent() : MPlug();
        }
        return false;
    }

    static bool passes(const MArgDatabase& parsed, const MObject& node, const MObject& handle,
        const Attribute& attribute)
    {
        MFnAttribute fn(handle);
        const MPlug plug = MFnDependencyNode(node).findPlug(handle, true);
        // An array counts as unlocked whatever its plug says, so -locked leaves it out and
        // -unlocked keeps it.
        const bool locked = !attribute.flags.array && plug.isLocked();
        // Keyable and channel-box listings name the plugs the channel box shows: a compound's
        // children, never the compound itself.
        const bool compound = !attribute.children().empty();
        // Each flag is paired with whether the attribute satisfies it, and an attribute must
        // satisfy all the flags given: -keyable with -unlocked lists those that are both. A new
        // filter needs an entry here and a flag in newSyntax.
        const struct {
            const char* flag;
            bool holds;
        } filters[] = {{"-ud", fn.isDynamic()}, {"-k", !compound && plug.isKeyable()},
            {"-cb", !compound && plug.isChannelBox()}, {"-l", locked}, {"-u", !locked},
            {"-w", fn.isWritable()}, {"-r", fn.isReadable()}, {"-c", fn.isConnectable()},
            {"-v", !fn.isHidden()}, {"-s", fn.isStorable()}, {"-a", attribute.flags.array},
            {"-sa", !attribute.flags.array}, {"-h", attribute.kind() != Attribute::Kind::Message},
            {"-lf", !compound}, {"-ro", fn.isReadable() && !fn.isWritable()},
            {"-se", fn.isWritable() && !locked && !drivenFromAbove(plug)}};
        for (const auto& filter : filters)
            if (parsed.isFlagSet(filter.flag) && !filter.holds)
                return false;
        return true;
    }

    static void appendElements(MPlug array, bool shortNames, MStringArray& names)
    {
        // Logical indices are used as they are, so the names match what findPlug accepts even when
        // the array has gaps.
        MIntArray indices;
        array.getExistingArrayAttributeIndices(indices);
        const Attribute* attribute = array.attributeObject();
        const std::string base = shortNames ? attribute->shortName() : attribute->longName();
        for (unsigned int i = 0; i < indices.length(); ++i)
            names.append(MString(base + "[" + std::to_string(indices[i]) + "]"));
    }
};

/// attributeQuery -n NODE | -typ TYPE ATTR with one question: -exists, -attributeType, -minimum,
/// -maximum, -minExists, -maxExists, -softMin, -softMax, -softMinExists, -softMaxExists,
/// -listEnum, -listDefault, -listChildren, -listParent, -listSiblings, -longName, -shortName,
/// -niceName, -keyable, -hidden, -writable, -readable, -storable, -connectable, -multi,
/// -usesMultiBuilder, -usedAsColor, -channelBox, -message, -numberOfChildren.
class AttributeQueryCommand : public MPxCommand {
public:
    static void* creator() { return new AttributeQueryCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-node", MSyntax::kString);
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        // The flags come from the same table that lists the questions; answer() then needs a
        // branch for each, apart from -exists, which doIt handles.
        for (const auto& [shortFlag, longFlag] : questions())
            syntax.addFlag(shortFlag, longFlag);
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string name = objects[0].str();
        MObject node;
        // When both -node and -type are given, the node is used and the type is not looked at.
        if (parsed.isFlagSet("-n")) {
            const std::string nodeName = parsed.flagArgumentString("-n", 0).str();
            node = findNode(nodeName);
            if (node.isNull())
                return commandError("attributeQuery", lookupError(nodeName));
        } else if (!parsed.isFlagSet("-typ")) {
            return commandError("attributeQuery", "Give the node (-node) or its type (-type).");
        }
        MObject handle;
        const Attribute* attribute = nullptr;
        // From here on a null node means the question is about a type, whose attributes are found
        // in the registry without any node existing.
        if (!node.isNull()) {
            attribute = attributeNamed(node, name, &handle);
        } else {
            const std::string typeName = parsed.flagArgumentString("-typ", 0).str();
            const NodeType* type = NodeTypeRegistry::instance().find(typeName);
            if (!type)
                return commandError("attributeQuery", "Unknown node type '" + typeName + "'.");
            Attribute* found = type->attribute(name);
            if (found) {
                handle = found->object();
                attribute = found;
            }
        }
        // Answered before the missing attribute becomes an error, because false is a proper answer
        // to -exists. An unknown node or type has failed by now all the same.
        if (parsed.isFlagSet("-ex")) {
            setResult(attribute != nullptr);
            return MStatus::kSuccess;
        }
        if (!attribute)
            return commandError("attributeQuery",
                "No attribute named '" + name + "'"
                    + (node.isNull() ? std::string() : " on '" + displayName(node) + "'") + ".");
        return answer(parsed, node, handle, *attribute);
    }

private:
    static const std::vector<std::pair<const char*, const char*>>& questions()
    {
        // A static table, so the reference handed out stays valid after the call.
        static const std::vector<std::pair<const char*, const char*>> s_questions
            = {{"-ex", "-exists"}, {"-at", "-attributeType"}, {"-min", "-minimum"},
                {"-max", "-maximum"}, {"-mne", "-minExists"}, {"-mxe", "-maxExists"},
                {"-smn", "-softMin"}, {"-smx", "-softMax"}, {"-sme", "-softMinExists"},
                {"-sxe", "-softMaxExists"}, {"-le", "-listEnum"}, {"-ld", "-listDefault"},
                {"-lc", "-listChildren"}, {"-lp", "-listParent"}, {"-ls", "-listSiblings"},
                {"-ln", "-longName"}, {"-sn", "-shortName"}, {"-nn", "-niceName"},
                {"-k", "-keyable"}, {"-h", "-hidden"}, {"-w", "-writable"}, {"-r", "-readable"},
                {"-s", "-storable"}, {"-c", "-connectable"}, {"-m", "-multi"},
                {"-umb", "-usesMultiBuilder"}, {"-uac", "-usedAsColor"}, {"-cb", "-channelBox"},
                {"-msg", "-message"}, {"-nc", "-numberOfChildren"}};
        return s_questions;
    }

    static std::string attributeTypeOf(const Attribute& attribute)
    {
        // Differs from typeNameOf on purpose of the question: it describes the declaration, so a
        // string attribute answers "typed" here while getAttr -type answers "string".
        switch (attribute.kind()) {
        case Attribute::Kind::Message: return "message";
        case Attribute::Kind::Enum: return "enum";
        case Attribute::Kind::Compound: return "compound";
        case Attribute::Kind::Typed: return "typed";
        case Attribute::Kind::Matrix: return "matrix";
        case Attribute::Kind::Unit:
            switch (attribute.unitType()) {
            case MFnUnitAttribute::kAngle: return "doubleAngle";
            case MFnUnitAttribute::kDistance: return "doubleLinear";
            case MFnUnitAttribute::kTime: return "time";
            default: return "double";
            }
        default: break;
        }
        switch (attribute.valueType()) {
        case ValueType::Bool: return "bool";
        case ValueType::Char: return "char";
        case ValueType::Short: return "short";
        case ValueType::Int: return "long";
        case ValueType::Int64: return "int64";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        case ValueType::Float2: return "float2";
        case ValueType::Float3: return "float3";
        case ValueType::Double2: return "double2";
        case ValueType::Double3: return "double3";
        case ValueType::Double4: return "double4";
        case ValueType::Int2: return "long2";
        case ValueType::Int3: return "long3";
        case ValueType::Short2: return "short2";
        case ValueType::Short3: return "short3";
        default: return "compound";
        }
    }

    /// A limit or default in UI units.
    static double uiValue(const Attribute& attribute, double internal)
    {
        // Limits and defaults of unit attributes are stored in radians, centimetres or seconds; a
        // stored 3.14159 answers 180 when the UI uses degrees. Other kinds pass through unchanged.
        if (attribute.kind() != Attribute::Kind::Unit)
            return internal;
        switch (attribute.unitType()) {
        case MFnUnitAttribute::kAngle:
            return MAngle(internal, MAngle::kRadians).as(MAngle::uiUnit());
        case MFnUnitAttribute::kDistance:
            return MDistance(internal, MDistance::kCentimeters).as(MDistance::uiUnit());
        case MFnUnitAttribute::kTime: return MTime(internal, MTime::kSeconds).as(MTime::uiUnit());
        default: return internal;
        }
    }

    static MStringArray names(const std::vector<const Attribute*>& attributes)
    {
        MStringArray result;
        for (const Attribute* a : attributes)
            result.append(MString(a->longName()));
        return result;
    }

    MStatus answer(const MArgDatabase& parsed, const MObject& node, const MObject& handle,
        const Attribute& attribute)
    {
        MFnAttribute fn(handle);
        // A packed tuple has one limit per child, so -minimum on a double3 answers three numbers
        // and on a plain double one.
        const size_t components
            = std::max<size_t>(1, attribute.isPacked() ? attribute.children().size() : 1);
        auto limits = [&](const double* values) {
            MDoubleArray result;
            for (size_t i = 0; i < std::min<size_t>(components, 3); ++i)
                result.append(uiValue(attribute, values[i]));
            return result;
        };
        // The branches are tried in this order and the first flag set is answered; the rest of the
        // flags are ignored.
        if (parsed.isFlagSet("-at"))
            setResult(MString(attributeTypeOf(attribute)));
        else if (parsed.isFlagSet("-min"))
            setResult(limits(attribute.minValue));
        else if (parsed.isFlagSet("-max"))
            setResult(limits(attribute.maxValue));
        else if (parsed.isFlagSet("-mne"))
            setResult(attribute.hasMin);
        else if (parsed.isFlagSet("-mxe"))
            setResult(attribute.hasMax);
        else if (parsed.isFlagSet("-smn"))
            setResult(limits(&attribute.softMin));
        else if (parsed.isFlagSet("-smx"))
            setResult(limits(&attribute.softMax));
        else if (parsed.isFlagSet("-sme"))
            setResult(attribute.hasSoftMin);
        else if (parsed.isFlagSet("-sxe"))
            setResult(attribute.hasSoftMax);
        else if (parsed.isFlagSet("-le")) {
            // One string "a:b:c", or "a=1:b=4" when the values do not count up from 0.
            std::string text;
            // Checks whether the values run 0, 1, 2 and so on. Values 0 and 1 print as "off:on";
            // values 1 and 5 break the run at once, so each field gets its number: "low=1:high=5".
            short expected = 0;
            bool plain = true;
            for (const auto& field : attribute.fields())
                plain = plain && field.second == expected++;
            for (const auto& field : attribute.fields())
                text += (text.empty() ? "" : ":") + field.first
                    + (plain ? std::string() : "=" + std::to_string(field.second));
            MStringArray result;
            result.append(MString(text));
            setResult(result);
        } else if (parsed.isFlagSet("-ld"))
            setResult(limits(attribute.numericDefault));
        else if (parsed.isFlagSet("-lc")) {
            std::vector<const Attribute*> children;
            for (const auto& child : attribute.children())
                children.push_back(child.get());
            setResult(names(children));
        } else if (parsed.isFlagSet("-lp")) {
            // A top-level attribute gives an empty list, not an error.
            setResult(attribute.parent() ? names({attribute.parent()}) : MStringArray());
        } else if (parsed.isFlagSet("-ls")) {
            std::vector<const Attribute*> siblings;
            // The attribute itself is left out of its siblings, and without a parent the list
            // stays empty.
            if (attribute.parent())
                for (const auto& child : attribute.parent()->children())
                    if (child.get() != &attribute)
                        siblings.push_back(child.get());
            setResult(names(siblings));
        } else if (parsed.isFlagSet("-ln"))
            setResult(MString(attribute.longName()));
        else if (parsed.isFlagSet("-sn"))
            setResult(MString(attribute.shortName()));
        else if (parsed.isFlagSet("-nn"))
            setResult(MString(niceNameOf(attribute)));
        else if (parsed.isFlagSet("-k"))
            setResult(fn.isKeyable());
        else if (parsed.isFlagSet("-h"))
            setResult(fn.isHidden());
        else if (parsed.isFlagSet("-w"))
            setResult(fn.isWritable());
        else if (parsed.isFlagSet("-r"))
            setResult(fn.isReadable());
        else if (parsed.isFlagSet("-s"))
            setResult(fn.isStorable());
        else if (parsed.isFlagSet("-c"))
            setResult(fn.isConnectable());
        else if (parsed.isFlagSet("-m"))
            setResult(attribute.flags.array);
        else if (parsed.isFlagSet("-umb"))
            setResult(fn.usesArrayDataBuilder());
        else if (parsed.isFlagSet("-uac"))
            setResult(fn.isUsedAsColor());
        else if (parsed.isFlagSet("-cb"))
            setResult(fn.isChannelBoxFlagSet());
        else if (parsed.isFlagSet("-msg"))
            setResult(attribute.kind() == Attribute::Kind::Message);
        else if (parsed.isFlagSet("-nc"))
            setResult(static_cast<int>(attribute.children().size()));
        else
            return commandError("attributeQuery", "Give one question (-exists, -minimum, ...).");
        (void)node;
        return MStatus::kSuccess;
    }

    /// "translateX" -> "Translate X": the nice name given, or one made from the long name.
    static std::string niceNameOf(const Attribute& attribute)
    {
        if (!attribute.niceName.empty())
            return attribute.niceName;
        std::string nice;
        const std::string& name = attribute.longName();
        // A space goes before each capital after the first letter, so a run of capitals is split
        // as well: "worldUV" becomes "World U V".
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if (i == 0)
                nice += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (std::isupper(static_cast<unsigned char>(c)))
                nice += std::string(" ") + c;
            else
                nice += c;
        }
        return nice;
    }
};

/// connectionInfo with one question about a plug: -sourceFromDestination (the plug feeding it,
/// or ""), -destinationFromSource (the plugs it feeds), -isSource, -isDestination,
/// -isExactSource, -isExactDestination (exact: the plug itself, not a parent or child).
class ConnectionInfoCommand : public MPxCommand {
public:
    static void* creator() { return new ConnectionInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-sfd", "-sourceFromDestination");
        syntax.addFlag("-dfs", "-destinationFromSource");
        syntax.addFlag("-is", "-isSource");
        syntax.addFlag("-id", "-isDestination");
        syntax.addFlag("-ies", "-isExactSource");
        syntax.addFlag("-ied", "-isExactDestination");
        syntax.addFlag("-ges", "-getExactSource");
        syntax.addFlag("-ged", "-getExactDestination");
        syntax.addFlag("-il", "-isLocked");
        syntax.addFlag("-gla", "-getLockedAncestor");
        // One plug per question, so objects[0] below is present.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        MPlug plug;
        if (!(status = findPlug("connectionInfo", objects[0].str(), plug)))
            return status;
        MPlugArray connected;
        // As in attributeQuery, the first question in this order is the one answered.
        if (parsed.isFlagSet("-sfd")) {
            const MPlug source = plug.source();
            // No source gives an empty string, so a script can test the answer without catching an
            // error.
            setResult(MString(source.isNull() ? std::string() : plugName(source)));
        } else if (parsed.isFlagSet("-dfs")) {
            plug.connectedTo(connected, false, true);
            MStringArray result;
            for (unsigned int i = 0; i < connected.length(); ++i)
                result.append(MString(plugName(connected[i])));
            setResult(result);
        } else if (parsed.isFlagSet("-ges") || parsed.isFlagSet("-ged")) {
            // The connected plug of the plug or its closest connected ancestor, followed down
            // to the plug's own place below it (a.t -> b.t: "b.tx" gets "a.tx").
            const bool source = parsed.isFlagSet("-ges");
            // The way up from the plug is noted here and replayed in reverse on the other side.
            // For "b.tx" the step "child 0" leads to b.t; if that is fed by a.t, child 0 of a.t is
            // "a.tx".
            std::vector<std::pair<bool, unsigned int>> steps; // element?, logical/child index
            MStringArray result;
            for (MPlug at = plug; !at.isNull();) {
                MPlugArray ends;
                // The climb ends at the first level that has a connection, so a closer one wins
                // over one further up.
                if (at.connectedTo(ends, source, !source) && ends.length() > 0) {
                    for (unsigned int e = 0; e < ends.length(); ++e) {
                        MPlug end = ends[e];
                        // The steps were recorded from the bottom up, so going down from the
                        // connected plug takes them backwards.
                        for (auto step = steps.rbegin(); step != steps.rend() && !end.isNull();
                             ++step)
                            end = step->first ? end.elementByLogicalIndex(step->second)
                                : step->second < end.numChildren() ? end.child(step->second)
                                                                   : MPlug();
                        // If the other side has no matching child the plug becomes null, and that
                        // end is left out of the answer.
                        if (!end.isNull())
                            result.append(MString(plugName(end)));
                    }
                    break;
                }
                if (at.isElement()) {
                    steps.emplace_back(true, at.logicalIndex());
                    at = at.array();
                } else if (at.isChild()) {
                    const MPlug parent = at.parent();
                    unsigned int index = 0;
                    // A plug does not say which child it is, so its place is found by comparing it
                    // with each child of the parent.
                    while (index < parent.numChildren() && parent.child(index) != at)
                        ++index;
                    steps.emplace_back(false, index);
                    at = parent;
                } else {
                    break;
                }
            }
            // There is one source at most, so it is given as a single string, empty when there is
            // none; destinations come as a list.
            if (source)
                setResult(result.length() ? result[0] : MString());
            else
                setResult(result);
        } else if (parsed.isFlagSet("-il") || parsed.isFlagSet("-gla")) {
            // The plug or its closest locked ancestor.
            MPlug locked;
            // Climbs until a plug is found in its node's own list of locked plugs, so the answer
            // names the plug that carries the lock, which may be a parent of the one asked about.
            for (MPlug at = plug; !at.isNull() && locked.isNull();) {
                if (PlugAccess::address(at).node
                    && std::find(Node::from(at.node())->lockedPlugs.begin(),
                           Node::from(at.node())->lockedPlugs.end(), PlugAccess::address(at))
                        != Node::from(at.node())->lockedPlugs.end())
                    locked = at;
                at = at.isElement() ? at.array() : at.isChild() ? at.parent() : MPlug();
            }
            // -isLocked does not use the climb; it answers with the plug's own isLocked().
            if (parsed.isFlagSet("-il"))
                setResult(plug.isLocked());
            else
                setResult(MString(locked.isNull() ? std::string() : plugName(locked)));
        } else if (parsed.isFlagSet("-ies")) {
            setResult(plug.connectedTo(connected, false, true));
        } else if (parsed.isFlagSet("-ied")) {
            setResult(!plug.source().isNull());
        } else if (parsed.isFlagSet("-is")) {
            setResult(plug.isSource());
        } else if (parsed.isFlagSet("-id")) {
            setResult(plug.isDestination());
        } else {
            return commandError(
                "connectionInfo", "Give one question (-sourceFromDestination, ...).");
        }
        return MStatus::kSuccess;
    }
};

} // namespace

bool setAttrOfFoundPlug(const MPlug& plug, const std::string& text, const std::string& type,
    const std::vector<script::Value>& values, const std::vector<script::Value>& args,
    const script::SourceLocation& where)
{
    // Skips parsing and name lookup, because the caller already has the plug. `values` is what
    // gets set, while `args` goes to runPreparedCommand as the command's arguments.
    return runPreparedCommand(
        "setAttr", args, std::make_unique<SetAttrCommand>(),
        [&](MPxCommand& command) {
            // The cast relies on the callback being given the SetAttrCommand made above. The -1
            // leaves locks alone, and an empty type becomes null, so the values are then taken as
            // plain numbers.
            return static_cast<SetAttrCommand&>(command).setPlugs(
                {plug}, text, values, -1, type.empty() ? nullptr : &type);
        },
        where);
}

void registerAttributeCommands()
{
    // The command classes are local to this file, so the registry reaches them through these
    // pointers. A new command needs an entry here, with the creator and the syntax of the same
    // class, since doIt relies on the object counts its own syntax demands.
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin("getAttr", GetAttrCommand::creator, GetAttrCommand::newSyntax);
    registry.registerBuiltin("setAttr", SetAttrCommand::creator, SetAttrCommand::newSyntax);
    registry.registerBuiltin("addAttr", AddAttrCommand::creator, AddAttrCommand::newSyntax);
    registry.registerBuiltin(
        "connectAttr", ConnectAttrCommand::creator, ConnectAttrCommand::newSyntax);
    registry.registerBuiltin(
        "disconnectAttr", DisconnectAttrCommand::creator, DisconnectAttrCommand::newSyntax);
    registry.registerBuiltin(
        "isConnected", IsConnectedCommand::creator, IsConnectedCommand::newSyntax);
    registry.registerBuiltin(
        "listConnections", ListConnectionsCommand::creator, ListConnectionsCommand::newSyntax);
    registry.registerBuiltin("removeMultiInstance", RemoveMultiInstanceCommand::creator,
        RemoveMultiInstanceCommand::newSyntax);
    registry.registerBuiltin("listAttr", ListAttrCommand::creator, ListAttrCommand::newSyntax);
    registry.registerBuiltin(
        "attributeQuery", AttributeQueryCommand::creator, AttributeQueryCommand::newSyntax);
    registry.registerBuiltin(
        "connectionInfo", ConnectionInfoCommand::creator, ConnectionInfoCommand::newSyntax);
}

} // namespace vnhost
