// The queue of commands that can be undone and redone.
#include "command/undoQueue.h"

#include "base/output.h"
#include "dg/callbacks.h"

#include <maya/MPxCommand.h>

#include <algorithm>
#include <exception>

namespace vnhost {
namespace {

// The name a message gives a command: its command string, or "the command".
std::string describe(const MPxCommand& command)
{
    const std::string text = command.commandString().str();
    return text.empty() ? std::string("the command") : "'" + text + "'";
}

// Calls undoIt or redoIt, turning an exception into a failed status with an error.
MStatus guarded(MPxCommand& command, bool undo)
{
    // Exceptions end here so that undo() and redo() get to reset m_undoing or m_redoing; a flag
    // left set would keep isRecording() false from then on.
    try {
        return undo ? command.undoIt() : command.redoIt();
    } catch (const std::exception& e) {
        output::error(std::string(undo ? "Undo" : "Redo") + " of " + describe(command)
            + " failed: " + e.what());
    } catch (...) {
        output::error(std::string(undo ? "Undo" : "Redo") + " of " + describe(command)
            + " failed with an unknown exception.");
    }
    return MStatus::kFailure;
}

} // namespace

UndoQueue& UndoQueue::instance()
{
    static UndoQueue s_queue;
    return s_queue;
}

UndoQueue::~UndoQueue() = default;

bool UndoQueue::isRecording() const
{
    return m_enabled && m_suspended == 0 && !m_undoing && !m_redoing;
}

void UndoQueue::record(std::unique_ptr<MPxCommand> command)
{
    // Captures are tested before isRecording(), so a captured command is kept even while a Suspend
    // is alive or an undo is running. The last entry is the innermost capture.
    if (command && !m_captures.empty()) {
        m_captures.back()->m_commands.push_back(std::move(command));
        return;
    }
    if (!command || !isRecording())
        return;
    // A new command makes the undone ones unreachable.
    while (m_commands.size() > m_position)
        m_commands.pop_back();
    // With 5 commands and position 2, the loop above drops 3, this makes the size 3, and the
    // position becomes 3, leaving nothing to redo.
    m_commands.push_back(std::move(command));
    m_position = m_commands.size();
    trim();
}

UndoQueue::Capture::Capture()
{
    UndoQueue::instance().m_captures.push_back(this);
}

UndoQueue::Capture::~Capture()
{
    std::vector<Capture*>& captures = UndoQueue::instance().m_captures;
    // Removes this capture by value, wherever it stands in the list. Commands that were not taken
    // are deleted with it.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

void UndoQueue::trim()
{
    // The position moves down with each deleted front command so it keeps pointing at the same
    // place: with a limit of 50, a 51st command gives size 50 and position 50. The test keeps the
    // unsigned position from wrapping below 0.
    while (m_commands.size() > m_maxLength) {
        m_commands.pop_front();
        if (m_position > 0)
            --m_position;
    }
}

MStatus UndoQueue::undo()
{
    if (m_position == 0) {
        output::warning("There are no more commands to undo.");
        return MStatus::kSuccess;
    }
    MPxCommand& command = *m_commands[m_position - 1];
    // Compared after the call, so the general message appears just when the command failed without
    // reporting an error of its own.
    const unsigned long errorsBefore = output::errorCount();
    m_undoing = true;
    const MStatus status = guarded(command, true);
    m_undoing = false;
    if (!status) {
        if (output::errorCount() == errorsBefore)
            output::error("Undo of " + describe(command) + " failed.");
        return status;
    }
    // Moves after success, so a failed command remains the next one to undo. The event follows,
    // letting its handlers see the new position.
    --m_position;
    output::info("Undo: " + command.commandString().str());
    messages::event("Undo");
    return MStatus::kSuccess;
}

MStatus UndoQueue::redo()
{
    if (m_position == m_commands.size()) {
        output::warning("There are no more commands to redo.");
        return MStatus::kSuccess;
    }
    // The position is the index of the first undone command, while undo() uses the index before
    // it.
    MPxCommand& command = *m_commands[m_position];
    const unsigned long errorsBefore = output::errorCount();
    m_redoing = true;
    const MStatus status = guarded(command, false);
    m_redoing = false;
    if (!status) {
        if (output::errorCount() == errorsBefore)
            output::error("Redo of " + describe(command) + " failed.");
        return status;
    }
    ++m_position;
    output::info("Redo: " + command.commandString().str());
    messages::event("Redo");
    return MStatus::kSuccess;
}

void UndoQueue::retire(std::unique_ptr<MPxCommand> command)
{
    if (command)
        m_retired.push_back(std::move(command));
}

void UndoQueue::flush()
{
    m_retired.clear();
    // Newest first, so a command is deleted before those it was built on.
    while (!m_commands.empty())
        m_commands.pop_back();
    m_position = 0;
}

void UndoQueue::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        flush();
}

void UndoQueue::setMaxLength(std::size_t length)
{
    // A limit of 0 becomes 1, so trim() leaves room for the newest command.
    m_maxLength = length < 1 ? 1 : length;
    trim();
}

std::string UndoQueue::nextUndoName() const
{
    return m_position == 0 ? std::string() : m_commands[m_position - 1]->commandString().str();
}

std::string UndoQueue::nextRedoName() const
{
    return m_position == m_commands.size() ? std::string()
                                           : m_commands[m_position]->commandString().str();
}

UndoQueue::Suspend::Suspend()
{
    // A counter and not a flag, so that nested suspends resume recording when the last one ends.
    ++instance().m_suspended;
}

UndoQueue::Suspend::~Suspend()
{
    --instance().m_suspended;
}

} // namespace vnhost
