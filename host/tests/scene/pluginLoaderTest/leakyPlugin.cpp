// A test plug-in that leaves its registrations and a message callback behind when it unloads,
// or (built with FAIL_TO_LOAD) fails its load entry after registering a command.
#include <maya/MDGMessage.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>

namespace {

class LeakyNode : public MPxNode {
public:
    static void* creator() { return new LeakyNode; }
    static MStatus initialize() { return MStatus::kSuccess; }
};

class LeakyCommand : public MPxCommand {
public:
    static void* creator() { return new LeakyCommand; }
    MStatus doIt(const MArgList&) override { return MStatus::kSuccess; }
};

[[maybe_unused]] void onNodeAdded(MObject&, void*) { }

} // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject obj)
{
    MFnPlugin plugin(obj, "Test", "1.0", "Any");
    MStatus status = plugin.registerCommand(LEAKY_NAME "Command", LeakyCommand::creator);
    if (!status)
        return status;
#ifdef FAIL_TO_LOAD
    return MStatus::kFailure;
#else
    status = plugin.registerNode(
        LEAKY_NAME "Node", MTypeId(0x7FF80 + LEAKY_ID), LeakyNode::creator, LeakyNode::initialize);
    if (!status)
        return status;
    MDGMessage::addNodeAddedCallback(onNodeAdded);
    return MStatus::kSuccess;
#endif
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject)
{
    return MStatus::kSuccess;
}
