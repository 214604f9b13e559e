// MFnMatrixData: matrix data objects.
#include "dg/data.h"

#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MTransformationMatrix.h>

// Creates and edits matrix data objects. The data holds a plain matrix and, optionally, the full
// transformation it was computed from. The create and set overloads keep the two in step, so
// readers may ask for either form whichever one was stored.
MFnMatrixData::MFnMatrixData() = default;

MFnMatrixData::MFnMatrixData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMatrixData::MFnMatrixData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMatrixData::~MFnMatrixData() = default;

MFn::Type MFnMatrixData::type() const
{
    return MFn::kMatrixData;
}

namespace {

// Null means that the object holds no matrix data; the status, if wanted, says the same.
vnhost::MatrixData* matrixData(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::MatrixData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnMatrixData::create(MStatus* ReturnStatus)
{
    return create(MMatrix(), ReturnStatus);
}

MObject MFnMatrixData::create(const MMatrix& matrix, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::MatrixData>();
    data->matrix = matrix;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MObject MFnMatrixData::create(const MTransformationMatrix& xform, MStatus* ReturnStatus)
{
    MObject object = create(xform.asMatrix(), ReturnStatus);
    // The overload for plain matrices has just built this object as matrix data, so the lookup
    // finds it. The copy of xform keeps the separate components that a bare matrix does not
    // record.
    matrixData(object, nullptr)->transformation = std::make_unique<MTransformationMatrix>(xform);
    return object;
}

const MMatrix& MFnMatrixData::matrix(MStatus* ReturnStatus) const
{
    // The result is a reference, so the fallback for a failed lookup has to outlive the call.
    static const MMatrix kIdentity;
    vnhost::MatrixData* data = matrixData(m_object, ReturnStatus);
    return data ? data->matrix : kIdentity;
}

MTransformationMatrix MFnMatrixData::transformation(MStatus* ReturnStatus) const
{
    vnhost::MatrixData* data = matrixData(m_object, ReturnStatus);
    if (!data)
        return MTransformationMatrix();
    // Prefers the stored transformation and otherwise derives one from the matrix.
    return data->transformation ? *data->transformation : MTransformationMatrix(data->matrix);
}

bool MFnMatrixData::isTransformation(MStatus* ReturnStatus) const
{
    vnhost::MatrixData* data = matrixData(m_object, ReturnStatus);
    return data && data->transformation;
}

MStatus MFnMatrixData::set(const MMatrix& matrix)
{
    MStatus status;
    vnhost::MatrixData* data = matrixData(m_object, &status);
    if (data) {
        data->matrix = matrix;
        // Without this reset, transformation() would go on returning the old transformation beside
        // the new matrix.
        data->transformation.reset();
    }
    return status;
}

MStatus MFnMatrixData::set(const MTransformationMatrix& transformation)
{
    MStatus status;
    vnhost::MatrixData* data = matrixData(m_object, &status);
    if (data) {
        // Both forms are written, because matrix() reads only the plain one.
        data->matrix = transformation.asMatrix();
        data->transformation = std::make_unique<MTransformationMatrix>(transformation);
    }
    return status;
}
