// Base function set of data objects.
#pragma once

#include <maya/MFnBase.h>

/// Data objects carry the values of typed attributes (strings, matrices, arrays, plug-in data).
/// Each is held by MObject and shared between handles until a value is copied.
class OPENMAYA_EXPORT MFnData : public MFnBase {
public:
    enum Type {
        kInvalid = 0,
        kNumeric = 1,
        kPlugin = 2,
        kPluginGeometry = 3,
        kString = 4,
        kMatrix = 5,
        kStringArray = 6,
        kDoubleArray = 7,
        kFloatArray = 8,
        kIntArray = 9,
        kPointArray = 10,
        kVectorArray = 11,
        kMatrixArray = 12,
        kComponentList = 13,
        kMesh = 14,
        kLattice = 15,
        kNurbsCurve = 16,
        kNurbsSurface = 17,
        kSphere = 18,
        kDynArrayAttrs = 19,
        kDynSweptGeometry = 20,
        kSubdSurface = 21,
        kNObject = 22,
        kNId = 23,
        kAny = 24,
        kLast = 25
    };

    MFnData();
    MFnData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnData() override;

    MFn::Type type() const override;
};
