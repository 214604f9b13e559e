// A set of selectable kinds of object and component.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <bitset>

/// A set of selection types. A type name registered with registerSelectionType gets a bit of
/// its own above the built-in types; a mask made from an unknown name is empty.
class OPENMAYA_EXPORT MSelectionMask {
public:
    enum SelectionType {
        kSelectHandles = 0,
        kSelectLocalAxis,
        kSelectIkHandles,
        kSelectIkEndEffectors,
        kSelectJoints,
        kSelectLights,
        kSelectCameras,
        kSelectLattices,
        kSelectClusters,
        kSelectSculpts,
        kSelectNurbsCurves,
        kSelectNurbsSurfaces,
        kSelectMeshes,
        kSelectSubdiv,
        kSelectSketchPlanes,
        kSelectParticleShapes,
        kSelectEmitters,
        kSelectFields,
        kSelectSprings,
        kSelectRigidBodies,
        kSelectRigidConstraints,
        kSelectCollisionModels,
        kSelectXYZLocators,
        kSelectOrientationLocators,
        kSelectUVLocators,
        kSelectTextures,
        kSelectCurves,
        kSelectSurfaces,
        kSelectLocators,
        kSelectObjectsMask,
        kSelectCVs,
        kSelectHulls,
        kSelectEditPoints,
        kSelectMeshVerts,
        kSelectMeshEdges,
        kSelectMeshFreeEdges,
        kSelectMeshFaces,
        kSelectSubdivMeshPoints,
        kSelectSubdivMeshEdges,
        kSelectSubdivMeshFaces,
        kSelectMeshUVs,
        kSelectVertices,
        kSelectEdges,
        kSelectFacets,
        kSelectMeshLines,
        kSelectMeshComponents,
        kSelectCurveParmPoints,
        kSelectCurveKnots,
        kSelectSurfaceParmPoints,
        kSelectSurfaceKnots,
        kSelectSurfaceRange,
        kSelectSurfaceEdges,
        kSelectIsoparms,
        kSelectCurvesOnSurfaces,
        kSelectPPStrokes,
        kSelectLatticePoints,
        kSelectParticles,
        kSelectJointPivots,
        kSelectScalePivots,
        kSelectRotatePivots,
        kSelectSelectHandles,
        kSelectSubdivMeshMaps,
        kSelectComponentsMask,
        kSelectAnimCurves,
        kSelectAnimKeyframes,
        kSelectAnimInTangents,
        kSelectAnimOutTangents,
        kSelectAnimMask,
        kSelectAnimAny,
        kSelectTemplates,
        kSelectManipulators,
        kSelectGuideLines,
        kSelectPointsForGravity,
        kSelectPointsOnCurvesForGravity,
        kSelectPointsOnSurfacesForGravity,
        kSelectObjectGroups,
        kSelectSubdivMeshVerts,
        kSelectFluids,
        kSelectHairSystems,
        kSelectFollicles,
        kSelectNCloths,
        kSelectNRigids,
        kSelectDynamicConstraints,
        kSelectNParticles
    };

    MSelectionMask();
    MSelectionMask(SelectionType selType);
    MSelectionMask(const MString& selTypeName);
    MSelectionMask(const MSelectionMask& in);
    virtual ~MSelectionMask();

    MStatus setMask(SelectionType selType);
    MStatus setMask(MSelectionMask& mask);
    MStatus addMask(SelectionType selType);
    bool intersects(SelectionType selType, MStatus* ReturnStatus = nullptr) const;
    bool intersects(MSelectionMask& mask, MStatus* ReturnStatus = nullptr) const;
    MSelectionMask operator|(SelectionType selType);
    MSelectionMask operator|(MSelectionMask& mask);
    MSelectionMask& operator=(const MSelectionMask& other);

    /// False when the name is empty or already registered.
    static bool registerSelectionType(const MString& selTypeName, int priority = 0);
    static bool deregisterSelectionType(const MString& selTypeName);
    /// The priority a type was registered with; -1 when it is not registered.
    static int getSelectionTypePriority(const MString& selTypeName);

    /// Number of bits: the built-in types and room for registered ones.
    static constexpr unsigned int kBitCount = 256;

private:
    std::bitset<kBitCount> m_bits;
};
