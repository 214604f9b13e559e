// The host's pool of worker threads, for plug-in code that splits work into parallel tasks.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

/// A task's return value (unused by the host).
typedef void* MThreadRetVal;
/// The root of the tasks of one parallel region; opaque to callers.
class MThreadRootTask;
/// A task: runs on a pool thread with the data given to createTask.
typedef MThreadRetVal (*MThreadFunc)(void* data);
/// The body of a parallel region: runs on the calling thread and creates tasks under `root`.
typedef void (*MThreadCallbackFunc)(void* data, MThreadRootTask* root);

/// A process-wide pool of worker threads; all members are static.
///
/// Use: init(), then newParallelRegion(body, data); the body calls createTask(task, data, root)
/// for each piece of work and executeAndJoin(root) to wait for all of them; then release().
///
/// The pool has one thread per core the process may run on (the machine's cores, within its
/// affinity mask), the calling thread included. init() is reference counted: every init needs
/// a matching release, and the pool's threads go with the last release. Every member may be
/// called from any thread, also from a task running on the pool (a nested region): a thread
/// that waits for tasks runs pool work meanwhile, so waiting never deadlocks.
///
/// Tasks of one region start as they are created and may run in any order and at the same
/// time; they must not write the same data. A region whose body returns with tasks still
/// running waits for them before newParallelRegion returns.
class OPENMAYA_EXPORT MThreadPool {
public:
    /// Starts the pool (the first call) or adds a reference to it.
    static MStatus init();
    /// Runs `func(data, root)` on the calling thread with a fresh root, then waits for every
    /// task created under that root. Fails (with an error line) when the pool is not
    /// initialised, `func` is null, or a task or the body threw.
    static MStatus newParallelRegion(MThreadCallbackFunc func, void* data);
    /// Starts `func(data)` on the pool as a task of `root`'s region. Fails for a null function
    /// or root.
    static MStatus createTask(MThreadFunc func, void* data, MThreadRootTask* root);
    /// Waits until every task created under `root` so far has finished; the calling thread
    /// runs pool work while it waits. Fails for a null root, or when a task threw.
    static MStatus executeAndJoin(MThreadRootTask* root);
    /// Drops a reference; the last one stops the pool. A release without a matching init
    /// does nothing.
    static void release();

private:
    MThreadPool() = delete;
};
