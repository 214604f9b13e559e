// The host session.
#include "scene/session.h"

#include "base/output.h"
#include "command/contextRegistry.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "scene/modules.h"
#include "scene/pluginLoader.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vnhost {
namespace {

bool s_started = false;
MGlobal::MMayaState s_state = MGlobal::kInteractive;

} // namespace

// Deformers and other geometry computes make buffers of megabytes (a copy of the points, their
// weights) on every evaluation and free them before it ends. By default the C library maps
// large blocks afresh and hands the free top of the heap back to the system, so every
// evaluation faults those megabytes back in page by page (about 1,400 faults, a few
// milliseconds, per evaluation of a 100,000-point deformer). The session keeps freed memory
// for reuse, up to 128 MB at the top of the heap, and serves blocks up to 32 MB (the largest
// the library itself would move its threshold to) from the heap. The renderer's device sets it
// again once it is up.
void keepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void startSession(const SessionOptions& options)
{
    if (s_started)
        return;
    s_started = true;
    s_state = options.state;
    keepFreedMemory();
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
