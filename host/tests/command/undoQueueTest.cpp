// Tests of the undo queue: order of undo and redo, the redo tail, the length limit and the state.
#include "command/undoQueue.h"

#include <maya/MPxCommand.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vnhost {
namespace {

/// Writes what happens to it into a shared log: "undo a", "redo a", "delete a".
class LoggingCommand : public MPxCommand {
public:
    // The log is held by reference and written to by the destructor, so it must outlive the
    // command, even one that the queue deletes late.
    LoggingCommand(std::string name, std::vector<std::string>& log, bool failUndo = false)
        : m_name(std::move(name)), m_log(log), m_failUndo(failUndo)
    {
        // This text is what nextUndoName() and nextRedoName() return for the command.
        setCommandString(MString(m_name));
    }
    ~LoggingCommand() override { m_log.push_back("delete " + m_name); }
    bool isUndoable() const override { return true; }
    MStatus undoIt() override
    {
        // Logged before the result is chosen, so a failing undo leaves its line in the log too.
        m_log.push_back("undo " + m_name);
        return m_failUndo ? MStatus::kFailure : MStatus::kSuccess;
    }
    MStatus redoIt() override
    {
        m_log.push_back("redo " + m_name);
        return MStatus::kSuccess;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_failUndo;
};

// Gives each test an empty, enabled queue of default length. The queue is a single shared instance
// that outlives the fixture, so its state has to be reset around each test.
class UndoQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue().flush();
        queue().setEnabled(true);
        queue().setMaxLength(UndoQueue::kDefaultLength);
    }
    void TearDown() override
    {
        // Must happen while the log still exists: commands left in the queue write to it when
        // deleted, and the log goes away with the fixture.
        queue().flush();
        queue().setMaxLength(UndoQueue::kDefaultLength);
    }
    static UndoQueue& queue() { return UndoQueue::instance(); }
    void record(const std::string& name, bool failUndo = false)
    {
        // The queue takes ownership, so it alone decides when the command is deleted and the
        // "delete" line appears.
        queue().record(std::make_unique<LoggingCommand>(name, log, failUndo));
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(UndoQueueTest, UndoesNewestFirstAndRedoesInOrder)
{
    record("a");
    record("b");
    record("c");
    EXPECT_EQ(queue().nextUndoName(), "c");
    ASSERT_TRUE(queue().undo());
    ASSERT_TRUE(queue().undo());
    // Of three commands two are undone: a remains to undo, b and c wait for redo, and b comes
    // first because it was undone last.
    EXPECT_EQ(queue().undoCount(), 1u);
    EXPECT_EQ(queue().redoCount(), 2u);
    EXPECT_EQ(queue().nextRedoName(), "b");
    ASSERT_TRUE(queue().redo());
    ASSERT_TRUE(queue().redo());
    // No "delete" lines appear: undo and redo move a command between the two sides without
    // destroying it.
    EXPECT_EQ(log, (Log{"undo c", "undo b", "redo b", "redo c"}));
}

TEST_F(UndoQueueTest, NewCommandAfterUndoDeletesTheRedoTail)
{
    record("a");
    record("b");
    record("c");
    queue().undo();
    queue().undo();
    log.clear();
    record("d");
    // The redo tail is deleted from its newest end, so c goes before b, and this happens as soon
    // as d is recorded.
    EXPECT_EQ(log, (Log{"delete c", "delete b"}));
    EXPECT_EQ(queue().redoCount(), 0u);
    EXPECT_EQ(queue().nextUndoName(), "d");
    queue().undo();
    queue().undo();
    EXPECT_EQ(queue().undoCount(), 0u);
    EXPECT_EQ(log, (Log{"delete c", "delete b", "undo d", "undo a"}));
}

TEST_F(UndoQueueTest, NothingToUndoOrRedoIsAWarningNotAFailure)
{
    EXPECT_TRUE(queue().undo());
    record("a");
    // The recorded command has not been undone, so there is nothing to redo. It must not be run a
    // second time.
    EXPECT_TRUE(queue().redo());
    EXPECT_EQ(log, Log{});
}

TEST_F(UndoQueueTest, KeepsAtMostMaxLengthCommandsDroppingTheOldest)
{
    queue().setMaxLength(2);
    record("a");
    record("b");
    record("c");
    // The third command exceeds the limit of two, and the oldest is deleted during that same
    // record() call.
    EXPECT_EQ(log, Log{"delete a"});
    EXPECT_EQ(queue().undoCount(), 2u);
    record("d");
    // Recording d has already pushed out b, leaving c and d. Lowering the limit trims at once,
    // without waiting for the next command, so c goes here.
    queue().setMaxLength(1);
    EXPECT_EQ(log, (Log{"delete a", "delete b", "delete c"}));
    EXPECT_EQ(queue().nextUndoName(), "d");
}

TEST_F(UndoQueueTest, FailedUndoLeavesTheCommandInPlace)
{
    record("a");
    record("b", true);
    // The failure is passed to the caller and b stays next in line for undo, so both commands
    // still count as undoable.
    EXPECT_FALSE(queue().undo());
    EXPECT_EQ(queue().undoCount(), 2u);
    EXPECT_EQ(queue().nextUndoName(), "b");
}

TEST_F(UndoQueueTest, WhileRecordingIsOffCommandsAreDeletedNotKept)
{
    record("a");
    {
        // Recording is off for the lifetime of this object, so b is destroyed when it is handed
        // over. The command recorded earlier stays in the queue.
        UndoQueue::Suspend suspended;
        EXPECT_FALSE(queue().isRecording());
        record("b");
    }
    EXPECT_EQ(log, Log{"delete b"});
    EXPECT_EQ(queue().undoCount(), 1u);

    // Turning the state off empties the queue as well.
    queue().setEnabled(false);
    EXPECT_EQ(log, (Log{"delete b", "delete a"}));
    record("c");
    EXPECT_EQ(queue().undoCount(), 0u);
    // TearDown() resets the length but not the enabled state, so the test turns recording back on
    // itself.
    queue().setEnabled(true);
}

TEST_F(UndoQueueTest, FlushDeletesNewestFirstIncludingRetiredCommands)
{
    record("a");
    record("b");
    queue().undo();
    // A retired command is owned by the queue but belongs to neither the undo nor the redo side.
    // It is kept until the flush, which deletes it first, then the undone b, then a.
    queue().retire(std::make_unique<LoggingCommand>("tool", log));
    log.clear();
    queue().flush();
    EXPECT_EQ(log, (Log{"delete tool", "delete b", "delete a"}));
    EXPECT_EQ(queue().undoCount() + queue().redoCount(), 0u);
}

} // namespace
} // namespace vnhost
