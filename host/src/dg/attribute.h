// The host's attribute: names, kind, defaults, limits, flags and place in its hierarchy.
#pragma once

#include "base/object.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MObject.h>
#include <maya/MTypeId.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vnhost {

class NodeType;
class Node;

/// How a value of an attribute is stored (see value.h). Compound attributes store nothing of
/// their own unless they are packed numeric compounds, whose children are its components.
enum class ValueType : unsigned char {
    None,
    Bool,
    Char,
    Short,
    Int,
    Int64,
    Float,
    Double,
    Short2,
    Short3,
    Int2,
    Int3,
    Float2,
    Float3,
    Double2,
    Double3,
    Double4,
    Addr,
    Matrix,
    FloatMatrix,
    String,
    Data,
    Message
};

/// Components of a value type (1 for scalars, 2..4 for tuples, 0 otherwise).
unsigned int componentCount(ValueType type);
/// The scalar type of one component of a tuple type (Double for Double3, ...).
ValueType componentType(ValueType type);
/// The value type of one number of that numeric type, or of the tuple.
ValueType valueTypeOf(MFnNumericData::Type type);

/// One attribute, shared by every node of the types it belongs to (and for a dynamic attribute,
/// by its one node). An MObject of an attribute refers to this.
///
/// Built by the attribute function sets; fixed once the attribute has been added to a node type
/// (hierarchy and array flag; the other flags may still change). The place fields (index,
/// owningArray, slot, component) are set when it is added.
class Attribute final : public Object {
public:
    enum class Kind : unsigned char {
        Numeric,
        Enum,
        Typed,
        Matrix,
        Compound,
        Message,
        Unit,
        Generic
    };

    struct Flags {
        bool readable = true;
        bool writable = true;
        bool connectable = true;
        bool storable = true;
        bool cached = true;
        bool keyable = false;
        bool hidden = false;
        bool array = false;
        bool indexMatters = true;
        bool usesArrayDataBuilder = false;
        bool internal = false;
        /// Sets on a plug-in transform go through its validateAndSetValue
        /// (MPxTransform::mustCallValidateAndSet).
        bool validatesSets = false;
        bool usedAsColor = false;
        bool channelBox = false;
        bool affectsAppearance = false;
        bool affectsWorldSpace = false;
        bool worldSpace = false;
        bool dynamic = false;
        MFnAttribute::DisconnectBehavior disconnectBehavior = MFnAttribute::kNothing;
    };

    Attribute(Kind kind, std::string longName, std::string shortName);
    ~Attribute() override;

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    Kind kind() const { return m_kind; }
    const std::string& longName() const { return m_longName; }
    const std::string& shortName() const { return m_shortName; }

    // --- what the value is ----------------------------------------------------------------
    /// Storage type: numeric/enum/unit scalars, packed numeric compounds (Double3 ...), matrix,
    /// string and matrix typed attributes (String, Matrix), other typed data (Data), Message,
    /// None for other compounds.
    ValueType valueType() const { return m_valueType; }
    void setValueType(ValueType type) { m_valueType = type; }
    /// Numeric attributes: the number type (k3Double for a packed triple); kInvalid otherwise.
    MFnNumericData::Type numericType() const { return m_numericType; }
    void setNumericType(MFnNumericData::Type type) { m_numericType = type; }
    /// Typed attributes: the data type; plug-in data also has an id.
    MFnData::Type dataType() const { return m_dataType; }
    void setDataType(MFnData::Type type) { m_dataType = type; }
    const MTypeId& pluginDataId() const { return m_pluginDataId; }
    void setPluginDataId(const MTypeId& id) { m_pluginDataId = id; }
    /// Generic attributes: the data and numeric types accepted.
    std::vector<MFnData::Type>& acceptedDataTypes() { return m_acceptedData; }
    const std::vector<MFnData::Type>& acceptedDataTypes() const { return m_acceptedData; }
    std::vector<MFnNumericData::Type>& acceptedNumericTypes() { return m_acceptedNumeric; }
    const std::vector<MFnNumericData::Type>& acceptedNumericTypes() const
    {
        return m_acceptedNumeric;
    }
    /// Generic attributes: the plug-in data types accepted, by id.
    std::vector<unsigned int>& acceptedPluginIds() { return m_acceptedIds; }
    const std::vector<unsigned int>& acceptedPluginIds() const { return m_acceptedIds; }
    /// Unit attributes: angle, distance or time; kInvalid otherwise.
    MFnUnitAttribute::Type unitType() const { return m_unit; }
    void setUnitType(MFnUnitAttribute::Type unit) { m_unit = unit; }
    bool isFloatMatrix() const { return m_valueType == ValueType::FloatMatrix; }

    // --- defaults and limits (stored values: internal units) ------------------------------
    /// Numeric default per component (a scalar uses [0]).
    double numericDefault[4] = {0, 0, 0, 0};
    /// Matrix default, row major; identity unless set.
    double matrixDefault[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    /// Typed default: a data object (string, arrays, plug-in data), or null for empty.
    MObject dataDefault;
    bool hasMin = false, hasMax = false, hasSoftMin = false, hasSoftMax = false;
    double minValue[3] = {0, 0, 0};
    double maxValue[3] = {0, 0, 0};
    double softMin = 0, softMax = 0;
    std::string niceName;

    /// Enum fields in the order added.
    std::vector<std::pair<std::string, short>>& fields() { return m_fields; }
    const std::vector<std::pair<std::string, short>>& fields() const { return m_fields; }
    /// The first field of that value (name) or null (false). Looked up through an index of the
    /// fields, extended as fields are appended, so adding n fields that each check for a repeat
    /// stays linear.
    const std::string* fieldName(short value) const;
    bool fieldValue(const std::string& name, short* value) const;

    Flags flags;

    // --- hierarchy -------------------------------------------------------------------------
    Attribute* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<Attribute>>& children() const { return m_children; }
    /// Adds a child (refused when it has a parent or this attribute is already in use).
    bool addChild(const std::shared_ptr<Attribute>& child, std::string* error);
    bool removeChild(const Attribute* child);
    /// The root of this attribute's hierarchy.
    const Attribute* root() const;
    /// Whether `other` is this attribute or below it.
    bool contains(const Attribute* other) const;
    /// Children and their children, depth first (not this attribute).
    void collectDescendants(std::vector<Attribute*>& out) const;

    // --- place (set when added to a node type or a node) -----------------------------------
    /// Index in the node type's attribute list (for dynamic attributes: in the node's list);
    /// -1 until added.
    int index() const { return m_index; }
    /// The nearest strict ancestor that is an array, or null.
    Attribute* owningArray() const { return m_owningArray; }
    /// Where the value lives: without an owning array, the node's slot `index()`; with one, the
    /// slot `slot()` of each element of that array. Children of a packed numeric compound live
    /// in the parent's value instead (component() >= 0).
    int slot() const { return m_slot; }
    /// Component in the parent's packed value, or -1.
    int component() const { return m_component; }
    /// Arrays: how many slots an element has (attributes whose owning array is this one).
    int elementSlotCount() const { return static_cast<int>(m_elementSlotAttributes.size()); }
    /// Arrays: the attribute of each element slot.
    const std::vector<Attribute*>& elementSlotAttributes() const { return m_elementSlotAttributes; }
    /// Arrays from the root down to this attribute, itself included when it is one.
    int arrayDepth() const { return m_arrayDepth; }
    /// Whether this is a numeric compound whose children are packed into its own value.
    bool isPacked() const { return m_packed; }
    void setPacked(bool packed) { m_packed = packed; }
    /// Whether some attribute of the node type affects this one (it is computed).
    bool isAffected() const { return m_affected; }
    void setAffected(bool affected) { m_affected = affected; }
    /// Whether the attribute has been placed in a type or node (its structure is then fixed).
    bool isPlaced() const { return m_index >= 0; }

    /// Places this attribute and its descendants: `index` for this one, consecutive indices
    /// for descendants through `nextIndex` (pre-order), owning arrays and element slots.
    /// `ordered` receives the attributes in index order.
    void place(int index, int* nextIndex, std::vector<Attribute*>& ordered);
    /// Takes this attribute and its descendants out of their place (a dynamic attribute removed
    /// from its node), so it can be added again.
    void unplace();

    /// Whether `name` is a valid attribute name ([A-Za-z_][A-Za-z0-9_]*).
    static bool isValidName(const std::string& name);

    /// The attribute an MObject refers to, or null.
    static Attribute* from(const MObject& object)
    {
        Object* held = object.get();
        return held && held->isAttribute() ? static_cast<Attribute*>(held) : nullptr;
    }
    static std::shared_ptr<Attribute> sharedFrom(const MObject& object);
    MObject object();

private:
    void placeBelow(Attribute* owningArray, Attribute* packedParent, int position, int arrayDepth,
        int* nextIndex, std::vector<Attribute*>& ordered);

    Kind m_kind;
    std::string m_longName;
    std::string m_shortName;
    ValueType m_valueType = ValueType::None;
    MFnNumericData::Type m_numericType = MFnNumericData::kInvalid;
    MFnData::Type m_dataType = MFnData::kInvalid;
    MTypeId m_pluginDataId;
    std::vector<MFnData::Type> m_acceptedData;
    std::vector<MFnNumericData::Type> m_acceptedNumeric;
    std::vector<unsigned int> m_acceptedIds;
    MFnUnitAttribute::Type m_unit = MFnUnitAttribute::kInvalid;
    std::vector<std::pair<std::string, short>> m_fields;
    void indexFields() const;
    mutable std::unordered_map<std::string, size_t> m_fieldByName;
    mutable std::unordered_map<short, size_t> m_fieldByValue;
    mutable size_t m_fieldsIndexed = 0;

    Attribute* m_parent = nullptr;
    std::vector<std::shared_ptr<Attribute>> m_children;

    int m_index = -1;
    Attribute* m_owningArray = nullptr;
    int m_slot = -1;
    int m_component = -1;
    std::vector<Attribute*> m_elementSlotAttributes;
    int m_arrayDepth = 0;
    bool m_packed = false;
    bool m_affected = false;
};

} // namespace vnhost
