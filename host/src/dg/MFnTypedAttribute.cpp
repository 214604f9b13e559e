// MFnTypedAttribute: attributes whose value is a data object.
#include "base/output.h"
#include "dg/attribute.h"
#include "dg/data.h"
#include "dg/value.h"

#include <maya/MFnTypedAttribute.h>

using vnhost::Attribute;
using vnhost::ValueType;

// Creates attributes that carry a data object and reads or replaces their defaults. The create
// overloads lead to one that checks the data type, builds the Attribute, attaches it and then
// applies the default through setDefault. Matrix defaults are kept as sixteen numbers in
// matrixDefault; other kinds are kept as a data object in dataDefault, so getDefault and
// setDefault each have two paths.
MFnTypedAttribute::MFnTypedAttribute() = default;

MFnTypedAttribute::MFnTypedAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnTypedAttribute::MFnTypedAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnTypedAttribute::~MFnTypedAttribute() = default;

MFn::Type MFnTypedAttribute::type() const
{
    return MFn::kTypedAttribute;
}

namespace {

// Strings and matrices have value types of their own; the remaining data types share the general
// Data one.
ValueType storageOf(MFnData::Type type)
{
    switch (type) {
    case MFnData::kString: return ValueType::String;
    case MFnData::kMatrix: return ValueType::Matrix;
    default: return ValueType::Data;
    }
}

} // namespace

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName,
    MFnData::Type dataType, MObject defaultData, MStatus* ReturnStatus)
{
    // Both ends of the enum are refused, and so is numeric data.
    if (dataType == MFnData::kInvalid || dataType >= MFnData::kLast
        || dataType == MFnData::kNumeric) {
        vnhost::output::error("MFnTypedAttribute::create of '" + fullName.str()
            + "': not a data type for a typed attribute.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        m_object = MObject();
        return MObject();
    }
    auto a = std::make_shared<Attribute>(Attribute::Kind::Typed, fullName.str(), briefName.str());
    a->setDataType(dataType);
    a->setValueType(storageOf(dataType));
    // Must come before setDefault, which works on the attached attribute.
    m_object = MObject(a);
    if (!defaultData.isNull())
        setDefault(defaultData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// Plugin data is created as kPlugin, and the type id is added afterwards. The lookup gives null if
// create failed, so no id is set then.
MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName,
    const MTypeId& id, MObject defaultData, MStatus* ReturnStatus)
{
    MObject object = create(fullName, briefName, MFnData::kPlugin, defaultData, ReturnStatus);
    if (Attribute* a = Attribute::from(object))
        a->setPluginDataId(id);
    return object;
}

MObject MFnTypedAttribute::create(
    const MString& full, const MString& brief, MFnData::Type type, MStatus* ReturnStatus)
{
    // The null object makes the main create skip setDefault.
    return create(full, brief, type, MObject::kNullObj, ReturnStatus);
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? a->dataType() : MFnData::kInvalid;
}

MStatus MFnTypedAttribute::getDefault(MObject& defaultCustomData)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    if (a->valueType() == ValueType::Matrix) {
        // Builds a fresh matrix object, as the attribute stores only the numbers.
        auto data = std::make_shared<vnhost::MatrixData>();
        // Row by row: row 2, column 3 is entry 2 * 4 + 3 = 11. setDefault uses the same layout.
        for (unsigned int r = 0; r < 4; ++r)
            for (unsigned int c = 0; c < 4; ++c)
                data->matrix(r, c) = a->matrixDefault[r * 4 + c];
        defaultCustomData = MObject(data);
        return MStatus::kSuccess;
    }
    // Goes through cloneObject so that the caller is not handed the attribute's stored object
    // itself.
    defaultCustomData = vnhost::Data::cloneObject(a->dataDefault);
    return MStatus::kSuccess;
}

MStatus MFnTypedAttribute::setDefault(const MObject& defaultCustomData)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    vnhost::Data* data = vnhost::Data::from(defaultCustomData);
    // The kinds must agree unless the attribute takes kAny: string data is refused for a matrix
    // attribute. Something that is not a data object is refused even for kAny.
    if (!data || (data->dataType() != a->dataType() && a->dataType() != MFnData::kAny)) {
        vnhost::output::error("Typed attribute '" + a->longName()
            + "': the default is not a data object of its type.");
        return MStatus::kInvalidParameter;
    }
    if (auto* m = dynamic_cast<vnhost::MatrixData*>(data)) {
        for (unsigned int r = 0; r < 4; ++r)
            for (unsigned int c = 0; c < 4; ++c)
                a->matrixDefault[r * 4 + c] = m->matrix(r, c);
        vnhost::attributeDefaultsChanged(*a);
        return MStatus::kSuccess;
    }
    a->dataDefault = vnhost::Data::cloneObject(defaultCustomData);
    // Called after the new default is in place, as in the matrix path above.
    vnhost::attributeDefaultsChanged(*a);
    return MStatus::kSuccess;
}
