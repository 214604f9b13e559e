// The fidelity test plug-in: one node, deformer, locator and command of each common kind,
// registered as a third-party plug-in registers them.
#include "fidelityCommands.h"
#include "fidelityNodes.h"
#include "fidelityTransform.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>

// Connects the plug-in's classes to Maya on load and takes them out again on unload. Registration
// is a chain in which a single status is carried from step to step, so the first failure skips the
// rest, is printed and becomes the result of the load. Unloading first removes the callbacks, then
// deregisters commands and nodes in the reverse of the order they were registered in.
MStatus initializePlugin(MObject object)
{
    MFnPlugin plugin(object, "Fidelity Tests", "1.0", "Any");
    MStatus status = plugin.registerNode(
        "fidelityRamp", FidelityRamp::id, FidelityRamp::creator, FidelityRamp::initialize);
    // The node kind has to match the base class, here a deformer; without it Maya would register a
    // plain dependency node.
    if (status)
        status = plugin.registerNode("fidelityLift", FidelityLift::id, FidelityLift::creator,
            FidelityLift::initialize, MPxNode::kDeformerNode);
    if (status)
        status = plugin.registerNode("fidelityMarker", FidelityMarker::id, FidelityMarker::creator,
            FidelityMarker::initialize, MPxNode::kLocatorNode);
    if (status)
        status = plugin.registerTransform("fidelityRock", FidelityRock::id, FidelityRock::creator,
            FidelityRock::initialize, FidelityRockMatrix::creator, FidelityRockMatrix::id);
    // This transform has no matrix class of its own, so it passes no matrix creator and names the
    // id of the base matrix.
    if (status)
        status = plugin.registerTransform("fidelityPost", FidelityPost::id, FidelityPost::creator,
            FidelityPost::initialize, nullptr, MPxTransformationMatrix::baseTransformationMatrixId);
    if (status)
        status = plugin.registerCommand(
            "fidelityCopyXform", FidelityCopyXform::creator, FidelityCopyXform::newSyntax);
    if (status)
        status
            = plugin.registerCommand("fidelityRig", FidelityRig::creator, FidelityRig::newSyntax);
    if (status)
        status = plugin.registerCommand(
            "fidelityListen", FidelityListen::creator, FidelityListen::newSyntax);
    if (status)
        status = plugin.registerCommand(
            "fidelityHold", FidelityHold::creator, FidelityHold::newSyntax);
    if (status)
        status = plugin.registerCommand(
            "fidelityFileIO", FidelityFileIO::creator, FidelityFileIO::newSyntax);
    if (!status)
        status.perror("fidelity: registration");
    return status;
}

MStatus uninitializePlugin(MObject object)
{
    MFnPlugin plugin(object);
    // Callbacks point at functions inside the plug-in, so they must be gone before its code is
    // unloaded.
    removeFidelityCallbacks();
    plugin.deregisterCommand("fidelityFileIO");
    plugin.deregisterCommand("fidelityHold");
    plugin.deregisterCommand("fidelityListen");
    plugin.deregisterCommand("fidelityRig");
    plugin.deregisterCommand("fidelityCopyXform");
    plugin.deregisterNode(FidelityPost::id);
    plugin.deregisterNode(FidelityRock::id);
    plugin.deregisterNode(FidelityMarker::id);
    plugin.deregisterNode(FidelityLift::id);
    plugin.deregisterNode(FidelityRamp::id);
    return MStatus::kSuccess;
}
