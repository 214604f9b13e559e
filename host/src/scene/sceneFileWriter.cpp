// Writing the scene as scene-file text, and saving it safely.
#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/commandHost.h"
#include "dag/dagAlgo.h"
#include "dg/attribute.h"
#include "dg/callbacks.h"
#include "dg/data.h"
#include "dg/node.h"
#include "dg/plugAddress.h"
#include "dg/plugPresentation.h"
#include "dg/scene.h"
#include "geometry/component.h"
#include "geometry/meshData.h"
#include "geometry/objectSetNode.h"
#include "scene/dataSerializers.h"
#include "scene/meshSceneForm.h"
#include "scene/pluginLoader.h"
#include "scene/sceneFile.h"
#include "scene/sceneFileMessages.h"
#include "scene/sceneFileUnknownNode.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnMatrixData.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MSceneMessage.h>
#include <maya/MTime.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace vnhost {

namespace {

/// Text for a comment line: control characters become '?', so a name cannot end the comment.
std::string commentSafe(const std::string& text)
{
    std::string safe = text;
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return safe;
}

std::string queryUnit(const char* flag)
{
    script::Value result;
    CommandRunner::instance().runCommand(
        "currentUnit", {script::Value("-q"), script::Value(flag)}, result, {});
    return result.asString();
}

bool isFloatType(ValueType type)
{
    return type == ValueType::Float || type == ValueType::Float2 || type == ValueType::Float3;
}

bool isIntegralType(ValueType type)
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

/// A number of a value of that type: floats with the fewest digits that read back to the same
/// float, integers as integers.
std::string numberText(double value, ValueType type)
{
    if (isIntegralType(type))
        return std::to_string(static_cast<long long>(std::llround(value)));
    if (isFloatType(type) && std::isfinite(value)) {
        char buffer[32];
        auto [end, error]
            = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value));
        if (error == std::errc())
            return keepNegativeZero(std::string(buffer, end));
    }
    return formatSceneNumber(value);
}

/// How a unit attribute's number goes between its internal unit and the UI unit the file holds.
struct UnitConversion {
    double (*toUI)(double);
    double (*fromUI)(double);
};

double identity(double value)
{
    return value;
}

const UnitConversion kNoConversion{identity, identity};
const UnitConversion kAngleConversion{
    [](double radians) { return MAngle(radians, MAngle::kRadians).as(MAngle::uiUnit()); },
    [](double ui) { return MAngle(ui, MAngle::uiUnit()).asRadians(); }};
const UnitConversion kDistanceConversion{
    [](double cm) { return MDistance(cm, MDistance::kCentimeters).as(MDistance::uiUnit()); },
    [](double ui) { return MDistance(ui, MDistance::uiUnit()).asCentimeters(); }};
const UnitConversion kSecondsConversion{
    [](double seconds) { return MTime(seconds, MTime::kSeconds).as(MTime::uiUnit()); },
    [](double ui) { return MTime(ui, MTime::uiUnit()).as(MTime::kSeconds); }};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

/// Whether a stored number is its attribute's default, bit for bit; a float attribute holds its
/// default rounded to a float (0.8 is not 0.8f).
bool isDefaultNumber(double value, const Attribute& attribute)
{
    const double fallback = attribute.numericDefault[0];
    if (isFloatType(attribute.valueType()))
        return sameBits(static_cast<float>(value), static_cast<float>(fallback));
    return sameBits(value, fallback);
}

/// The shortest UI-unit number that the reader converts back to exactly `internal`. Converting to
/// the UI unit and back does not always give the same double (a degree value through radians), so
/// the writer looks for the text that does: values set in the UI unit keep every bit, and a scene
/// saved, opened and saved again gives the same text. A value no UI number reaches (one set in
/// internal units from code) gets the nearest.
std::string convertedNumberText(double internal, const UnitConversion& unit)
{
    if (&unit == &kNoConversion)
        return formatSceneNumber(internal);
    const double ui = unit.toUI(internal);
    if (!std::isfinite(ui))
        return formatSceneNumber(ui);
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        auto [end, error] = std::to_chars(
            buffer, buffer + sizeof(buffer), ui, std::chars_format::general, precision);
        double read = 0.0;
        std::from_chars(buffer, end, read);
        if (error == std::errc() && sameBits(unit.fromUI(read), internal))
            return formatSceneNumber(read);
    }
    // A neighbour of `ui` may be the UI number that converts back.
    double below = ui, above = ui;
    for (int step = 0; step < 4; ++step) {
        below = std::nextafter(below, -HUGE_VAL);
        above = std::nextafter(above, HUGE_VAL);
        if (sameBits(unit.fromUI(below), internal))
            return formatSceneNumber(below);
        if (sameBits(unit.fromUI(above), internal))
            return formatSceneNumber(above);
    }
    return formatSceneNumber(ui);
}

/// How a unit attribute's stored number reaches the UI unit (time plugs hold the UI unit already).
const UnitConversion& plugConversion(const Attribute& attribute)
{
    if (attribute.kind() == Attribute::Kind::Unit) {
        switch (attribute.unitType()) {
        case MFnUnitAttribute::kAngle: return kAngleConversion;
        case MFnUnitAttribute::kDistance: return kDistanceConversion;
        default: break;
        }
    }
    return kNoConversion;
}

/// How a unit attribute's defaults and limits (time in seconds) reach the UI unit.
const UnitConversion& defaultConversion(const Attribute& attribute)
{
    if (attribute.kind() == Attribute::Kind::Unit
        && attribute.unitType() == MFnUnitAttribute::kTime)
        return kSecondsConversion;
    return plugConversion(attribute);
}

/// A scalar plug's number as setAttr takes it: in the UI unit, exact (see convertedNumberText),
/// floats and integers as numberText writes them.
std::string plugNumberText(const MPlug& plug)
{
    const Attribute& attribute = *plug.attributeObject();
    const UnitConversion& unit = plugConversion(attribute);
    if (&unit == &kNoConversion)
        return numberText(plug.asDouble(), attribute.valueType());
    return convertedNumberText(plug.asDouble(), unit);
}

/// A scalar plug's number as the attribute's defaults hold it (time in seconds, other units
/// internal), to tell whether it differs from the default.
double storedNumber(const MPlug& plug)
{
    const Attribute* attribute = plug.attributeObject();
    if (attribute->kind() == Attribute::Kind::Unit
        && attribute->unitType() == MFnUnitAttribute::kTime)
        return plug.asMTime().as(MTime::kSeconds);
    return plug.asDouble();
}

const char* tupleTypeName(ValueType type)
{
    switch (type) {
    case ValueType::Double2: return "double2";
    case ValueType::Double3: return "double3";
    case ValueType::Double4: return "double4";
    case ValueType::Float2: return "float2";
    case ValueType::Float3: return "float3";
    case ValueType::Int2: return "long2";
    case ValueType::Int3: return "long3";
    case ValueType::Short2: return "short2";
    case ValueType::Short3: return "short3";
    default: return nullptr;
    }
}

bool isScalarNumeric(const Attribute& attribute)
{
    return componentCount(attribute.valueType()) == 1 && !attribute.isPacked()
        && attribute.kind() != Attribute::Kind::Message;
}

bool isTuple(const Attribute& attribute)
{
    return attribute.isPacked() && tupleTypeName(attribute.valueType()) != nullptr;
}

/// The plug's name for setAttr after the node: short names, full path (".t", ".w[2]", ".a[0].b").
std::string plugPath(const MPlug& plug)
{
    return "." + plug.partialName(false, false, false, false, true, false).str();
}

std::string fullPlugName(const MPlug& plug)
{
    return Scene::instance().uniqueNameOf(*Node::from(plug.node())) + plugPath(plug);
}

/// Whether `plug` or a plug below it is the destination of a connection.
bool hasDestinationBelow(const MPlug& plug)
{
    if (plug.isDestination())
        return true;
    for (unsigned int i = 0; i < plug.numChildren(); ++i)
        if (hasDestinationBelow(plug.child(i)))
            return true;
    return false;
}

/// Writes the statements of one node's values.
class ValueWriter {
public:
    explicit ValueWriter(std::string& out) : m_out(out) { }

    void writeAttribute(const MPlug& plug, bool forceWrite)
    {
        const Attribute& attribute = *plug.attributeObject();
        if (!attribute.flags.storable || !attribute.flags.writable
            || attribute.kind() == Attribute::Kind::Message
            || attribute.kind() == Attribute::Kind::Generic)
            return;
        if (attribute.flags.array && !plug.isElement()) {
            writeArray(plug);
            return;
        }
        if (plug.isDestination())
            return;
        if (isScalarNumeric(attribute)) {
            const double value = storedNumber(plug);
            if (forceWrite || !isDefaultNumber(value, attribute))
                line(plugPath(plug), {plugNumberText(plug)});
            return;
        }
        if (isTuple(attribute)) {
            writeTuple(plug, forceWrite);
            return;
        }
        switch (attribute.valueType()) {
        case ValueType::Matrix:
        case ValueType::FloatMatrix: writeMatrix(plug, forceWrite); return;
        case ValueType::String: writeString(plug, forceWrite); return;
        case ValueType::Data: writeData(plug, forceWrite); return;
        default: break;
        }
        for (unsigned int i = 0; i < plug.numChildren(); ++i)
            writeAttribute(plug.child(i), forceWrite);
    }

    /// `setAttr FLAGS "PATH" [-type "TYPE"] VALUES;`
    void line(const std::string& path, const std::vector<std::string>& values,
        const std::string& flags = "", const std::string& type = "")
    {
        m_out += "\tsetAttr " + flags + quoteScriptString(path);
        if (!type.empty())
            m_out += " -type " + quoteScriptString(type);
        for (const std::string& value : values)
            m_out += " " + value;
        m_out += ";\n";
    }

private:
    void writeTuple(const MPlug& plug, bool forceWrite)
    {
        const Attribute& attribute = *plug.attributeObject();
        if (hasDestinationBelow(plug)) {
            // Connected components come from upstream; the others are written one by one.
            for (unsigned int i = 0; i < plug.numChildren(); ++i)
                writeAttribute(plug.child(i), forceWrite);
            return;
        }
        std::vector<std::string> values;
        bool differs = forceWrite;
        for (unsigned int i = 0; i < plug.numChildren(); ++i) {
            const MPlug child = plug.child(i);
            const Attribute& childAttribute = *child.attributeObject();
            const double value = storedNumber(child);
            differs = differs || !isDefaultNumber(value, childAttribute);
            values.push_back(plugNumberText(child));
        }
        if (differs)
            line(plugPath(plug), values, "", tupleTypeName(attribute.valueType()));
    }

    void writeMatrix(const MPlug& plug, bool forceWrite)
    {
        const Attribute& attribute = *plug.attributeObject();
        MStatus status;
        const MObject data = plug.asMObject(&status);
        if (!status || data.isNull())
            return;
        const MMatrix matrix = MFnMatrixData(data).matrix();
        bool differs = forceWrite;
        std::vector<std::string> values;
        for (unsigned int i = 0; i < 16; ++i) {
            differs = differs || matrix[i / 4][i % 4] != attribute.matrixDefault[i];
            values.push_back(formatSceneNumber(matrix[i / 4][i % 4]));
        }
        if (differs)
            line(plugPath(plug), values, "", "matrix");
    }

    void writeString(const MPlug& plug, bool forceWrite)
    {
        const Attribute& attribute = *plug.attributeObject();
        const std::string value = plug.asString().str();
        std::string fallback;
        if (const auto* data = dynamic_cast<const StringData*>(Data::from(attribute.dataDefault)))
            fallback = data->string.str();
        if (forceWrite || value != fallback)
            line(plugPath(plug), {quoteScriptString(value)}, "", "string");
    }

    void writeData(const MPlug& plug, bool forceWrite)
    {
        const Attribute& attribute = *plug.attributeObject();
        MStatus status;
        const MObject value = plug.asMObject(&status);
        const Data* data = Data::from(value);
        if (!status || !data)
            return;
        const DataSerializer* serializer = findDataSerializer(data->dataType());
        if (!serializer) {
            output::warning("The value of '" + fullPlugName(plug)
                + "' is of a data kind that scene files cannot hold; it is not saved.");
            return;
        }
        DataWriter writer;
        if (!serializer->write(value, writer)) {
            output::warning("The value of '" + fullPlugName(plug) + "' could not be written.");
            return;
        }
        if (!forceWrite && !attribute.dataDefault.isNull()) {
            const Data* fallback = Data::from(attribute.dataDefault);
            DataWriter defaultWriter;
            if (fallback && fallback->dataType() == data->dataType()
                && serializer->write(attribute.dataDefault, defaultWriter)
                && defaultWriter.tokens() == writer.tokens())
                return;
        }
        line(plugPath(plug), writer.tokens(), "", serializer->typeName);
    }

    void writeArray(const MPlug& arrayPlug)
    {
        MPlug array = arrayPlug;
        MIntArray indices;
        array.getExistingArrayAttributeIndices(indices);
        if (indices.length() == 0)
            return;
        const Attribute& element = *array.attributeObject();
        const bool rangeable
            = element.children().empty() ? isScalarNumeric(element) : isTuple(element);
        if (!rangeable) {
            // Every existing element is written, so that the elements exist again on reading: a
            // compound element by its children that differ from their defaults (as the real
            // host writes object groups: only the component list), or whole when none does.
            for (unsigned int i = 0; i < indices.length(); ++i) {
                const MPlug plug
                    = array.elementByLogicalIndex(static_cast<unsigned int>(indices[i]));
                const size_t before = m_out.size();
                if (plug.numChildren() > 0 && !plug.isDestination())
                    for (unsigned int c = 0; c < plug.numChildren(); ++c)
                        writeAttribute(plug.child(c), false);
                if (m_out.size() == before)
                    writeAttribute(plug, true);
            }
            return;
        }
        // Runs of consecutive unconnected elements go into one statement with an index range.
        unsigned int i = 0;
        while (i < indices.length()) {
            const unsigned int first = static_cast<unsigned int>(indices[i]);
            const MPlug firstPlug = array.elementByLogicalIndex(first);
            if (hasDestinationBelow(firstPlug)) {
                writeAttribute(firstPlug, true);
                ++i;
                continue;
            }
            unsigned int last = first;
            std::vector<std::string> values;
            while (i < indices.length()) {
                const unsigned int index = static_cast<unsigned int>(indices[i]);
                const MPlug plug = array.elementByLogicalIndex(index);
                if ((index != first && index != last + 1) || hasDestinationBelow(plug))
                    break;
                if (plug.numChildren() == 0) {
                    values.push_back(plugNumberText(plug));
                } else {
                    for (unsigned int c = 0; c < plug.numChildren(); ++c) {
                        const MPlug child = plug.child(c);
                        values.push_back(plugNumberText(child));
                    }
                }
                last = index;
                ++i;
            }
            const std::string base = plugPath(array);
            const std::string path = base + "[" + std::to_string(first)
                + (last != first ? ":" + std::to_string(last) : std::string()) + "]";
            line(path, values, "-s " + std::to_string(indices.length()) + " ",
                isTuple(element) ? tupleTypeName(element.valueType()) : "");
        }
    }

    std::string& m_out;
};

// --- dynamic attributes ---------------------------------------------------------------------

const char* numericTypeName(MFnNumericData::Type type)
{
    switch (type) {
    case MFnNumericData::kBoolean: return "bool";
    case MFnNumericData::kByte: return "byte";
    case MFnNumericData::kChar: return "char";
    case MFnNumericData::kShort: return "short";
    case MFnNumericData::kInt: return "long";
    case MFnNumericData::kFloat: return "float";
    case MFnNumericData::kDouble: return "double";
    case MFnNumericData::k2Double: return "double2";
    case MFnNumericData::k3Double: return "double3";
    case MFnNumericData::k2Float: return "float2";
    case MFnNumericData::k3Float: return "float3";
    case MFnNumericData::k2Int: return "long2";
    case MFnNumericData::k3Int: return "long3";
    case MFnNumericData::k2Short: return "short2";
    case MFnNumericData::k3Short: return "short3";
    default: return nullptr;
    }
}

const char* dataTypeName(MFnData::Type type)
{
    switch (type) {
    case MFnData::kString: return "string";
    case MFnData::kMatrix: return "matrix";
    case MFnData::kDoubleArray: return "doubleArray";
    case MFnData::kIntArray: return "Int32Array";
    case MFnData::kStringArray: return "stringArray";
    case MFnData::kPointArray: return "pointArray";
    case MFnData::kVectorArray: return "vectorArray";
    case MFnData::kMesh: return "mesh";
    default: return nullptr;
    }
}

/// The -at/-dt part of an addAttr for one attribute, or "" when addAttr cannot make it.
std::string typeFlags(const Attribute& attribute)
{
    switch (attribute.kind()) {
    case Attribute::Kind::Numeric:
        if (const char* name = numericTypeName(attribute.numericType()))
            return std::string("-at \"") + name + "\"";
        return "";
    case Attribute::Kind::Unit:
        switch (attribute.unitType()) {
        case MFnUnitAttribute::kDistance: return "-at \"doubleLinear\"";
        case MFnUnitAttribute::kAngle: return "-at \"doubleAngle\"";
        case MFnUnitAttribute::kTime: return "-at \"time\"";
        default: return "";
        }
    case Attribute::Kind::Enum: {
        std::string fields;
        for (const auto& [field, value] : attribute.fields())
            fields += (fields.empty() ? "" : ":") + field + "=" + std::to_string(value);
        return "-at \"enum\" -en " + quoteScriptString(fields);
    }
    case Attribute::Kind::Typed:
        if (const char* name = dataTypeName(attribute.dataType()))
            return std::string("-dt \"") + name + "\"";
        return "";
    case Attribute::Kind::Matrix:
        return attribute.isFloatMatrix() ? "-at \"fltMatrix\"" : "-at \"matrix\"";
    case Attribute::Kind::Message: return "-at \"message\"";
    case Attribute::Kind::Compound:
        return "-at \"compound\" -nc " + std::to_string(attribute.children().size());
    case Attribute::Kind::Generic: return "";
    }
    return "";
}

bool writeAddAttr(const Attribute& attribute, const std::string& parent, std::string& out)
{
    const std::string type = typeFlags(attribute);
    if (type.empty())
        return false;
    std::string text = "\taddAttr -ln " + quoteScriptString(attribute.longName()) + " -sn "
        + quoteScriptString(attribute.shortName()) + " " + type;
    if (attribute.flags.array)
        text += " -m";
    if (attribute.flags.keyable)
        text += " -k true";
    const bool scalar = attribute.kind() == Attribute::Kind::Numeric
        || attribute.kind() == Attribute::Kind::Unit || attribute.kind() == Attribute::Kind::Enum;
    if (scalar && attribute.children().empty()) {
        auto ui = [&](double value) {
            return convertedNumberText(value, defaultConversion(attribute));
        };
        if (!sameBits(attribute.numericDefault[0], 0.0))
            text += " -dv " + ui(attribute.numericDefault[0]);
        if (attribute.hasMin)
            text += " -min " + ui(attribute.minValue[0]);
        if (attribute.hasMax)
            text += " -max " + ui(attribute.maxValue[0]);
    }
    if (!parent.empty())
        text += " -p " + quoteScriptString(parent);
    out += text + ";\n";
    for (const auto& child : attribute.children())
        if (!writeAddAttr(*child, attribute.longName(), out))
            return false;
    return true;
}

// --- nodes ---------------------------------------------------------------------------------

void writeNodeValues(Node& node, std::string& out)
{
    MObject object = node.object();
    ValueWriter values(out);
    const bool mesh = object.hasFn(MFn::kMesh);
    const bool set = geometry::ObjectSetNode::from(object) != nullptr;
    for (size_t i = 0; i < node.attributeCount(); ++i) {
        Attribute* attribute = node.attribute(i);
        if (attribute->parent())
            continue;
        // A set's members are written as the real host writes them: connections (setMembers).
        if (set && attribute->object() == geometry::ObjectSetNode::memberStrings)
            continue;
        MPlug plug(object, attribute->object());
        if (mesh && attribute->longName() == "cachedInMesh") {
            // A mesh's own geometry goes in the real host's form (vertices, edges, faces, UVs).
            const MObject held = plug.asMObject();
            const auto* data = dynamic_cast<const geometry::MeshData*>(Data::from(held));
            if (!data)
                continue;
            const auto& forms = keptSceneText().meshForms;
            const auto kept = forms.find(&node);
            if (kept != forms.end() && data->sharesPointsWith(*kept->second.mesh)
                && data->sharesFacesWith(*kept->second.mesh)
                && &data->uvSets() == &kept->second.mesh->uvSets()
                && &data->edges() == &kept->second.mesh->edges())
                out += kept->second.text;
            else
                out += meshFormText(*data);
            continue;
        }
        values.writeAttribute(plug, false);
    }
    // Locks, keyable and channel-box states, one statement per plug as the real host writes
    // them ("setAttr -l on -k off \".tx\"").
    std::vector<std::pair<std::string, std::string>> states; // short path, its flags
    auto flagsOf = [&](const MPlug& plug) -> std::string& {
        const std::string path = plugPath(plug);
        for (auto& [each, flags] : states)
            if (each == path)
                return flags;
        return states.emplace_back(path, "").second;
    };
    for (const PlugAddress& address : node.lockedPlugs) {
        const MPlug plug = PlugAccess::plug(address);
        if (!plug.isNull())
            flagsOf(plug) += "-l on ";
    }
    const std::string nodeName = Scene::instance().uniqueNameOf(node);
    for (const PlugPresentation& own : plugPresentations(node)) {
        MPlug plug;
        if (!Scene::instance().resolvePlug(nodeName + "." + own.path, plug, nullptr))
            continue;
        std::string& flags = flagsOf(plug);
        if (own.keyable >= 0)
            flags += std::string("-k ") + (own.keyable ? "on " : "off ");
        if (own.channelBox >= 0)
            flags += std::string("-cb ") + (own.channelBox ? "on " : "off ");
    }
    for (const auto& [path, flags] : states)
        values.line(path, {}, flags);
}

/// What a scene file said of the node that the host kept without using it.
void writeKeptStatements(const Node& node, std::string& out)
{
    for (const std::string& statement : node.keptStatements)
        out += "\t" + statement + ";\n";
}

/// Default nodes' values as a new scene made them, with the node's name then.
std::map<const Node*, std::pair<std::string, std::string>>& newSceneValues()
{
    static std::map<const Node*, std::pair<std::string, std::string>> values;
    return values;
}

/// A default node's values in fixed units (centimetres, radians), so that comparing them with
/// what a new scene made does not depend on the UI units set since.
std::string valuesInFixedUnits(Node& node)
{
    const MDistance::Unit linear = MDistance::uiUnit();
    const MAngle::Unit angle = MAngle::uiUnit();
    MDistance::setUIUnit(MDistance::kCentimeters);
    MAngle::setUIUnit(MAngle::kRadians);
    std::string values;
    writeNodeValues(node, values);
    MDistance::setUIUnit(linear);
    MAngle::setUIUnit(angle);
    return values;
}

void writeNode(Node& node, const std::string& memberLines, std::string& out)
{
    MObject object = node.object();
    const MObject parent = dag::parentOf(object);
    const std::string parentFlag = !parent.isNull() && !dag::isWorld(parent)
        ? " -p " + quoteScriptString(Scene::instance().uniqueNameOf(*Node::from(parent)))
        : std::string();
    const std::string uuid = node.uuid.empty()
        ? std::string()
        : "\trename -uid " + quoteScriptString(node.uuid) + ";\n";
    if (const UnknownNodeRecord* record = unknownNodeRecord(object)) {
        if (record->selectedDefault) {
            out += "select -ne " + quoteScriptString(":" + node.name()) + ";\n";
            for (const std::string& statement : record->attributeStatements)
                out += "\t" + statement + ";\n";
            return;
        }
        out += "createNode " + quoteScriptString(record->originalType) + " -n "
            + quoteScriptString(node.name()) + parentFlag + ";\n" + uuid;
        for (const std::string& statement : record->attributeStatements)
            out += "\t" + statement + ";\n";
        return;
    }
    if (node.isDefaultNode) {
        std::string kept;
        writeKeptStatements(node, kept);
        const auto remembered = newSceneValues().find(&node);
        if (kept.empty() && uuid.empty() && remembered != newSceneValues().end()
            && remembered->second.first == node.name()
            && remembered->second.second == valuesInFixedUnits(node))
            return;
        std::string values;
        writeNodeValues(node, values);
        values += kept;
        if (values.empty() && uuid.empty())
            return;
        // A shared DAG node with a UUID (the startup cameras) is written as the real host does:
        // created shared, which finds the scene's own, then given its UUID.
        if (!uuid.empty() && dag::isDagNode(object))
            out += "createNode " + quoteScriptString(node.type().name) + " -s -n "
                + quoteScriptString(node.name()) + parentFlag + ";\n" + uuid + values;
        else
            out += "select -ne " + quoteScriptString(":" + node.name()) + ";\n" + uuid + values;
        return;
    }
    out += "createNode " + quoteScriptString(node.type().name) + " -n "
        + quoteScriptString(node.name()) + parentFlag + ";\n" + uuid;
    for (const auto& attribute : node.dynamicAttributes())
        if (!writeAddAttr(*attribute, "", out))
            output::warning("The dynamic attribute '" + node.name() + "." + attribute->longName()
                + "' is of a kind scene files cannot hold; it is not saved.");
    writeNodeValues(node, out);
    out += memberLines;
    writeKeptStatements(node, out);
    if (node.locked)
        out += "lockNode -l 1 ;\n";
}

/// The membership of every set in the real host's form: a DAG member's instance group into the
/// set's dagSetMembers, a component member's object group (whose component list the shape's
/// section sets) likewise, a node's message or a plug into dnSetMembers, each with -na in the
/// set's member order.
struct SetMembership {
    std::map<const Node*, std::string> shapeLines; ///< component lists, written with the shape
    std::string connections;
};

/// The name a set member line gives a node: default nodes as the real host names them (":x").
std::string memberNodeText(const Node& node)
{
    return (node.isDefaultNode ? ":" : "") + Scene::instance().uniqueNameOf(node);
}

/// The component lists the shape's object groups hold already (from the file it came from), by
/// logical index.
std::map<unsigned int, std::vector<std::string>> storedObjectGroups(const Node& shape)
{
    std::map<unsigned int, std::vector<std::string>> groups;
    MPlug array;
    if (!Scene::instance().resolvePlug(
            Scene::instance().uniqueNameOf(shape) + ".iog[0].og", array, nullptr))
        return groups;
    MIntArray indices;
    array.getExistingArrayAttributeIndices(indices);
    for (unsigned int i = 0; i < indices.length(); ++i) {
        const unsigned int index = static_cast<unsigned int>(indices[i]);
        const MObject held = array.elementByLogicalIndex(index).child(0).asMObject();
        std::vector<std::string>& strings = groups[index];
        if (const auto* list = dynamic_cast<const ComponentListData*>(Data::from(held)))
            for (unsigned int k = 0; k < list->array.length(); ++k)
                strings.push_back(list->array[k].str());
    }
    return groups;
}

SetMembership setMembership(
    const std::vector<Node*>& nodes, const std::unordered_set<const Node*>* only)
{
    SetMembership out;
    struct Groups {
        std::map<unsigned int, std::vector<std::string>> stored;
        std::set<unsigned int> used;
        unsigned int next = 0;
    };
    std::map<const Node*, Groups> groupsOf;
    auto connect = [&](const std::string& source, const std::string& destination) {
        out.connections += "connectAttr " + quoteScriptString(source) + " "
            + quoteScriptString(destination) + " -na;\n";
    };
    for (Node* node : nodes) {
        const geometry::ObjectSetNode* set = geometry::ObjectSetNode::from(node->object());
        if (!set)
            continue;
        const std::string setText = memberNodeText(*node);
        for (const geometry::ObjectSetNode::Entry& entry : set->liveEntries()) {
            const SelectionItem& item = entry.item;
            if (item.kind == SelectionItem::Kind::Plug) {
                if (only && !only->count(Node::from(item.plug.node())))
                    continue;
                connect(fullPlugName(item.plug), setText + ".dnsm");
                continue;
            }
            const Node* member
                = Node::from(item.kind == SelectionItem::Kind::Dag ? item.path.node() : item.node);
            if (!member || (only && !only->count(member)))
                continue;
            if (item.kind == SelectionItem::Kind::Node && !dag::isDagNode(item.node)) {
                connect(memberNodeText(*member) + ".msg", setText + ".dnsm");
                continue;
            }
            const geometry::Component* component = geometry::Component::from(item.component);
            if (!component) {
                connect(memberNodeText(*member) + ".iog", setText + ".dsm");
                continue;
            }
            const std::vector<std::string> strings = component->suffixStrings();
            if (strings.empty())
                continue;
            // The object group that holds this list already, else the next free one.
            auto [found, made] = groupsOf.try_emplace(member);
            Groups& groups = found->second;
            if (made) {
                groups.stored = storedObjectGroups(*member);
                groups.next = groups.stored.empty() ? 0 : groups.stored.rbegin()->first + 1;
            }
            unsigned int index = groups.next;
            bool stored = false;
            for (const auto& [existing, list] : groups.stored)
                if (list == strings && !groups.used.count(existing)) {
                    index = existing;
                    stored = true;
                    break;
                }
            if (!stored) {
                ++groups.next;
                std::string line = "\tsetAttr \".iog[0].og[" + std::to_string(index)
                    + "].gcl\" -type \"componentList\" " + std::to_string(strings.size());
                for (const std::string& text : strings)
                    line += " " + quoteScriptString(text);
                out.shapeLines[member] += line + ";\n";
            }
            groups.used.insert(index);
            connect(memberNodeText(*member) + ".iog.og[" + std::to_string(index) + "]",
                setText + ".dsm");
        }
    }
    return out;
}

/// Whether a connection is a set's own member connection (written by setMembership instead).
bool isSetMemberConnection(const MPlug& destination)
{
    if (!geometry::ObjectSetNode::from(destination.node()))
        return false;
    const MObject attribute = destination.attribute();
    return attribute == geometry::ObjectSetNode::dagSetMembers
        || attribute == geometry::ObjectSetNode::dnSetMembers;
}

/// Every node to write, DAG nodes depth first from the world (parents before children), then the
/// other nodes in creation order.
std::vector<Node*> nodesInFileOrder()
{
    std::vector<Node*> ordered;
    const MObject world = dag::worldNode();
    if (!world.isNull())
        for (const MObject& node : dag::descendantsOf(world))
            ordered.push_back(Node::from(node));
    for (const MObject& object : Scene::instance().nodes()) {
        Node* node = Node::from(object);
        if (!dag::isDagNode(object))
            ordered.push_back(node);
    }
    return ordered;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void rememberNewSceneValues(Node& node)
{
    newSceneValues()[&node] = {node.name(), valuesInFixedUnits(node)};
}

namespace {

std::string fileText(const std::string& name, const std::unordered_set<const Node*>* only)
{
    std::vector<Node*> nodes = nodesInFileOrder();
    if (only)
        nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                        [&](const Node* node) { return !only->count(node); }),
            nodes.end());
    // A part of the scene leaves out the lines of its file that may name other nodes.
    KeptSceneText partKept;
    if (only) {
        partKept.plugins = keptSceneText().plugins;
        partKept.declarations = keptSceneText().declarations;
        partKept.fileInfo = keptSceneText().fileInfo;
    }
    const KeptSceneText& kept = only ? partKept : keptSceneText();
    auto writeLines = [](const std::vector<std::string>& lines, std::string& out) {
        for (const std::string& line : lines)
            out += line + ";\n";
    };
    std::string out = "//Maya ASCII 2020 scene\n";
    out += "//Name: " + commentSafe(baseName(name)) + "\n";
    writeLines(kept.head, out);
    out += "requires maya \"2020\";\n";

    // Plug-ins whose node types are in the scene, and those unknown nodes still wait for.
    std::vector<std::pair<std::string, std::string>> plugins;
    auto require = [&](const std::string& plugin, const std::string& version) {
        for (const auto& known : plugins)
            if (known.first == plugin)
                return;
        plugins.emplace_back(plugin, version);
    };
    for (Node* node : nodes) {
        if (const UnknownNodeRecord* record = unknownNodeRecord(node->object())) {
            for (const auto& [plugin, version] : record->missingPlugins)
                require(plugin, version);
        } else if (!node->type().pluginName.empty()) {
            const auto plugin = PluginLoader::instance().find(node->type().pluginName);
            require(node->type().pluginName, plugin ? plugin->version : "Unknown");
        }
    }
    // The requires the file had for plug-ins that could not be loaded stay as they were.
    writeLines(kept.plugins, out);
    for (const auto& [plugin, version] : plugins) {
        const std::string line
            = "requires " + quoteScriptString(plugin) + " " + quoteScriptString(version);
        bool keptAlready = false;
        for (const std::string& keptLine : kept.plugins)
            keptAlready
                = keptAlready || keptLine.find(quoteScriptString(plugin)) != std::string::npos;
        if (!keptAlready)
            out += line + ";\n";
    }
    writeLines(kept.declarations, out);
    out += "currentUnit -l " + queryUnit("-l") + " -a " + queryUnit("-a") + " -t " + queryUnit("-t")
        + ";\n";
    out += "fileInfo \"application\" \"vnhost\";\n";
    writeLines(kept.fileInfo, out);

    const SetMembership membership = setMembership(nodes, only);
    for (Node* node : nodes) {
        const auto lines = membership.shapeLines.find(node);
        writeNode(*node, lines == membership.shapeLines.end() ? std::string() : lines->second, out);
    }

    // Connections after every node exists; each once, from its source's side.
    for (Node* node : nodes) {
        for (const Connection& connection : node->outgoing()) {
            const MPlug source = PlugAccess::plug(connection.source);
            const MPlug destination = PlugAccess::plug(connection.destination);
            if (isSetMemberConnection(destination)
                || (only && !only->count(connection.destination.node)))
                continue;
            out += "connectAttr " + quoteScriptString(fullPlugName(source)) + " "
                + quoteScriptString(fullPlugName(destination)) + ";\n";
        }
    }
    out += membership.connections;
    for (Node* node : nodes)
        if (const UnknownNodeRecord* record = unknownNodeRecord(node->object()))
            for (const std::string& statement : record->connectionStatements)
                out += statement + ";\n";
    writeLines(kept.tail, out);
    out += "// End of " + commentSafe(baseName(name)) + "\n";
    return out;
}

} // namespace

std::string sceneFileText(const std::string& name)
{
    return fileText(name, nullptr);
}

std::string sceneFileText(const std::string& name, const std::vector<Node*>& only)
{
    const std::unordered_set<const Node*> set(only.begin(), only.end());
    return fileText(name, &set);
}

// --- saving -------------------------------------------------------------------------------------

/// Writes all of `text` to a new file beside `path` and renames it over `path` once flushed to
/// disk. On failure the temporary file is removed and `error` says what went wrong.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error)
{
    std::string temporary = path + ".vnhost-XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    temporary = pattern.data();
    auto failWith = [&](int code) {
        error = std::strerror(code);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    // mkstemp makes the file readable by its owner only; a scene file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        return failWith(errno);
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

MStatus saveSceneFile(const std::string& path)
{
    std::string error;
    if (!isSceneFilePath(path, &error)) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    if (!sendSceneCheck(MSceneMessage::kBeforeSaveCheck, path)) {
        output::error("File operation cancelled by user supplied callback.");
        return MStatus::kFailure;
    }
    sendSceneMessage(MSceneMessage::kBeforeSave);
    if (const std::string missing = missingFolderMessage(path); !missing.empty()) {
        output::error("Cannot save the scene. " + missing);
        return MStatus::kFailure;
    }
    const std::string text = sceneFileText(path);
    if (!writeFileAtomically(path, text, error)) {
        output::error("Cannot save the scene to '" + path + "': " + error + ".");
        return MStatus::kFailure;
    }
    setSceneModified(false);
    sendSceneMessage(MSceneMessage::kAfterSave);
    messages::event("SceneSaved");
    return MStatus::kSuccess;
}

} // namespace vnhost
