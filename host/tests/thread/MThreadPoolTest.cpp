// Tests of the thread pool: regions, tasks, joins, nesting and the reference count.
#include "base/output.h"

#include <maya/MThreadPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// Collects error lines (quietly) for the test's lifetime.
class ThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_observer = vnhost::output::addObserver(
            [this](vnhost::output::Kind kind, const std::string& text) {
                if (kind == vnhost::output::Kind::Error)
                    errors.push_back(text);
            });
        vnhost::output::pushQuiet();
    }
    // Runs even when an ASSERT ended the test early. The observer refers to this fixture, so it
    // must be removed before the fixture is destroyed, and the quiet level must be popped once for
    // the push in SetUp.
    void TearDown() override
    {
        vnhost::output::popQuiet();
        vnhost::output::removeObserver(m_observer);
    }
    std::vector<std::string> errors;

private:
    int m_observer = 0;
};

struct Chunked;
// A task receives a single pointer, so this bundles the shared work with the number of the chunk
// to fill.
struct ChunkTask {
    Chunked* work;
    unsigned int chunk;
};

/// Work split into chunks: chunk c fills values[c*size .. (c+1)*size) with i*i + salt.
struct Chunked {
    // Values start at -1, which i*i plus a salt of 0 or more never gives, so an unwritten element
    // shows up. The product is computed in size_t to keep it from wrapping in unsigned int. The
    // tasks store this object's address, so it must stay where it is; the atomic member already
    // rules out copying and moving.
    Chunked(unsigned int chunkCount, unsigned int chunkSize, long valueSalt)
        : values(static_cast<size_t>(chunkCount) * chunkSize, -1)
        , chunks(chunkCount)
        , size(chunkSize)
        , salt(valueSalt)
        , tasks(chunkCount)
    {
        for (unsigned int c = 0; c < chunks; ++c)
            tasks[c] = {this, c};
    }
    std::vector<long> values;
    unsigned int chunks;
    unsigned int size;
    long salt;
    std::vector<ChunkTask> tasks;
    /// Whether the region body joins its tasks itself (otherwise the region waits for them).
    bool joinInBody = true;
    /// Joins after the first half of the tasks too, and checks that half is done.
    bool joinTwice = false;
    // Starts true so that cases without a middle join pass the check.
    bool firstHalfDoneAtJoin = true;
    // Several threads increment this, hence atomic; the values need no such protection because the
    // chunks do not overlap.
    std::atomic<int> ran{0};
};

// Task body: chunk 2 of size 1000 writes elements 2000 to 2999 and nothing else, so no lock is
// needed.
MThreadRetVal fillChunk(void* data)
{
    auto* task = static_cast<ChunkTask*>(data);
    Chunked& work = *task->work;
    for (unsigned int i = task->chunk * work.size; i < (task->chunk + 1) * work.size; ++i)
        work.values[i] = static_cast<long>(i) * static_cast<long>(i) + work.salt;
    // Counted after the loop, so a task that is counted has written its whole chunk.
    ++work.ran;
    return nullptr;
}

void chunkedRegion(void* data, MThreadRootTask* root)
{
    auto* work = static_cast<Chunked*>(data);
    // With 10 chunks and a middle join, half is 5: tasks 0 to 4 are created and joined, the
    // counter must then read 5, and tasks 5 to 9 follow under the same root.
    const unsigned int half = work->joinTwice ? work->chunks / 2 : 0;
    for (unsigned int c = 0; c < work->chunks; ++c) {
        if (work->joinTwice && c == half) {
            EXPECT_TRUE(MThreadPool::executeAndJoin(root));
            work->firstHalfDoneAtJoin = work->ran == static_cast<int>(half);
        }
        EXPECT_TRUE(MThreadPool::createTask(fillChunk, &work->tasks[c], root));
    }
    // Without this join the body returns while tasks may still be running. The region call must
    // then wait for them, since they write into an object on the test's stack.
    if (work->joinInBody) {
        EXPECT_TRUE(MThreadPool::executeAndJoin(root));
    }
}

::testing::AssertionResult filledAsExpected(const Chunked& work)
{
    // The count is checked as well as the values, because a chunk filled twice would still hold
    // the right numbers.
    if (work.ran != static_cast<int>(work.chunks))
        return ::testing::AssertionFailure() << work.ran << " of " << work.chunks << " tasks ran";
    for (size_t i = 0; i < work.values.size(); ++i)
        if (work.values[i] != static_cast<long>(i * i) + work.salt)
            return ::testing::AssertionFailure() << "value " << i << " is " << work.values[i];
    return ::testing::AssertionSuccess();
}

TEST_F(ThreadPoolTest, TasksFillDisjointRangesAndAllRun)
{
    struct Case {
        unsigned int chunks;
        unsigned int size;
        bool joinInBody;
        bool joinTwice;
    };
    // The case with 0 chunks joins a root that has no tasks, which must succeed too.
    const Case cases[] = {
        {1, 7, true, false}, {4, 1000, true, false}, {64, 33, true, false}, {0, 0, true, false},
        {16, 50, false, false}, // the region waits for tasks the body left running
        {10, 20, true, true}, // a join in the middle, then more tasks under the same root
    };
    ASSERT_TRUE(MThreadPool::init());
    for (const Case& c : cases) {
        Chunked work(c.chunks, c.size, 11);
        work.joinInBody = c.joinInBody;
        work.joinTwice = c.joinTwice;
        EXPECT_TRUE(MThreadPool::newParallelRegion(chunkedRegion, &work));
        EXPECT_TRUE(filledAsExpected(work)) << c.chunks << " chunks of " << c.size;
        EXPECT_TRUE(work.firstHalfDoneAtJoin) << c.chunks << " chunks of " << c.size;
    }
    MThreadPool::release();
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A task that opens a region of its own runs on a pool thread and waits there: the waiting
// thread must take part in the work rather than block the pool.
struct Nested {
    // Held by pointer because the atomic member makes the type immovable, so a vector could not
    // store it directly.
    std::vector<std::unique_ptr<Chunked>> inner;
    std::vector<ChunkTask> outerTasks;
    std::atomic<int> regionsOk{0};
};
// The outer tasks carry only an index and a null work pointer, so they find the shared object
// here. It is set before the region starts and cleared after it returns, when no task can still
// read it.
Nested* g_nested = nullptr;

MThreadRetVal runInnerRegion(void* data)
{
    auto* task = static_cast<ChunkTask*>(data);
    if (MThreadPool::newParallelRegion(chunkedRegion, g_nested->inner[task->chunk].get()))
        ++g_nested->regionsOk;
    return nullptr;
}

void outerRegion(void* data, MThreadRootTask* root)
{
    auto* nested = static_cast<Nested*>(data);
    for (ChunkTask& task : nested->outerTasks)
        MThreadPool::createTask(runInnerRegion, &task, root);
    MThreadPool::executeAndJoin(root);
}

TEST_F(ThreadPoolTest, RegionsNestInsideTasks)
{
    ASSERT_TRUE(MThreadPool::init());
    Nested nested;
    const unsigned int outer = 12;
    for (unsigned int i = 0; i < outer; ++i) {
        // Each inner region gets its own salt, so values written into the wrong one would not
        // match.
        nested.inner.push_back(std::make_unique<Chunked>(8, 40, static_cast<long>(i)));
        nested.outerTasks.push_back({nullptr, i});
    }
    g_nested = &nested;
    EXPECT_TRUE(MThreadPool::newParallelRegion(outerRegion, &nested));
    g_nested = nullptr;
    EXPECT_EQ(nested.regionsOk, static_cast<int>(outer));
    for (unsigned int i = 0; i < outer; ++i)
        EXPECT_TRUE(filledAsExpected(*nested.inner[i])) << "inner region " << i;
    MThreadPool::release();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ThreadPoolTest, InitIsCountedAndTheLastReleaseStopsThePool)
{
    // A refused region makes the && stop early, so the untouched values are not examined.
    auto regionWorks = [] {
        Chunked work(3, 5, 2);
        return MThreadPool::newParallelRegion(chunkedRegion, &work) && filledAsExpected(work);
    };
    EXPECT_FALSE(regionWorks()); // never initialised
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not initialised"), std::string::npos) << errors[0];

    // The count goes to 2, then 1, where regions still work, then 0, where they are refused. The
    // unmatched release leaves it at 0, so the next init brings it to 1 and the release after that
    // stops the pool again.
    ASSERT_TRUE(MThreadPool::init());
    ASSERT_TRUE(MThreadPool::init());
    MThreadPool::release();
    EXPECT_TRUE(regionWorks()) << "one reference is still held";
    MThreadPool::release();
    EXPECT_FALSE(regionWorks()) << "the last reference went";
    MThreadPool::release(); // unmatched: no effect, and no underflow
    ASSERT_TRUE(MThreadPool::init());
    EXPECT_TRUE(regionWorks()) << "one init after an unmatched release is enough";
    MThreadPool::release();
    EXPECT_FALSE(regionWorks());
    // One error for each of the three refused regions; the unmatched release reports none.
    EXPECT_EQ(errors.size(), 3u);
}

MThreadRetVal throwingTask(void*)
{
    throw std::runtime_error("chunk 3 is broken");
}

// The region body returns nothing, so it leaves the status of its join here for the test to read.
struct Failing {
    Chunked work{6, 10, 0};
    MStatus joined;
};

void failingRegion(void* data, MThreadRootTask* root)
{
    auto* failing = static_cast<Failing*>(data);
    for (ChunkTask& task : failing->work.tasks)
        MThreadPool::createTask(fillChunk, &task, root);
    // The throwing task is added last, beside six ordinary ones, and uses no data, so null is fine
    // for it.
    MThreadPool::createTask(throwingTask, nullptr, root);
    failing->joined = MThreadPool::executeAndJoin(root);
}

TEST_F(ThreadPoolTest, AThrowingTaskFailsTheJoinButNotItsSiblings)
{
    ASSERT_TRUE(MThreadPool::init());
    Failing failing;
    // The join reports the failure once; the region itself then ends cleanly.
    EXPECT_TRUE(MThreadPool::newParallelRegion(failingRegion, &failing));
    EXPECT_FALSE(failing.joined);
    // All six ordinary chunks must be complete: the exception neither cancels its siblings nor
    // escapes from the pool.
    EXPECT_TRUE(filledAsExpected(failing.work));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("chunk 3 is broken"), std::string::npos) << errors[0];
    MThreadPool::release();
}

void regionWithNullArguments(void* data, MThreadRootTask* root)
{
    auto* statuses = static_cast<std::vector<MStatus>*>(data);
    int value = 0;
    // Each call passes one null where a function or root is required. The int is no ChunkTask, so
    // fillChunk must never run on it; the second call has to be refused before anything is queued.
    statuses->push_back(MThreadPool::createTask(nullptr, &value, root));
    statuses->push_back(MThreadPool::createTask(fillChunk, &value, nullptr));
    statuses->push_back(MThreadPool::executeAndJoin(nullptr));
}

TEST_F(ThreadPoolTest, NullArgumentsAreRefused)
{
    ASSERT_TRUE(MThreadPool::init());
    std::vector<MStatus> statuses;
    EXPECT_EQ(MThreadPool::newParallelRegion(nullptr, &statuses), MStatus::kInvalidParameter);
    // The region itself succeeds, since refused calls inside its body leave no failed task behind.
    EXPECT_TRUE(MThreadPool::newParallelRegion(regionWithNullArguments, &statuses));
    ASSERT_EQ(statuses.size(), 3u);
    for (const MStatus& status : statuses)
        EXPECT_EQ(status, MStatus::kInvalidParameter);
    // One error for the null region function and one for each of the three calls in the body.
    EXPECT_EQ(errors.size(), 4u);
    MThreadPool::release();
}

} // namespace
