// MFnPlugin: a plug-in's registrations, routed to the host's registries.
#include "command/commandRegistry.h"
#include "dag/pluginTransform.h"
#include "dg/nodeTypeRegistry.h"
#include "scene/pluginLoader.h"

#include <maya/MFnPlugin.h>

namespace vnhost {
namespace {

// Routes a plug-in's registrations to the node type and command registries, tagging them with the
// plug-in's name. The function set must first be built on a plug-in object; until then m_plugin
// does not lead to one and the calls answer kInvalidParameter. A registration call checks the
// plug-in, asks the registry, then passes the status through logged(), which adds a line to the
// plug-in's own log and returns the status unchanged. The text queries read fields of the same
// plug-in object, some of which the constructor filled in.
PluginObject* pluginOf(const MObject& object)
{
    return dynamic_cast<PluginObject*>(object.get());
}

// Records one registration call in the plug-in's log and passes its status on.
MStatus logged(const MObject& object, const std::string& call, const MString& name, MStatus status)
{
    // A successful call adds a line such as "registerNode spring: ok". The status is recorded but
    // never altered, so callers can return this function's result directly.
    if (PluginObject* plugin = pluginOf(object))
        plugin->registrationLog.push_back(
            call + " " + name.asChar() + ": " + (status ? "ok" : "failed"));
    return status;
}

std::string pluginName(const MObject& object)
{
    PluginObject* plugin = pluginOf(object);
    // An empty name stands for "not a plug-in"; the registration methods rule that case out before
    // they ask for the name.
    return plugin ? plugin->name : std::string();
}

} // namespace
} // namespace vnhost

using vnhost::logged;
using vnhost::pluginName;
using vnhost::pluginOf;

MFnPlugin::MFnPlugin() = default;

MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version,
    const char* requiredApiVersion, MStatus* ReturnStatus)
{
    vnhost::PluginObject* plugin = pluginOf(object);
    if (!plugin) {
        // ReturnStatus is optional, so it is tested before each write.
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return;
    }
    // Set just after the check has passed. An object of another kind leaves m_plugin unset, and
    // later registrations through this function set are refused.
    m_plugin = object;
    // The unload entry builds its function set with "Unknown" texts; keep what the load said.
    if (vendor && std::string(vendor) != "Unknown")
        plugin->vendor = vendor;
    if (version && std::string(version) != "Unknown")
        plugin->version = version;
    if (requiredApiVersion)
        plugin->apiVersion = requiredApiVersion;
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
}

MFnPlugin::~MFnPlugin() = default;

MFn::Type MFnPlugin::type() const
{
    return MFn::kPlugin;
}

MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId,
    MCreatorFunction creatorFunction, MInitializeFunction initFunction, MPxNode::Type type,
    const MString*)
{
    // Checked before the registry is touched, so that nothing gets registered under an empty
    // plug-in name. The other registration methods start the same way.
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    MStatus status = vnhost::NodeTypeRegistry::instance().registerPluginNode(
        typeName, typeId, creatorFunction, initFunction, type, pluginName(m_plugin));
    return logged(m_plugin, "registerNode", typeName, status);
}

MStatus MFnPlugin::registerTransform(const MString& typeName, const MTypeId& typeId,
    MCreatorFunction creatorFunction, MInitializeFunction initFunction,
    MCreateXformMatrixFunction xformCreatorFunction, const MTypeId&, const MString*)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    // A transform is an ordinary plug-in node of type kTransformNode; its matrix creator is held
    // separately, under the numeric type id.
    MStatus status = vnhost::NodeTypeRegistry::instance().registerPluginNode(typeName, typeId,
        creatorFunction, initFunction, MPxNode::kTransformNode, pluginName(m_plugin));
    // Stored only after the node type was accepted. A refused registration, for example of an id
    // already in use, must not change the matrix creator held for that id.
    if (status)
        vnhost::dag::setTransformMatrixCreator(typeId.id(), xformCreatorFunction);
    return logged(m_plugin, "registerTransform", typeName, status);
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    vnhost::dag::forgetTransformMatrixCreator(typeId.id());
    MStatus status
        = vnhost::NodeTypeRegistry::instance().deregisterNode(typeId, pluginName(m_plugin));
    // Only the id is known here, so the log shows the number in place of a type name. Adding it to
    // an empty MString turns it into text.
    return logged(m_plugin, "deregisterNode", MString("") + typeId.id(), status);
}

MStatus MFnPlugin::registerShape(const MString& typeName, const MTypeId& typeId,
    MCreatorFunction creatorFunction, MInitializeFunction initFunction,
    MCreatorFunction uiCreatorFunction, const MString*)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    // Shapes go through the same registry call as nodes, with the user interface creator as an
    // extra last argument.
    MStatus status
        = vnhost::NodeTypeRegistry::instance().registerPluginNode(typeName, typeId, creatorFunction,
            initFunction, MPxNode::kSurfaceShape, pluginName(m_plugin), uiCreatorFunction);
    return logged(m_plugin, "registerShape", typeName, status);
}

MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
    MCreateSyntaxFunction createSyntaxFunction)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    MStatus status = vnhost::CommandRegistry::instance().registerPluginCommand(
        commandName.asChar(), creatorFunction, createSyntaxFunction, pluginName(m_plugin));
    return logged(m_plugin, "registerCommand", commandName, status);
}

MStatus MFnPlugin::deregisterCommand(const MString& commandName)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    // The plug-in's name goes along with the command name, so the registry can tell who is asking.
    MStatus status = vnhost::CommandRegistry::instance().deregisterCommand(
        commandName.asChar(), pluginName(m_plugin));
    return logged(m_plugin, "deregisterCommand", commandName, status);
}

MStatus MFnPlugin::registerContextCommand(
    const MString& commandName, MCreatorFunction creatorFunction)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    MStatus status = vnhost::CommandRegistry::instance().registerContextCommand(
        commandName.asChar(), creatorFunction, pluginName(m_plugin));
    return logged(m_plugin, "registerContextCommand", commandName, status);
}

MStatus MFnPlugin::registerContextCommand(const MString& commandName,
    MCreatorFunction creatorFunction, const MString& toolCmdName, MCreatorFunction toolCmdCreator,
    MCreateSyntaxFunction toolCmdSyntax)
{
    // Both halves go through the single-command methods, which check the plug-in and write their
    // own log lines.
    MStatus status = registerContextCommand(commandName, creatorFunction);
    if (!status)
        return status;
    status = registerCommand(toolCmdName, toolCmdCreator, toolCmdSyntax);
    // The pair is registered together or not at all: if the tool command is refused, the context
    // command is taken back. The status returned is still that of the tool command, not of the
    // undo.
    if (!status)
        deregisterContextCommand(commandName);
    return status;
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName)
{
    if (!pluginOf(m_plugin))
        return MStatus::kInvalidParameter;
    MStatus status = vnhost::CommandRegistry::instance().deregisterContextCommand(
        commandName.asChar(), pluginName(m_plugin));
    return logged(m_plugin, "deregisterContextCommand", commandName, status);
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName, const MString& toolCmdName)
{
    MStatus status = deregisterContextCommand(commandName);
    // Runs even if the context command could not be removed, so one failure does not leave the
    // other command behind. The first failure is the one returned; if the context command went
    // well, the tool command's status decides.
    MStatus toolStatus = deregisterCommand(toolCmdName);
    return status ? toolStatus : status;
}

namespace {

// One reader serves vendor, version, apiVersion, name and path; the member pointer picks the
// field. Without a plug-in the text is empty and the status, if asked for, is kInvalidParameter.
MString pluginText(
    const MObject& object, std::string vnhost::PluginObject::*field, MStatus* ReturnStatus)
{
    vnhost::PluginObject* plugin = pluginOf(object);
    if (ReturnStatus)
        *ReturnStatus = plugin ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return plugin ? MString((plugin->*field).c_str()) : MString();
}

} // namespace

MString MFnPlugin::vendor(MStatus* ReturnStatus) const
{
    return pluginText(m_plugin, &vnhost::PluginObject::vendor, ReturnStatus);
}

MString MFnPlugin::version(MStatus* ReturnStatus) const
{
    return pluginText(m_plugin, &vnhost::PluginObject::version, ReturnStatus);
}

MString MFnPlugin::apiVersion(MStatus* ReturnStatus) const
{
    return pluginText(m_plugin, &vnhost::PluginObject::apiVersion, ReturnStatus);
}

MString MFnPlugin::name(MStatus* ReturnStatus) const
{
    return pluginText(m_plugin, &vnhost::PluginObject::name, ReturnStatus);
}

MString MFnPlugin::loadPath(MStatus* ReturnStatus) const
{
    MString path = pluginText(m_plugin, &vnhost::PluginObject::path, ReturnStatus);
    // The end index of substring is inclusive, hence the minus one: for "/opt/plug/a.so" the last
    // slash is at 9, and characters 0 to 8 give "/opt/plug".
    const int slash = path.rindex('/');
    return slash > 0 ? path.substring(0, slash - 1) : path;
}

MStatus MFnPlugin::setName(const MString&, bool)
{
    // Plug-ins are known by their file name; renaming would break unloadPlugin by name.
    return MStatus::kNotImplemented;
}

MObject MFnPlugin::findPlugin(const MString& pluginName)
{
    auto plugin = vnhost::PluginLoader::instance().find(pluginName.asChar());
    // A name that is not loaded gives a null MObject. The cast to the base class shares ownership
    // with the loader's pointer.
    return plugin ? MObject(std::static_pointer_cast<vnhost::Object>(plugin)) : MObject();
}

bool MFnPlugin::isNodeRegistered(const MString& typeName)
{
    // Asks the registry by name without regard to which plug-in registered the type.
    return vnhost::NodeTypeRegistry::instance().find(typeName.asChar()) != nullptr;
}
