// MUiMessage: callbacks on the 3D views' renders and removal.
#include "base/output.h"
#include "dg/callbacks.h"
#include "viewport/panel.h"

#include <maya/MUiMessage.h>

#include <string>

namespace {

/// Registers a panel-bound callback after checking the function and the panel name.
MCallbackId addPanelCallback(const char* call, const char* topicName, const MString& panelName,
    const void* function, void* clientData, MStatus* ReturnStatus)
{
    const std::string panel = panelName.asChar();
    std::string problem;
    if (!function)
        problem = "give a function.";
    else if (vnhost::viewport::Panels::exist()
        && vnhost::viewport::Panels::instance().indexOf(panel) < 0)
        problem = "'" + panel + "' is not a model panel.";
    if (!problem.empty()) {
        vnhost::output::error(std::string("MUiMessage::") + call + ": " + problem);
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // In batch mode the panels do not exist; the callback is kept and never called.
    const MCallbackId id
        = vnhost::Callbacks::instance().add(topicName, function, clientData, nullptr, panel);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

} // namespace

MCallbackId MUiMessage::add3dViewPostRenderMsgCallback(const MString& panelName,
    MMessage::MStringFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addPanelCallback("add3dViewPostRenderMsgCallback", vnhost::viewport::topic::kPostRender,
        panelName, reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MUiMessage::add3dViewPreRenderMsgCallback(const MString& panelName,
    MMessage::MStringFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addPanelCallback("add3dViewPreRenderMsgCallback", vnhost::viewport::topic::kPreRender,
        panelName, reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MUiMessage::add3dViewDestroyMsgCallback(const MString& panelName,
    MMessage::MStringFunction func, void* clientData, MStatus* ReturnStatus)
{
    // Model panels live as long as the session, so this never fires; it is kept for removal.
    return addPanelCallback("add3dViewDestroyMsgCallback", vnhost::viewport::topic::kDestroy,
        panelName, reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MUiMessage::addUiDeletedCallback(
    const MString& uiName, MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func) {
        vnhost::output::error("MUiMessage::addUiDeletedCallback: give a function.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // No user-interface element of this host is ever deleted; kept so it can be removed.
    const MCallbackId id = vnhost::Callbacks::instance().add(
        "uiDeleted", reinterpret_cast<const void*>(func), clientData, nullptr, uiName.asChar());
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MCallbackId MUiMessage::addCameraChangedCallback(
    const MString& panelName, MMessage::MStringNode func, void* clientData, MStatus* ReturnStatus)
{
    return addPanelCallback("addCameraChangedCallback", vnhost::viewport::topic::kCameraChanged,
        panelName, reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}
