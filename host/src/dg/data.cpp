// Data objects.
#include "dg/data.h"

#include <maya/MTransformationMatrix.h>

#include <map>

namespace vnhost {

// Gives data objects their type answers and their copies, and keeps the table of creators for
// plug-in data types. The stored MFnData type decides what apiType and hasFn answer. Copies of an
// MObject go through from to the virtual clone, which uses the copy constructor for the plain
// kinds and the plug-in's creator for PluginData.
Data::~Data() = default;

MFn::Type Data::apiType() const
{
    switch (m_type) {
    case MFnData::kNumeric: return MFn::kNumericData;
    case MFnData::kMatrix: return MFn::kMatrixData;
    case MFnData::kString: return MFn::kStringData;
    case MFnData::kStringArray: return MFn::kStringArrayData;
    case MFnData::kDoubleArray: return MFn::kDoubleArrayData;
    case MFnData::kFloatArray: return MFn::kFloatArrayData;
    case MFnData::kIntArray: return MFn::kIntArrayData;
    case MFnData::kPointArray: return MFn::kPointArrayData;
    case MFnData::kVectorArray: return MFn::kVectorArrayData;
    case MFnData::kMatrixArray: return MFn::kMatrixArrayData;
    case MFnData::kComponentList: return MFn::kComponentListData;
    case MFnData::kMesh: return MFn::kMeshData;
    case MFnData::kPlugin: return MFn::kPluginData;
    case MFnData::kPluginGeometry: return MFn::kPluginGeometryData;
    default: return MFn::kData;
    }
}

bool Data::hasFn(MFn::Type type) const
{
    if (type == MFn::kBase || type == MFn::kData || type == apiType())
        return true;
    // Only these two kinds also answer to the broader geometry type; a matrix, for instance, gives
    // false here.
    return type == MFn::kGeometryData
        && (m_type == MFnData::kMesh || m_type == MFnData::kPluginGeometry);
}

Data* Data::from(const MObject& object)
{
    // The cast gives null both for a null pointer and for an object that is not data.
    return dynamic_cast<Data*>(object.get());
}

MObject Data::cloneObject(const MObject& object)
{
    Data* data = from(object);
    return data ? MObject(data->clone()) : MObject();
}

std::shared_ptr<Data> NumericData::clone() const
{
    return std::make_shared<NumericData>(*this);
}

MatrixData::MatrixData() : Data(MFnData::kMatrix) { }

// Written out because a unique_ptr member cannot be copied. The transformation is duplicated, so
// each copy owns its own, and stays null when the source has none.
MatrixData::MatrixData(const MatrixData& other)
    : Data(MFnData::kMatrix)
    , matrix(other.matrix)
    , transformation(other.transformation
              ? std::make_unique<MTransformationMatrix>(*other.transformation)
              : nullptr)
{
}

// Defined here, where MTransformationMatrix is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
MatrixData::~MatrixData() = default;

std::shared_ptr<Data> MatrixData::clone() const
{
    return std::make_shared<MatrixData>(*this);
}

std::shared_ptr<Data> StringData::clone() const
{
    return std::make_shared<StringData>(*this);
}

PluginData::PluginData(std::unique_ptr<MPxData> data, MCreatorFunction creator)
    : Data(MFnData::kPlugin), m_data(std::move(data)), m_creator(creator)
{
}

PluginData::~PluginData() = default;

std::shared_ptr<Data> PluginData::clone() const
{
    // The creator returns an untyped pointer, so it must point to the MPxData base itself for this
    // cast to hold.
    MPxData* copy = m_creator ? static_cast<MPxData*>(m_creator()) : nullptr;
    // Without a creator, or when it returns null, the clone is null and callers must expect that.
    if (!copy)
        return nullptr;
    if (m_data)
        copy->copy(*m_data);
    // The creator goes along so that the copy can be cloned in turn, without looking at the table
    // of types.
    return std::make_shared<PluginData>(std::unique_ptr<MPxData>(copy), m_creator);
}

namespace {

std::map<unsigned int, MCreatorFunction>& pluginDataTypes()
{
    // Built on first use, so it exists whenever the first type is registered.
    static std::map<unsigned int, MCreatorFunction> s_types;
    return s_types;
}

} // namespace

void registerPluginDataType(const MTypeId& id, MCreatorFunction creator)
{
    // A null creator removes the id; registering an id again replaces its creator.
    if (creator)
        pluginDataTypes()[id.id()] = creator;
    else
        pluginDataTypes().erase(id.id());
}

MCreatorFunction pluginDataCreator(const MTypeId& id)
{
    auto it = pluginDataTypes().find(id.id());
    return it == pluginDataTypes().end() ? nullptr : it->second;
}

} // namespace vnhost

// --- MPxData ---------------------------------------------------------------------------------

#include <maya/MPxData.h>

MPxData::MPxData() = default;
MPxData::~MPxData() = default;
