// The host session.
#include "scene/session.h"

#include "base/output.h"
#include "command/contextRegistry.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "scene/modules.h"
#include "scene/pluginLoader.h"

namespace vnhost {
namespace {

bool s_started = false;
MGlobal::MMayaState s_state = MGlobal::kInteractive;

} // namespace

void startSession(const SessionOptions& options)
{
    if (s_started)
        return;
    s_started = true;
    s_state = options.state;
    registerCoreNodeTypes();
    registerDagNodeTypes();
    registerAnimNodeTypes();
    registerGeometryNodeTypes();
    registerDeformerNodeTypes();
    registerBuiltinCommands();
    registerDagCommands();
    registerAnimCommands();
    registerGeometryCommands();
    registerDeformerCommands();
    registerSceneCommands();
    registerFileCommands();
    registerViewportCommands();
    registerSnapshotCommands();
    registerInteractionCommands();
    loadModules();
    // An empty scene with its default nodes, unmodified.
    Scene::instance().clear();
    setSceneModified(false);
}

void endSession()
{
    if (!s_started)
        return;
    messages::event("quitApplication");
    // The current tool cleans up (callbacks, manipulators) while the scene is still there.
    ContextRegistry::instance().setCurrent(kSelectToolName);
    // Plug-in nodes must go before their modules: first the undo queue, then the scene.
    UndoQueue::instance().flush();
    Scene::instance().clear();
    PluginLoader::instance().unloadAll();
    UndoQueue::instance().flush();
    output::flush();
    s_started = false;
}

MGlobal::MMayaState sessionState()
{
    return s_state;
}

} // namespace vnhost
