// Function set for numeric attributes.
#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

/// Numeric attributes hold one number (bool, byte, char, short, int, int64, float, double, addr)
/// or, made from two or three numeric children (create with children, createPoint, createColor),
/// a compound whose children are the components (`translate` = translateX/Y/Z).
///
/// Defaults and limits are given per component; the scalar setters apply to a compound's
/// children in order. Setting a default converts it to the attribute's number type.
class OPENMAYA_EXPORT MFnNumericAttribute : public MFnAttribute {
public:
    MFnNumericAttribute();
    MFnNumericAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnNumericAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnNumericAttribute() override;

    MFn::Type type() const override;

    /// A new attribute of one number (or, for the k2/k3/k4 types, a compound with children
    /// named fullName + "0".. / briefName + "0"..) attached to this set.
    MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
        double defaultValue = 0, MStatus* ReturnStatus = nullptr);
    /// A compound numeric attribute of the given numeric (or unit) children, all of one type.
    MObject create(const MString& fullName, const MString& briefName, const MObject& child1,
        const MObject& child2, const MObject& child3 = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    /// A float triple used as a colour, children fullName + "R"/"G"/"B".
    MObject createColor(
        const MString& fullName, const MString& briefName, MStatus* ReturnStatus = nullptr);
    /// A float triple used as a point, children fullName + "X"/"Y"/"Z".
    MObject createPoint(
        const MString& fullName, const MString& briefName, MStatus* ReturnStatus = nullptr);
    MObject createAddr(const MString& fullName, const MString& briefName,
        void* defaultValue = nullptr, MStatus* ReturnStatus = nullptr);

    MFnNumericData::Type unitType(MStatus* ReturnStatus = nullptr) const;
    MObject child(unsigned int index, MStatus* ReturnStatus = nullptr) const;

    MStatus setDefault(bool def1);
    MStatus setDefault(char def1);
    MStatus setDefault(int def1);
    MStatus setDefault(int def1, int def2);
    MStatus setDefault(int def1, int def2, int def3);
    MStatus setDefault(MInt64 def1);
    MStatus setDefault(float def1);
    MStatus setDefault(float def1, float def2);
    MStatus setDefault(float def1, float def2, float def3);
    MStatus setDefault(double def1);
    MStatus setDefault(double def1, double def2);
    MStatus setDefault(double def1, double def2, double def3);
    MStatus setDefault(double def1, double def2, double def3, double def4);
    MStatus setDefault(void* def1);

    MStatus getDefault(bool& def1);
    MStatus getDefault(char& def1);
    MStatus getDefault(int& def1);
    MStatus getDefault(int& def1, int& def2);
    MStatus getDefault(int& def1, int& def2, int& def3);
    MStatus getDefault(MInt64& def1);
    MStatus getDefault(float& def1);
    MStatus getDefault(float& def1, float& def2);
    MStatus getDefault(float& def1, float& def2, float& def3);
    MStatus getDefault(double& def1);
    MStatus getDefault(double& def1, double& def2);
    MStatus getDefault(double& def1, double& def2, double& def3);
    MStatus getDefault(double& def1, double& def2, double& def3, double& def4);
    MStatus getDefault(void*& def1);

    MStatus setMin(double min1);
    MStatus setMin(double min1, double min2);
    MStatus setMin(double min1, double min2, double min3);
    MStatus setMax(double max1);
    MStatus setMax(double max1, double max2);
    MStatus setMax(double max1, double max2, double max3);
    MStatus setSoftMin(double min1);
    MStatus setSoftMax(double max1);
    bool hasMin(MStatus* ReturnStatus = nullptr) const;
    bool hasMax(MStatus* ReturnStatus = nullptr) const;
    bool hasSoftMin(MStatus* ReturnStatus = nullptr) const;
    bool hasSoftMax(MStatus* ReturnStatus = nullptr) const;
    MStatus getMin(double& min1) const;
    MStatus getMin(double& min1, double& min2) const;
    MStatus getMin(double& min1, double& min2, double& min3) const;
    MStatus getMax(double& max1) const;
    MStatus getMax(double& max1, double& max2) const;
    MStatus getMax(double& max1, double& max2, double& max3) const;
    MStatus getSoftMin(double& min1) const;
    MStatus getSoftMax(double& max1) const;

private:
    MStatus setDefaults(const double* values, unsigned int count);
    MStatus getDefaults(double* values, unsigned int count);
    void* m_addrDefault = nullptr; ///< the address default (addresses are never stored)
};
