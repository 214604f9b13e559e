// Messages about polygon meshes: topology and UV set changes.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

/// vnhost looks at the watched meshes when it goes idle (a top-level run ends): a topology
/// callback is called once when the mesh's faces (their counts or vertices) differ from the
/// last look, a UV set callback once per set added or deleted. The mesh has no current UV set
/// of its own here, so kCurrentUVSetChanged is never sent; component id maps
/// (addPolyComponentIdChangedCallback) are not provided. Colour set callbacks are accepted but
/// never called: meshes here have no colour sets (nothing can add, delete or choose one).
/// deletedId() is the id a component map would give a deleted component.
class OPENMAYA_EXPORT MPolyMessage : public MMessage {
public:
    enum { kVertexIndex = 0, kEdgeIndex = 1, kFaceIndex = 2, kLastErrorIndex = 3 };
    enum MessageType { kUVSetAdded = 0, kUVSetDeleted = 1, kCurrentUVSetChanged = 2 };
    typedef void (*MNodeStringTypeFunction)(
        MObject& node, const MString& name, MPolyMessage::MessageType type, void* clientData);
    enum ColorSetMessageType {
        kColorSetAdded = 0,
        kColorSetDeleted = 1,
        kCurrentColorSetChanged = 2
    };
    typedef void (*MNodeStringTypeColorSetFunction)(MObject& node, const MString& name,
        MPolyMessage::ColorSetMessageType type, void* clientData);

    static MCallbackId addPolyTopologyChangedCallback(MObject& node, MMessage::MNodeFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addUVSetChangedCallback(MObject& node,
        MPolyMessage::MNodeStringTypeFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addColorSetChangedCallback(MObject& node,
        MPolyMessage::MNodeStringTypeColorSetFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static unsigned int deletedId();
    static const char* className();
};
