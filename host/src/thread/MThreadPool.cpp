// The thread pool: a reference-counted oneTBB arena and task groups for parallel regions.
#include "base/output.h"

#include <maya/MThreadPool.h>

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

/// Released before a task is handed over and when it ends, acquired first thing when it starts
/// and after a join. oneTBB orders these already, inside the library; these accesses state the
/// same order in code a thread sanitizer sees, so the data a task reads from its creator (its
/// own captures included) and the results a joiner reads from its tasks are not reported as
/// races. One counter for all regions: a task acquires it before reading anything of its own.
static std::atomic<unsigned int> s_handoff{0};

/// The tasks of one region. Tasks catch what they throw and record it here, so a failing task
/// neither cancels its siblings nor unwinds through the pool.
class MThreadRootTask {
public:
    explicit MThreadRootTask(std::shared_ptr<oneapi::tbb::task_arena> arena)
        : m_arena(std::move(arena))
    {
    }

    void run(MThreadFunc func, void* data)
    {
        s_handoff.fetch_add(1, std::memory_order_release);
        m_arena->execute([&] {
            m_group.run([this, func, data] {
                s_handoff.load(std::memory_order_acquire);
                try {
                    func(data);
                } catch (const std::exception& e) {
                    fail(std::string("a task threw: ") + e.what());
                } catch (...) {
                    fail("a task threw an exception");
                }
                s_handoff.fetch_add(1, std::memory_order_release);
            });
        });
    }

    /// Waits for every task so far; returns the first failure recorded, or "".
    std::string join()
    {
        m_arena->execute([&] { m_group.wait(); });
        s_handoff.load(std::memory_order_acquire);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string failure;
        failure.swap(m_failure);
        return failure;
    }

    void fail(const std::string& why)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure.empty())
            m_failure = why;
    }

private:
    std::shared_ptr<oneapi::tbb::task_arena> m_arena;
    oneapi::tbb::task_group m_group;
    std::mutex m_mutex;
    std::string m_failure;
};

namespace {

struct Pool {
    std::mutex mutex;
    unsigned int references = 0;
    /// Held by each running region too, so a release during a region cannot pull the arena
    /// away from under it.
    std::shared_ptr<oneapi::tbb::task_arena> arena;
};

Pool& pool()
{
    static Pool s_pool;
    return s_pool;
}

std::shared_ptr<oneapi::tbb::task_arena> currentArena()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.arena;
}

} // namespace

MStatus MThreadPool::init()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.references++ == 0) {
        // One thread per core available to the process; the thread that waits is one of them.
        p.arena
            = std::make_shared<oneapi::tbb::task_arena>(oneapi::tbb::info::default_concurrency());
        p.arena->initialize();
    }
    return MStatus::kSuccess;
}

void MThreadPool::release()
{
    Pool& p = pool();
    std::shared_ptr<oneapi::tbb::task_arena> last;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.references == 0)
            return;
        if (--p.references == 0)
            last.swap(p.arena);
    }
    // The arena's threads are let go outside the lock (a running region may still hold it).
}

MStatus MThreadPool::newParallelRegion(MThreadCallbackFunc func, void* data)
{
    if (!func) {
        vnhost::output::error("MThreadPool::newParallelRegion: the region function is null.");
        return MStatus::kInvalidParameter;
    }
    std::shared_ptr<oneapi::tbb::task_arena> arena = currentArena();
    if (!arena) {
        vnhost::output::error("MThreadPool::newParallelRegion: the thread pool is not "
                              "initialised (call MThreadPool::init first).");
        return MStatus::kFailure;
    }
    MThreadRootTask root(std::move(arena));
    try {
        func(data, &root);
    } catch (const std::exception& e) {
        root.fail(std::string("the region function threw: ") + e.what());
    } catch (...) {
        root.fail("the region function threw an exception");
    }
    // Tasks the body did not join are waited for here: none may outlive its root.
    const std::string failure = root.join();
    if (!failure.empty()) {
        vnhost::output::error("MThreadPool::newParallelRegion: " + failure + ".");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}

MStatus MThreadPool::createTask(MThreadFunc func, void* data, MThreadRootTask* root)
{
    if (!func || !root) {
        vnhost::output::error(std::string("MThreadPool::createTask: the ")
            + (func ? "root task" : "task function") + " is null.");
        return MStatus::kInvalidParameter;
    }
    root->run(func, data);
    return MStatus::kSuccess;
}

MStatus MThreadPool::executeAndJoin(MThreadRootTask* root)
{
    if (!root) {
        vnhost::output::error("MThreadPool::executeAndJoin: the root task is null.");
        return MStatus::kInvalidParameter;
    }
    const std::string failure = root->join();
    if (!failure.empty()) {
        vnhost::output::error("MThreadPool::executeAndJoin: " + failure + ".");
        return MStatus::kFailure;
    }
    return MStatus::kSuccess;
}
