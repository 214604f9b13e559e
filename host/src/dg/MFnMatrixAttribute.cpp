// MFnMatrixAttribute: double and float matrix attributes.
#include "dg/attribute.h"
#include "dg/value.h"

#include <maya/MFloatMatrix.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MMatrix.h>

using vnhost::Attribute;

// Creates matrix attributes and reads or writes their default. The sixteen default numbers live in
// one flat array on the attribute, row by row. The overloads for float matrices convert and then
// go through the double ones, so the layout is handled only there.
MFnMatrixAttribute::MFnMatrixAttribute() = default;

MFnMatrixAttribute::MFnMatrixAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMatrixAttribute::MFnMatrixAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMatrixAttribute::~MFnMatrixAttribute() = default;

MFn::Type MFnMatrixAttribute::type() const
{
    return MFn::kMatrixAttribute;
}

MObject MFnMatrixAttribute::create(
    const MString& fullName, const MString& briefName, Type matrixType, MStatus* ReturnStatus)
{
    auto a = std::make_shared<Attribute>(Attribute::Kind::Matrix, fullName.str(), briefName.str());
    // Only the value type separates float from double; the data type is kMatrix for both.
    a->setValueType(
        matrixType == kFloat ? vnhost::ValueType::FloatMatrix : vnhost::ValueType::Matrix);
    a->setDataType(MFnData::kMatrix);
    m_object = MObject(a);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MStatus MFnMatrixAttribute::getDefault(MMatrix& def)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (a)
        for (unsigned int r = 0; r < 4; ++r)
            for (unsigned int c = 0; c < 4; ++c)
                def(r, c) = a->matrixDefault[r * 4 + c];
    return status;
}

// Converts only after a successful read, so def is unchanged on failure.
MStatus MFnMatrixAttribute::getDefault(MFloatMatrix& def)
{
    MMatrix m;
    MStatus status = getDefault(m);
    if (status) {
        double d[4][4];
        m.get(d);
        def = MFloatMatrix(d);
    }
    return status;
}

MStatus MFnMatrixAttribute::setDefault(const MMatrix& def)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (a) {
        for (unsigned int r = 0; r < 4; ++r)
            for (unsigned int c = 0; c < 4; ++c)
                a->matrixDefault[r * 4 + c] = def(r, c);
        // Called once, after all sixteen elements are in place.
        vnhost::attributeDefaultsChanged(*a);
    }
    return status;
}

// Each float fits a double exactly, so widening loses nothing.
MStatus MFnMatrixAttribute::setDefault(const MFloatMatrix& def)
{
    float f[4][4];
    def.get(f);
    return setDefault(MMatrix(f));
}
