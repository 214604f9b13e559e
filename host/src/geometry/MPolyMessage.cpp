// MPolyMessage: topology and UV set changes of watched meshes, seen when the host goes idle.
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/node.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MPolyMessage.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vnhost::geometry {

namespace {

// Finds topology and UV set changes by comparing snapshots of a mesh. watch() registers a function
// under a topic and stores a first snapshot under the callback id. lookAtMeshes, installed as an
// idle hook, takes a new snapshot for the topology and UV set entries, calls the function where
// the two differ, and keeps the new one. Several edits between two passes are therefore seen as
// one difference, and an edit undone in between is not seen.
constexpr const char* kTopologyTopic = "polyTopology";
constexpr const char* kUVSetTopic = "polyUVSet";
constexpr const char* kColorSetTopic = "polyColorSet";

/// What a callback saw of its mesh at the last look.
struct Seen {
    std::vector<int> counts, connects;
    std::vector<std::string> uvSets;
};

// Keyed by callback id, not by mesh, so two callbacks on one mesh each compare with their own last
// look.
std::map<MCallbackId, Seen>& seen()
{
    static std::map<MCallbackId, Seen> map;
    return map;
}

// A shape without an output mesh gives empty lists, which later compare as a topology change or as
// the loss of its UV sets.
Seen lookAt(const MObject& shape)
{
    Seen now;
    MObject holder;
    if (const MeshData* mesh = MeshNode::outputOf(shape, holder)) {
        now.counts = mesh->faceCounts();
        now.connects = mesh->faceConnects();
        for (const MeshUVSet& set : mesh->uvSets())
            now.uvSets.push_back(set.name);
    }
    return now;
}

void lookAtMeshes()
{
    Callbacks& callbacks = Callbacks::instance();
    for (const char* topic : {kTopologyTopic, kUVSetTopic}) {
        if (!callbacks.has(topic))
            continue;
        // Comparing pointers is enough because the loop takes the constants themselves. The topic
        // also decides which function type the stored pointer is cast back to.
        const bool topology = topic == kTopologyTopic;
        callbacks.forEach(topic, nullptr, [&](const Callbacks::Entry& entry) {
            const std::shared_ptr<Node> node = entry.node.lock();
            auto last = seen().find(entry.id);
            if (!node || !node->isAlive() || last == seen().end())
                return;
            MObject shape = node->object();
            Seen now = lookAt(shape);
            if (topology) {
                // Only face sizes and vertex indices are compared, so moved points are not
                // reported. Splitting a quad turns counts {4} into {3, 3} and calls the function.
                if (now.counts != last->second.counts || now.connects != last->second.connects)
                    reinterpret_cast<MMessage::MNodeFunction>(const_cast<void*>(entry.function))(
                        shape, entry.clientData);
            } else {
                auto call = [&](const std::string& name, MPolyMessage::MessageType type) {
                    reinterpret_cast<MPolyMessage::MNodeStringTypeFunction>(const_cast<void*>(
                        entry.function))(shape, MString(name.c_str()), type, entry.clientData);
                };
                // Sets are matched by name: going from {a, b} to {a, c} reports c added, then b
                // deleted, so a rename arrives as that pair. This refers into the stored snapshot,
                // which must stay in place until both loops are done.
                const std::vector<std::string>& before = last->second.uvSets;
                for (const std::string& name : now.uvSets)
                    if (std::find(before.begin(), before.end(), name) == before.end())
                        call(name, MPolyMessage::kUVSetAdded);
                for (const std::string& name : before)
                    if (std::find(now.uvSets.begin(), now.uvSets.end(), name) == now.uvSets.end())
                        call(name, MPolyMessage::kUVSetDeleted);
            }
            // The snapshot was taken before the calls, so a change the function itself makes to
            // the mesh is found on the next pass.
            seen()[entry.id] = std::move(now);
        });
    }
}

MCallbackId watch(
    const char* topic, MObject& node, const void* function, void* clientData, MStatus* status)
{
    std::shared_ptr<Node> shape = Node::sharedFrom(node);
    if (!function || !shape || !shape->isAlive() || !node.hasFn(MFn::kMesh)) {
        output::error("MPolyMessage: give a function and a mesh shape in the scene.");
        if (status)
            *status = MStatus::kInvalidParameter;
        return 0;
    }
    messages::addIdleHook(&lookAtMeshes);
    const MCallbackId id = Callbacks::instance().add(topic, function, clientData, shape);
    // The baseline for the first comparison; lookAtMeshes skips an id that has none.
    seen()[id] = lookAt(node);
    if (status)
        *status = MStatus::kSuccess;
    return id;
}

} // namespace

} // namespace vnhost::geometry

MCallbackId MPolyMessage::addPolyTopologyChangedCallback(
    MObject& node, MMessage::MNodeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return vnhost::geometry::watch(vnhost::geometry::kTopologyTopic, node,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MPolyMessage::addUVSetChangedCallback(
    MObject& node, MNodeStringTypeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return vnhost::geometry::watch(vnhost::geometry::kUVSetTopic, node,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MPolyMessage::addColorSetChangedCallback(
    MObject& node, MNodeStringTypeColorSetFunction func, void* clientData, MStatus* ReturnStatus)
{
    return vnhost::geometry::watch(vnhost::geometry::kColorSetTopic, node,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

unsigned int MPolyMessage::deletedId()
{
    return 0xFFFFFFFFu;
}

const char* MPolyMessage::className()
{
    return "MPolyMessage";
}
