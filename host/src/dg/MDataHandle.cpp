// MDataHandle: a handle to one value in a node's data block.
#include "dg/data.h"
#include "dg/dataAccess.h"

#include <maya/MAngle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MFloatMatrix.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

namespace vnhost {

// Gives typed access to one value in a Slot, either the whole of it (negative m_component) or a
// single number of a tuple. Getters that return references point into the slot when the asked type
// is the stored one, so writes through them reach it; otherwise they point to a copy in m_scratch.
// Setters convert to the stored type. The node, element and storage carried along let child() and
// datablock() find their way back. A handle with no slot reads as zero or as an empty or default
// value, and its setters do nothing or return an error.
MDataHandle HandleAccess::owned(Attribute* attribute, std::shared_ptr<Slot> slot, int component)
{
    MDataHandle h;
    // The raw pointer must be taken before the shared pointer is moved from below; afterwards
    // `slot` would be empty.
    h.m_slot = slot.get();
    h.m_attribute = attribute;
    h.m_owned = std::move(slot);
    h.m_component = static_cast<signed char>(component);
    return h;
}

namespace {

// The stored value's data object, if it holds one.
Data* dataOf(const Slot* slot)
{
    // The heavy part may be absent, as in a slot that has held just numbers, so null here means
    // that there is no data object, not an error.
    return slot && slot->heavy ? Data::from(slot->heavy->data) : nullptr;
}

} // namespace

} // namespace vnhost

using vnhost::Data;
using vnhost::HandleAccess;
using vnhost::Slot;
using vnhost::ValueType;

// Copies share the slot and any owned or scratch slot that exists at the time of copying. A value
// written through one copy is therefore seen by the others, and a converting getter on one may
// overwrite a reference taken from another.
MDataHandle::MDataHandle(const MDataHandle& other) = default;
MDataHandle& MDataHandle::operator=(const MDataHandle& other) = default;

namespace {

// A zeroed scratch slot of `type` held by the handle, filled from the stored number. Kept out
// of line: the accessors' common path (the stored value has the asked type) stays a few
// instructions with no frame.
[[gnu::noinline]] Slot& scratchOf(
    std::shared_ptr<Slot>& holder, ValueType type, const Slot* from, int component)
{
    // One scratch slot is made on first need and then reused, so a reference from an earlier
    // converting getter does not outlive the next conversion.
    if (!holder)
        holder = std::make_shared<Slot>();
    holder->type = type;
    // Clearing first keeps numbers of an earlier call from showing through where the source has
    // fewer numbers than `type`, or where there is no source.
    holder->number = Slot::Number{};
    if (from) {
        const unsigned int n = vnhost::componentCount(type);
        // A single number, from a component view or a one-number slot, fills the first place and
        // leaves the rest zero: a stored 2.5 read as a float3 gives (2.5, 0, 0).
        if (component >= 0 || vnhost::componentCount(from->type) == 1) {
            holder->setNumber(from->asDouble(component < 0 ? 0 : component), 0);
        } else {
            // Tuples are copied place by place up to the shorter length, so a stored double3 (1,
            // 2, 3) read as a float2 gives (1, 2).
            for (unsigned int c = 0; c < n && c < vnhost::componentCount(from->type); ++c)
                holder->setNumber(from->asDouble(static_cast<int>(c)), static_cast<int>(c));
        }
    }
    return *holder;
}

} // namespace

// Scalar accessors: the stored number when the type matches, else a converted copy.
#define VNHOST_SCALAR_ACCESSOR(Return, name, vtype, field)                                         \
    Return& MDataHandle::name() const                                                              \
    {                                                                                              \
        if (m_slot) {                                                                              \
            if (m_component >= 0 && vnhost::componentType(m_slot->type) == ValueType::vtype)       \
                return m_slot->number.field[m_component];                                          \
            if (m_component < 0 && m_slot->type == ValueType::vtype)                               \
                return m_slot->number.field[0];                                                    \
        }                                                                                          \
        return scratchOf(m_scratch, ValueType::vtype, m_slot, m_component).number.field[0];        \
    }

// For a component view, the parent's component type is what must match. Component 1 of a double3
// read with asDouble() is d[1] itself, whereas asFloat() gives a scratch copy, and a write to that
// copy does not change the slot.
VNHOST_SCALAR_ACCESSOR(short, asShort, Short, s)
VNHOST_SCALAR_ACCESSOR(int, asInt, Int, i)
VNHOST_SCALAR_ACCESSOR(float, asFloat, Float, f)
VNHOST_SCALAR_ACCESSOR(double, asDouble, Double, d)
#undef VNHOST_SCALAR_ACCESSOR

bool& MDataHandle::asBool() const
{
    // The bool is one field, not an array indexed by component, so a component view is converted
    // instead of being viewed in place.
    if (m_slot && m_component < 0 && m_slot->type == ValueType::Bool)
        return m_slot->number.b;
    return scratchOf(m_scratch, ValueType::Bool, m_slot, m_component).number.b;
}

char& MDataHandle::asChar() const
{
    if (m_slot && m_component < 0 && m_slot->type == ValueType::Char)
        return m_slot->number.c;
    return scratchOf(m_scratch, ValueType::Char, m_slot, m_component).number.c;
}

unsigned char& MDataHandle::asUChar() const
{
    // The same byte seen as unsigned, which the aliasing rules allow for character types. A stored
    // char of -1 reads as 255.
    return reinterpret_cast<unsigned char&>(asChar());
}

int& MDataHandle::asLong() const
{
    return asInt();
}

MInt64& MDataHandle::asInt64() const
{
    if (m_slot && m_component < 0 && m_slot->type == ValueType::Int64)
        return m_slot->number.l;
    // The scratch is just zeroed here and filled below, because scratchOf() would pass the number
    // through a double. Beyond 2^53 that rounds: 9007199254740993 would come back as
    // 9007199254740992.
    Slot& s = scratchOf(m_scratch, ValueType::Int64, nullptr, -1);
    if (m_slot)
        s.number.l = m_slot->asInt64(m_component);
    return s.number.l;
}

void*& MDataHandle::asAddr() const
{
    if (m_slot && m_slot->type == ValueType::Addr)
        return m_slot->number.addr;
    // Numbers are not converted to pointers. With no source given, a slot of another type reads as
    // a zeroed address.
    return scratchOf(m_scratch, ValueType::Addr, nullptr, -1).number.addr;
}

// Tuple accessors: the stored tuple when the type matches, else a converted copy.
#define VNHOST_TUPLE_ACCESSOR(Return, name, vtype, field)                                          \
    Return& MDataHandle::name() const                                                              \
    {                                                                                              \
        if (m_slot && m_component < 0 && m_slot->type == ValueType::vtype)                         \
            return reinterpret_cast<Return&>(m_slot->number.field);                                \
        return reinterpret_cast<Return&>(                                                          \
            scratchOf(m_scratch, ValueType::vtype, m_slot, m_component).number.field);             \
    }

// Number type and length must both match for a view in place. asDouble2() on a stored double3
// gives a copy of the first two numbers, so writing to it leaves the slot as it was.
VNHOST_TUPLE_ACCESSOR(float2, asFloat2, Float2, f)
VNHOST_TUPLE_ACCESSOR(double2, asDouble2, Double2, d)
VNHOST_TUPLE_ACCESSOR(int2, asInt2, Int2, i)
VNHOST_TUPLE_ACCESSOR(short2, asShort2, Short2, s)
VNHOST_TUPLE_ACCESSOR(float3, asFloat3, Float3, f)
VNHOST_TUPLE_ACCESSOR(double3, asDouble3, Double3, d)
VNHOST_TUPLE_ACCESSOR(int3, asInt3, Int3, i)
VNHOST_TUPLE_ACCESSOR(short3, asShort3, Short3, s)
VNHOST_TUPLE_ACCESSOR(double4, asDouble4, Double4, d)
#undef VNHOST_TUPLE_ACCESSOR

// MVector and MFloatVector are three packed numbers, as the triples are stored.
static_assert(sizeof(MVector) == sizeof(double3), "MVector must be three packed doubles");
static_assert(sizeof(MFloatVector) == sizeof(float3), "MFloatVector must be three packed floats");

// The vector overlays what asDouble3() returns: the slot itself for a stored double3, a converted
// copy for anything else.
MVector& MDataHandle::asVector() const
{
    return reinterpret_cast<MVector&>(asDouble3());
}

MFloatVector& MDataHandle::asFloatVector() const
{
    return reinterpret_cast<MFloatVector&>(asFloat3());
}

// The stored number is in centimeters, the unit set(const MDistance&) writes; the two must stay in
// step. The result is a value, so changing it does not change the slot.
MDistance MDataHandle::asDistance() const
{
    return MDistance(m_slot ? m_slot->asDouble(m_component) : 0.0, MDistance::kCentimeters);
}

// Radians are the stored unit, matching set(const MAngle&).
MAngle MDataHandle::asAngle() const
{
    return MAngle(m_slot ? m_slot->asDouble(m_component) : 0.0, MAngle::kRadians);
}

MTime MDataHandle::asTime() const
{
    // The time has to be made in seconds, as it is stored, before its unit is switched. Building
    // it in the UI unit would take a stored 2.0 for two frames or the like, not two seconds.
    MTime time(m_slot ? m_slot->asDouble(m_component) : 0.0, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    return time;
}

MMatrix& MDataHandle::asMatrix() const
{
    // A matrix in the slot or in a MatrixData object is returned in place. Anything else ends in
    // the scratch copy below, either widened from a float matrix or left at the identity.
    if (m_slot && m_slot->type == ValueType::Matrix)
        return m_slot->heavyValue().matrix;
    if (auto* data = dynamic_cast<vnhost::MatrixData*>(vnhost::dataOf(m_slot)))
        return data->matrix;
    if (!m_scratch)
        m_scratch = std::make_shared<Slot>();
    vnhost::HeavyValue& h = m_scratch->heavyValue();
    // The scratch may still hold the result of an earlier call, so it is reset before the
    // conversion, which does not happen for other types.
    h.matrix = MMatrix();
    if (m_slot && m_slot->type == ValueType::FloatMatrix && m_slot->heavy) {
        float f[4][4];
        m_slot->heavy->floatMatrix.get(f);
        h.matrix = MMatrix(f);
    }
    return h.matrix;
}

MFloatMatrix& MDataHandle::asFloatMatrix() const
{
    if (m_slot && m_slot->type == ValueType::FloatMatrix)
        return m_slot->heavyValue().floatMatrix;
    if (!m_scratch)
        m_scratch = std::make_shared<Slot>();
    vnhost::HeavyValue& h = m_scratch->heavyValue();
    h.floatMatrix = MFloatMatrix();
    // Without a heavy part no matrix has been stored yet, and the identity set above stands.
    if (m_slot && m_slot->type == ValueType::Matrix && m_slot->heavy) {
        double d[4][4];
        m_slot->heavy->matrix.get(d);
        h.floatMatrix = MFloatMatrix(d);
    }
    return h.floatMatrix;
}

MString& MDataHandle::asString() const
{
    if (m_slot && m_slot->type == ValueType::String)
        return m_slot->heavyValue().string;
    // A string can lie in the slot itself or in a StringData object, and both are returned in
    // place. Other types give an emptied scratch string; numbers are not turned into text.
    if (auto* data = dynamic_cast<vnhost::StringData*>(vnhost::dataOf(m_slot)))
        return data->string;
    if (!m_scratch)
        m_scratch = std::make_shared<Slot>();
    m_scratch->heavyValue().string = MString();
    return m_scratch->heavyValue().string;
}

// Hands out whatever data object the slot holds, without looking at its kind, which is why the
// curve, surface and transformed mesh getters can all forward here.
MObject MDataHandle::asMesh() const
{
    return m_slot && m_slot->heavy ? m_slot->heavy->data : MObject();
}

MObject MDataHandle::asNurbsCurve() const
{
    return asMesh();
}

MObject MDataHandle::asNurbsSurface() const
{
    return asMesh();
}

MObject MDataHandle::asMeshTransformed() const
{
    return asMesh();
}

const MMatrix& MDataHandle::geometryTransformMatrix() const
{
    // Static, so that the returned reference stays valid after the call. The handle keeps no
    // transform of its own, hence the identity for each one.
    static const MMatrix kIdentity;
    return kIdentity;
}

MPxData* MDataHandle::asPluginData() const
{
    // The cast gives null for the host's own data kinds, such as strings and matrices. The
    // returned object stays owned by its PluginData, so the caller must not delete it.
    auto* data = dynamic_cast<vnhost::PluginData*>(vnhost::dataOf(m_slot));
    return data ? data->data() : nullptr;
}

bool MDataHandle::isNumeric() const
{
    if (!m_attribute)
        return false;
    // The answer comes from the attribute's kind, not from the stored value, so it does not depend
    // on what has been written.
    switch (m_attribute->kind()) {
    case vnhost::Attribute::Kind::Numeric:
    case vnhost::Attribute::Kind::Enum:
    case vnhost::Attribute::Kind::Unit: return true;
    default: return false;
    }
}

MFnNumericData::Type MDataHandle::numericType() const
{
    if (!m_attribute)
        return MFnNumericData::kInvalid;
    // Enum and unit attributes are answered by their kind, as short and double, before the
    // attribute's own numeric type is asked.
    if (m_attribute->kind() == vnhost::Attribute::Kind::Enum)
        return MFnNumericData::kShort;
    if (m_attribute->kind() == vnhost::Attribute::Kind::Unit)
        return MFnNumericData::kDouble;
    return m_attribute->numericType();
}

MFnData::Type MDataHandle::type() const
{
    if (!m_attribute)
        return MFnData::kInvalid;
    switch (m_attribute->kind()) {
    case vnhost::Attribute::Kind::Numeric:
    case vnhost::Attribute::Kind::Enum:
    case vnhost::Attribute::Kind::Unit: return MFnData::kNumeric;
    case vnhost::Attribute::Kind::Matrix: return MFnData::kMatrix;
    case vnhost::Attribute::Kind::Typed: return m_attribute->dataType();
    // The kind of a generic attribute does not say what it holds, so the stored object is asked;
    // with none stored, the type is kInvalid.
    case vnhost::Attribute::Kind::Generic:
        if (Data* data = vnhost::dataOf(m_slot))
            return data->dataType();
        return MFnData::kInvalid;
    default: return MFnData::kInvalid;
    }
}

MTypeId MDataHandle::typeId() const
{
    // The stored object knows its actual type, so it is asked before the id that the attribute
    // declares, which serves while no plugin data is stored.
    if (MPxData* data = asPluginData())
        return data->typeId();
    return m_attribute ? m_attribute->pluginDataId() : MTypeId();
}

MObject MDataHandle::data()
{
    if (!m_slot)
        return MObject();
    switch (m_slot->type) {
    case ValueType::Data: return m_slot->heavy ? m_slot->heavy->data : MObject();
    // Strings and matrices lie in the slot, not in an object, so a new object is filled with a
    // copy. Changing that object does not change the stored value.
    case ValueType::String: {
        auto data = std::make_shared<vnhost::StringData>();
        data->string = asString();
        return MObject(data);
    }
    case ValueType::Matrix:
    case ValueType::FloatMatrix: {
        auto data = std::make_shared<vnhost::MatrixData>();
        data->matrix = asMatrix();
        return MObject(data);
    }
    default: break;
    }
    // A whole tuple becomes a NumericData holding each of its numbers as a double. A single number
    // or a component view has no object form here and gives a null object.
    if (m_component < 0 && vnhost::componentCount(m_slot->type) > 1) {
        auto data = std::make_shared<vnhost::NumericData>(m_attribute->numericType());
        for (unsigned int c = 0; c < vnhost::componentCount(m_slot->type); ++c)
            data->values[c] = m_slot->asDouble(static_cast<int>(c));
        return MObject(data);
    }
    return MObject();
}

MObject MDataHandle::attribute()
{
    return m_attribute ? m_attribute->object() : MObject();
}

MStatus MDataHandle::copy(const MDataHandle& src)
{
    if (!m_slot || !src.m_slot)
        return MStatus::kInvalidParameter;
    // When either side is a component view, one number is moved and converted; a whole source then
    // gives its first number. Copying component 2 of a double3 (1, 2, 3) to a float stores 3. Two
    // whole values go through copyValueFrom().
    if (m_component >= 0 || src.m_component >= 0)
        m_slot->setNumber(
            src.m_slot->asDouble(src.m_component < 0 ? 0 : src.m_component), m_component);
    else
        m_slot->copyValueFrom(*src.m_slot);
    return MStatus::kSuccess;
}

void MDataHandle::setClean()
{
    if (!m_slot)
        return;
    // A component view clears its own bit, the same one the data block's maskOf() uses: component
    // 2 has bit 4, so dirty bits 7 become 3.
    if (m_component >= 0)
        m_slot->state().dirty &= static_cast<unsigned char>(~(1u << m_component));
    else
        m_slot->state().dirty = 0;
}

// Setters store into the value, converting numbers to the stored type.
void MDataHandle::set(bool value)
{
    if (m_slot)
        m_slot->setNumber(value ? 1.0 : 0.0, m_component);
}
void MDataHandle::set(char value)
{
    if (m_slot)
        m_slot->setNumber(value, m_component);
}
void MDataHandle::set(short value)
{
    if (m_slot)
        m_slot->setNumber(value, m_component);
}
void MDataHandle::set(int value)
{
    if (m_slot)
        m_slot->setNumber(value, m_component);
}
void MDataHandle::set(MInt64 value)
{
    // setInteger() is used in place of setNumber(), whose double argument cannot hold every 64-bit
    // integer exactly.
    if (m_slot)
        m_slot->setInteger(value, m_component);
}
void MDataHandle::set(float value)
{
    if (m_slot)
        m_slot->setNumber(value, m_component);
}
void MDataHandle::set(double value)
{
    if (!m_slot)
        return;
    if (m_component < 0 && m_slot->type == ValueType::Double)
        m_slot->number.d[0] = value; // what setNumber() does for a double, without the switch
    else
        m_slot->setNumber(value, m_component);
}

namespace {

// A component view names one number and cannot take a tuple, so the call is dropped. `count` is
// what the caller passed, not the slot's length: setting two values on a triple writes places 0
// and 1 and leaves the third alone.
void setTuple(Slot* slot, int component, const double* values, unsigned int count)
{
    if (!slot || component >= 0)
        return;
    for (unsigned int c = 0; c < count; ++c)
        slot->setNumber(values[c], static_cast<int>(c));
}

} // namespace

void MDataHandle::set(short a, short b)
{
    // A short, int or float fits in a double exactly, so this widening loses nothing. Any rounding
    // happens when setNumber() stores the number.
    const double v[] = {double(a), double(b)};
    setTuple(m_slot, m_component, v, 2);
}
void MDataHandle::set(int a, int b)
{
    const double v[] = {double(a), double(b)};
    setTuple(m_slot, m_component, v, 2);
}
void MDataHandle::set(float a, float b)
{
    const double v[] = {double(a), double(b)};
    setTuple(m_slot, m_component, v, 2);
}
void MDataHandle::set(double a, double b)
{
    const double v[] = {a, b};
    setTuple(m_slot, m_component, v, 2);
}
void MDataHandle::set(short a, short b, short c)
{
    const double v[] = {double(a), double(b), double(c)};
    setTuple(m_slot, m_component, v, 3);
}
void MDataHandle::set(int a, int b, int c)
{
    const double v[] = {double(a), double(b), double(c)};
    setTuple(m_slot, m_component, v, 3);
}
void MDataHandle::set(float a, float b, float c)
{
    const double v[] = {double(a), double(b), double(c)};
    setTuple(m_slot, m_component, v, 3);
}
void MDataHandle::set(double a, double b, double c)
{
    const double v[] = {a, b, c};
    setTuple(m_slot, m_component, v, 3);
}
void MDataHandle::set(const MVector& value)
{
    set(value.x, value.y, value.z);
}
void MDataHandle::set(const MFloatVector& value)
{
    set(value.x, value.y, value.z);
}

void MDataHandle::set(const MMatrix& value)
{
    if (!m_slot)
        return;
    // A float matrix slot needs the narrowing conversion. Otherwise the matrix goes into the data
    // object if there is one, or into the slot; a slot of another type is left unchanged.
    if (m_slot->type == ValueType::FloatMatrix) {
        double d[4][4];
        value.get(d);
        m_slot->heavyValue().floatMatrix = MFloatMatrix(d);
    } else if (auto* data = dynamic_cast<vnhost::MatrixData*>(vnhost::dataOf(m_slot))) {
        data->matrix = value;
    } else if (m_slot->type == ValueType::Matrix) {
        m_slot->heavyValue().matrix = value;
    }
}

void MDataHandle::set(const MFloatMatrix& value)
{
    if (!m_slot)
        return;
    // A float matrix is stored as it is when the types agree. Otherwise it is widened and passed
    // to the MMatrix overload, which also knows how to fill a MatrixData object.
    if (m_slot->type == ValueType::FloatMatrix) {
        m_slot->heavyValue().floatMatrix = value;
        return;
    }
    float f[4][4];
    value.get(f);
    set(MMatrix(f));
}

// Converted to the unit in which asDistance() reads the number back.
void MDataHandle::set(const MDistance& value)
{
    set(value.asCentimeters());
}
void MDataHandle::set(const MAngle& value)
{
    set(value.asRadians());
}
// Stored in seconds whatever unit the caller used: 24 frames at 24 per second are kept as 1.0, not
// 24.
void MDataHandle::set(const MTime& value)
{
    set(value.as(MTime::kSeconds));
}

void MDataHandle::set(const MString& value)
{
    if (!m_slot)
        return;
    // An existing StringData object is changed in place, not replaced, so other holders of that
    // object see the new text.
    if (auto* data = dynamic_cast<vnhost::StringData*>(vnhost::dataOf(m_slot)))
        data->string = value;
    else if (m_slot->type == ValueType::String)
        m_slot->heavyValue().string = value;
}

MStatus MDataHandle::set(const MObject& object)
{
    if (!m_slot)
        return MStatus::kInvalidParameter;
    Data* data = Data::from(object);
    // A null object empties a data slot. This must precede the test of `data` below, which would
    // refuse it.
    if (object.isNull() && m_slot->type == ValueType::Data) {
        m_slot->heavyValue().data = MObject();
        return MStatus::kSuccess;
    }
    if (!data)
        return MStatus::kInvalidParameter;
    // For string, matrix and numeric slots the value is taken out of the object and the object
    // itself is not kept.
    if (auto* s = dynamic_cast<vnhost::StringData*>(data); s && m_slot->type == ValueType::String) {
        m_slot->heavyValue().string = s->string;
        return MStatus::kSuccess;
    }
    if (auto* m = dynamic_cast<vnhost::MatrixData*>(data);
        m && (m_slot->type == ValueType::Matrix || m_slot->type == ValueType::FloatMatrix)) {
        set(m->matrix);
        return MStatus::kSuccess;
    }
    if (auto* n = dynamic_cast<vnhost::NumericData*>(data);
        n && vnhost::componentCount(m_slot->type) > 0) {
        const unsigned int count = vnhost::componentCount(m_slot->type);
        // A component view takes the object's first number, whichever component it names; a whole
        // value takes one number for each of the slot's components.
        if (m_component >= 0) {
            m_slot->setNumber(n->values[0], m_component);
        } else {
            for (unsigned int c = 0; c < count; ++c)
                m_slot->setNumber(n->values[c], static_cast<int>(c));
        }
        return MStatus::kSuccess;
    }
    if (m_slot->type == ValueType::Data) {
        // A typed attribute accepts just its declared data type, unless that is kAny. Attributes
        // of other kinds are not restricted here.
        if (m_attribute && m_attribute->kind() == vnhost::Attribute::Kind::Typed
            && m_attribute->dataType() != MFnData::kAny
            && data->dataType() != m_attribute->dataType())
            return MStatus::kInvalidParameter;
        // A clone is stored so that later changes to the caller's object do not reach the slot.
        m_slot->heavyValue().data = Data::cloneObject(object);
        return MStatus::kSuccess;
    }
    return MStatus::kInvalidParameter;
}

MStatus MDataHandle::set(MPxData* value)
{
    if (!m_slot || !value || m_slot->type != ValueType::Data)
        return MStatus::kInvalidParameter;
    // Ownership is taken only after the checks above: on kInvalidParameter the caller still owns
    // `value`, and from here on it must not delete it.
    std::unique_ptr<MPxData> owned(value);
    // The type id has to be read before `owned` is moved into the PluginData below, after which
    // the pointer is null.
    MCreatorFunction creator = vnhost::pluginDataCreator(owned->typeId());
    m_slot->heavyValue().data
        = MObject(std::make_shared<vnhost::PluginData>(std::move(owned), creator));
    return MStatus::kSuccess;
}

// The named setters pick a set() overload by the type of their argument, so the rules for
// conversion and for a missing slot are the ones written there.
void MDataHandle::setBool(bool v)
{
    set(v);
}
void MDataHandle::setChar(char v)
{
    set(v);
}
void MDataHandle::setShort(short v)
{
    set(v);
}
void MDataHandle::setInt(int v)
{
    set(v);
}
void MDataHandle::setInt64(MInt64 v)
{
    set(v);
}
void MDataHandle::setFloat(float v)
{
    set(v);
}
void MDataHandle::setDouble(double v)
{
    set(v);
}
void MDataHandle::setMMatrix(const MMatrix& v)
{
    set(v);
}
void MDataHandle::setMFloatMatrix(const MFloatMatrix& v)
{
    set(v);
}
void MDataHandle::setMVector(const MVector& v)
{
    set(v);
}
void MDataHandle::setMFloatVector(const MFloatVector& v)
{
    set(v);
}
void MDataHandle::setMDistance(const MDistance& v)
{
    set(v);
}
void MDataHandle::setMAngle(const MAngle& v)
{
    set(v);
}
void MDataHandle::setMTime(const MTime& v)
{
    set(v);
}
// Like the other tuple setters, this has no effect on a component view, because setTuple() drops
// the call.
void MDataHandle::set2Short(short a, short b)
{
    set(a, b);
}
void MDataHandle::set2Int(int a, int b)
{
    set(a, b);
}
void MDataHandle::set2Float(float a, float b)
{
    set(a, b);
}
void MDataHandle::set2Double(double a, double b)
{
    set(a, b);
}
void MDataHandle::set3Short(short a, short b, short c)
{
    set(a, b, c);
}
void MDataHandle::set3Int(int a, int b, int c)
{
    set(a, b, c);
}
void MDataHandle::set3Float(float a, float b, float c)
{
    set(a, b, c);
}
void MDataHandle::set3Double(double a, double b, double c)
{
    set(a, b, c);
}
void MDataHandle::setString(const MString& v)
{
    set(v);
}
// Unlike the number setters this returns a status, since an object of the wrong type is refused.
MStatus MDataHandle::setMObject(const MObject& v)
{
    return set(v);
}
// On success the slot owns `v`; on failure it stays with the caller.
MStatus MDataHandle::setMPxData(MPxData* v)
{
    return set(v);
}

// Only the plug's attribute is used. Its node and indices are ignored, so the child is taken from
// the element this handle stands on.
MDataHandle MDataHandle::child(const MPlug& plug)
{
    MObject attribute = plug.attribute();
    return child(attribute);
}

MDataHandle MDataHandle::child(const MObject& attributeObject)
{
    vnhost::Attribute* child = vnhost::Attribute::from(attributeObject);
    // Just a direct child is accepted, so nested compounds have to be walked one level at a time.
    // Anything else gives an empty handle.
    if (!m_slot || !child || child->parent() != m_attribute)
        return MDataHandle();
    MDataHandle h;
    h.m_attribute = child;
    h.m_node = m_node;
    h.m_element = m_element;
    h.m_storage = m_storage;
    // A packed compound keeps its children's numbers in its own slot, so the child shares that
    // slot and differs in its component. m_owned is passed on too, or a private slot could be
    // freed while the child still points to it.
    if (m_attribute->isPacked()) {
        h.m_slot = m_slot;
        h.m_component = static_cast<signed char>(child->component());
        h.m_owned = m_owned;
        return h;
    }
    if (m_owned) {
        return MDataHandle(); // a copied compound value holds no children
    }
    // Inside an array each element has its own slots, so the child can be found only when this
    // handle knows its element. slot() gives the place among them, unlike index(), which is used
    // for top-level slots.
    if (child->owningArray()) {
        if (!m_element)
            return MDataHandle();
        h.m_slot = &m_element->slots[static_cast<size_t>(child->slot())];
    } else {
        // Outside arrays the child has a slot of its own on the node, looked up with the same
        // storage so that parent and child belong to the same context.
        h.m_slot = &vnhost::Evaluation::topSlot(*m_node, child->index(), m_storage);
    }
    return h;
}

// Rebuilds the block from the node and storage the handle carries, so it stays in the same
// context. A handle without a node reports kFailure, and the returned block then has no node to
// answer for.
MDataBlock MDataHandle::datablock(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = m_node ? MStatus::kSuccess : MStatus::kFailure;
    return MDataBlock(m_node, m_storage);
}
