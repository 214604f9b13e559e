// Data objects: the values of typed attributes, held by MObject.
#pragma once

#include "base/object.h"

#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MPxData.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MVectorArray.h>

#include <memory>

class MTransformationMatrix;

namespace vnhost {

/// Base of every data object. Values are copied with clone() when they move between plugs, so
/// one data object is never shared by two stored values. Other areas derive their own kinds
/// (meshes) and answer their MFnData type.
class Data : public Object {
public:
    explicit Data(MFnData::Type type) : m_type(type) { }
    ~Data() override;

    MFnData::Type dataType() const { return m_type; }
    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;
    virtual std::shared_ptr<Data> clone() const = 0;

    /// The data an MObject refers to, or null.
    static Data* from(const MObject& object);
    /// A copy of the data object (null for null).
    static MObject cloneObject(const MObject& object);

private:
    MFnData::Type m_type;
};

class NumericData : public Data {
public:
    explicit NumericData(MFnNumericData::Type type) : Data(MFnData::kNumeric), numericType(type) { }
    std::shared_ptr<Data> clone() const override;
    MFnNumericData::Type numericType;
    double values[4] = {0, 0, 0, 0};
};

class MatrixData : public Data {
public:
    MatrixData();
    MatrixData(const MatrixData& other);
    ~MatrixData() override;
    std::shared_ptr<Data> clone() const override;
    MMatrix matrix;
    /// Set when the matrix was given as a transformation.
    std::unique_ptr<MTransformationMatrix> transformation;
};

class StringData : public Data {
public:
    StringData() : Data(MFnData::kString) { }
    std::shared_ptr<Data> clone() const override;
    MString string;
};

/// An array of one value type (strings, doubles, ints, points, vectors).
template <typename Array, MFnData::Type kType> class ArrayData : public Data {
public:
    ArrayData() : Data(kType) { }
    std::shared_ptr<Data> clone() const override { return std::make_shared<ArrayData>(*this); }
    Array array;
};
using StringArrayData = ArrayData<MStringArray, MFnData::kStringArray>;
using DoubleArrayData = ArrayData<MDoubleArray, MFnData::kDoubleArray>;
using IntArrayData = ArrayData<MIntArray, MFnData::kIntArray>;
using PointArrayData = ArrayData<MPointArray, MFnData::kPointArray>;
using VectorArrayData = ArrayData<MVectorArray, MFnData::kVectorArray>;
/// Components as the strings that name them ("f[0:5]", "vtx[3]"), one run each.
using ComponentListData = ArrayData<MStringArray, MFnData::kComponentList>;

/// A plug-in's MPxData, owned. Copies are made through the plug-in type's creator and copy().
class PluginData : public Data {
public:
    PluginData(std::unique_ptr<MPxData> data, MCreatorFunction creator);
    ~PluginData() override;
    std::shared_ptr<Data> clone() const override;
    MPxData* data() const { return m_data.get(); }

private:
    std::unique_ptr<MPxData> m_data;
    MCreatorFunction m_creator;
};

/// Registry of plug-in data types (id -> creator), for typed attributes of plug-in data.
void registerPluginDataType(const MTypeId& id, MCreatorFunction creator);
MCreatorFunction pluginDataCreator(const MTypeId& id);

} // namespace vnhost
