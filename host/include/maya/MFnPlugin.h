// Registration of a plug-in's node types, commands and contexts with the host.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

/// Function set over the plug-in object the host passes to the load and unload entries.
/// Everything registered through it belongs to that plug-in: the host refuses to unload the
/// plug-in while nodes of its types exist and removes what is left registered when it unloads.
class OPENMAYA_EXPORT MFnPlugin : public MFnBase {
public:
    MFnPlugin();
    MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
        const char* requiredApiVersion = "Any", MStatus* ReturnStatus = 0L);
    ~MFnPlugin() override;

    MFn::Type type() const override;

    MStatus registerNode(const MString& typeName, const MTypeId& typeId,
        MCreatorFunction creatorFunction, MInitializeFunction initFunction,
        MPxNode::Type type = MPxNode::kDependNode, const MString* classification = nullptr);
    /// Also removes shapes (there is no deregisterShape).
    MStatus deregisterNode(const MTypeId& typeId);
    MStatus registerShape(const MString& typeName, const MTypeId& typeId,
        MCreatorFunction creatorFunction, MInitializeFunction initFunction,
        MCreatorFunction uiCreatorFunction, const MString* classification = nullptr);
    /// Registers a plug-in transform (an MPxTransform) with its matrix class:
    /// `xformCreatorFunction` makes the node's MPxTransformationMatrix (null: the default class).
    /// Deregister with deregisterNode.
    MStatus registerTransform(const MString& typeName, const MTypeId& typeId,
        MCreatorFunction creatorFunction, MInitializeFunction initFunction,
        MCreateXformMatrixFunction xformCreatorFunction, const MTypeId& xformId,
        const MString* classification = nullptr);
    MStatus registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
        MCreateSyntaxFunction createSyntaxFunction = nullptr);
    MStatus deregisterCommand(const MString& commandName);
    MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction);
    MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction,
        const MString& toolCmdName, MCreatorFunction toolCmdCreator,
        MCreateSyntaxFunction toolCmdSyntax = nullptr);
    MStatus deregisterContextCommand(const MString& commandName);
    MStatus deregisterContextCommand(const MString& commandName, const MString& toolCmdName);

    MString vendor(MStatus* ReturnStatus = nullptr) const;
    MString version(MStatus* ReturnStatus = nullptr) const;
    MString apiVersion(MStatus* ReturnStatus = nullptr) const;
    MString name(MStatus* ReturnStatus = nullptr) const;
    MString loadPath(MStatus* ReturnStatus = nullptr) const;
    MStatus setName(const MString& newName, bool allowRename = true);

    static MObject findPlugin(const MString& pluginName);
    static bool isNodeRegistered(const MString& typeName);

private:
    MObject m_plugin;
};

/// The load and unload entries every plug-in exports.
PLUGIN_EXPORT MStatus initializePlugin(MObject obj);
PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj);
