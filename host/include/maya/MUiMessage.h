// Callbacks on the host's user interface: the 3D views' renders and removal.
#pragma once

#include <maya/MCallbackId.h>
#include <maya/MMessage.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

/// Render callbacks receive the panel's name. Removed through MMessage::removeCallback, like
/// every other callback; a plug-in's callbacks left at unload are removed with a warning.
class OPENMAYA_EXPORT MUiMessage : public MMessage {
public:
    static MCallbackId add3dViewPostRenderMsgCallback(const MString& panelName,
        MMessage::MStringFunction func, void* clientData = NULL, MStatus* ReturnStatus = NULL);
    static MCallbackId add3dViewPreRenderMsgCallback(const MString& panelName,
        MMessage::MStringFunction func, void* clientData = NULL, MStatus* ReturnStatus = NULL);
    static MCallbackId add3dViewDestroyMsgCallback(const MString& panelName,
        MMessage::MStringFunction func, void* clientData = NULL, MStatus* ReturnStatus = NULL);
    static MCallbackId addUiDeletedCallback(const MString& uiName, MMessage::MBasicFunction func,
        void* clientData = NULL, MStatus* ReturnStatus = NULL);
    static MCallbackId addCameraChangedCallback(const MString& panelName,
        MMessage::MStringNode func, void* clientData = NULL, MStatus* ReturnStatus = NULL);
};
