// Messages about changes of the DAG: parents and children added, removed or reordered.
#pragma once

#include <maya/MMessage.h>

class MDagPath;

/// The host sends kChildAdded and kParentAdded when a DAG node goes under a parent (made, put
/// back by undo, or reparented), kChildRemoved and kParentRemoved when it leaves one (deleted
/// or reparented), each with the child's and the parent's paths (the parent's is an empty path
/// for the world). Callbacks bound to a node hear the child messages of that node as parent and
/// the parent messages of it as child; addAllDagChangesCallback with a node hears both. The host
/// has no instancing: instance messages are never sent (their registrations are accepted).
///
/// World-matrix callbacks are called when the host goes idle (a top-level run ended) and the
/// node's world matrix differs from the last look, with the flags of the parts that changed as
/// read back from the world matrix: translation, rotation, scale and shear (pivot changes that
/// leave the matrix as it was are not seen).
class OPENMAYA_EXPORT MDagMessage : public MMessage {
public:
    enum DagMessage {
        kInvalidMsg = -1,
        kParentAdded = 0,
        kParentRemoved = 1,
        kChildAdded = 2,
        kChildRemoved = 3,
        kChildReordered = 4,
        kInstanceAdded = 5,
        kInstanceRemoved = 6,
        kLast = 7
    };
    enum MatrixModifiedFlags {
        kScaleX = 1 << 0,
        kScaleY = 1 << 1,
        kScaleZ = 1 << 2,
        kShearXY = 1 << 3,
        kShearXZ = 1 << 4,
        kShearYZ = 1 << 5,
        kRotateX = 1 << 6,
        kRotateY = 1 << 7,
        kRotateZ = 1 << 8,
        kTranslateX = 1 << 9,
        kTranslateY = 1 << 10,
        kTranslateZ = 1 << 11,
        kScalePivotX = 1 << 12,
        kScalePivotY = 1 << 13,
        kScalePivotZ = 1 << 14,
        kRotatePivotX = 1 << 15,
        kRotatePivotY = 1 << 16,
        kRotatePivotZ = 1 << 17,
        kScaleTransX = 1 << 18,
        kScaleTransY = 1 << 19,
        kScaleTransZ = 1 << 20,
        kRotateTransX = 1 << 21,
        kRotateTransY = 1 << 22,
        kRotateTransZ = 1 << 23,
        kRotateOrientX = 1 << 24,
        kRotateOrientY = 1 << 25,
        kRotateOrientZ = 1 << 26,
        kRotateOrder = 1 << 27,
        kAll = (1 << 28) - 1,
        kScale = kScaleX | kScaleY | kScaleZ,
        kShear = kShearXY | kShearXZ | kShearYZ,
        kRotation = kRotateX | kRotateY | kRotateZ,
        kTranslation = kTranslateX | kTranslateY | kTranslateZ,
        kScalePivot = kScalePivotX | kScalePivotY | kScalePivotZ,
        kRotatePivot = kRotatePivotX | kRotatePivotY | kRotatePivotZ,
        kScalePivotTrans = kScaleTransX | kScaleTransY | kScaleTransZ,
        kRotatePivotTrans = kRotateTransX | kRotateTransY | kRotateTransZ,
        kRotateOrient = kRotateOrientX | kRotateOrientY | kRotateOrientZ
    };
    typedef void (*MMessageParentChildFunction)(
        MDagMessage::DagMessage msgType, MDagPath& child, MDagPath& parent, void* clientData);
    typedef void (*MWorldMatrixModifiedFunction)(
        MObject& transformNode, MDagMessage::MatrixModifiedFlags& modified, void* clientData);

    static MCallbackId addAllDagChangesCallback(MDagMessage::MMessageParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addAllDagChangesCallback(MDagPath& node,
        MDagMessage::MMessageParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addAllDagChangesDagPathCallback(MDagPath& node,
        MDagMessage::MMessageParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);

    static MCallbackId addDagCallback(DagMessage msgType,
        MDagMessage::MMessageParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addDagCallback(MDagPath& node, DagMessage msgType,
        MDagMessage::MMessageParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addDagDagPathCallback(MDagPath& node, DagMessage msgType,
        MDagMessage::MMessageParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);

    static MCallbackId addParentAddedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addParentAddedCallback(MDagPath& node, MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addParentAddedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addParentRemovedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addParentRemovedCallback(MDagPath& node, MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addParentRemovedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildAddedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildAddedCallback(MDagPath& node, MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildAddedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildRemovedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildRemovedCallback(MDagPath& node, MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildRemovedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildReorderedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildReorderedCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addChildReorderedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceAddedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceAddedCallback(MDagPath& node, MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceAddedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceRemovedCallback(MMessage::MParentChildFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceRemovedCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addInstanceRemovedDagPathCallback(MDagPath& node,
        MMessage::MParentChildFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);

    static MCallbackId addWorldMatrixModifiedCallback(MDagPath& target,
        MDagMessage::MWorldMatrixModifiedFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static const char* className();
};
