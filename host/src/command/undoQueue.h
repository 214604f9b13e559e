// The queue of commands that can be undone and redone.
#pragma once

#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vnhost {

/// The undoable commands that ran, oldest first, and a position: the commands before it can be
/// undone, those after it (the redo tail) redone. Main thread only.
///
/// Recording a command drops the redo tail (deleting those commands) and, when the queue holds
/// more than maxLength() commands, deletes the oldest. undo() calls undoIt of the command before
/// the position, redo() redoIt of the one after it; a command whose undoIt or redoIt fails stays
/// where it was, and the failure is reported naming it. While recording is off (the undo state
/// is off, or a Suspend is alive, or an undo or redo is running) record() deletes the command
/// instead: its changes stay and cannot be undone.
class UndoQueue {
public:
    static UndoQueue& instance();
    ~UndoQueue();

    /// Takes a command whose doIt succeeded.
    void record(std::unique_ptr<MPxCommand> command);
    /// kSuccess with a warning when there is nothing to undo or redo; the failed status of
    /// undoIt/redoIt otherwise.
    MStatus undo();
    MStatus redo();
    /// Keeps a finished command that cannot be undone (a finalized tool command) until the next
    /// flush: the host owns it, and it must go before its plug-in does.
    void retire(std::unique_ptr<MPxCommand> command);
    /// Deletes every command, the redo tail and retired commands included.
    void flush();

    /// The undo state (`undoInfo -state`); turning it off also flushes.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Most commands kept; at least 1. Shrinking deletes the oldest commands beyond it.
    std::size_t maxLength() const { return m_maxLength; }
    void setMaxLength(std::size_t length);
    static constexpr std::size_t kDefaultLength = 50;

    std::size_t undoCount() const { return m_position; }
    std::size_t redoCount() const { return m_commands.size() - m_position; }
    /// The command string of the command undo() would undo next, or "".
    std::string nextUndoName() const;
    std::string nextRedoName() const;

    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }
    bool isRecording() const;
    /// Whether record() would keep a command now (recording, or a capture alive).
    bool keepsRecords() const { return isRecording() || !m_captures.empty(); }

    /// While one is alive, record() keeps nothing (MGlobal::executeCommand without undo).
    class Suspend {
    public:
        Suspend();
        ~Suspend();
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;
    };

    /// While one is alive, record() hands the commands to it instead of the queue, so that a
    /// caller (MDGModifier::commandToExecute) can undo and redo them as part of its own edit.
    /// Captures nest; the innermost takes the commands. It takes them whatever the undo state,
    /// since the caller's own edit is what undo reaches.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        /// The commands recorded since the capture began, oldest first.
        std::vector<std::unique_ptr<MPxCommand>> take() { return std::move(m_commands); }

    private:
        friend class UndoQueue;
        std::vector<std::unique_ptr<MPxCommand>> m_commands;
    };

private:
    UndoQueue() = default;
    void trim();

    std::vector<Capture*> m_captures;

    std::deque<std::unique_ptr<MPxCommand>> m_commands;
    std::vector<std::unique_ptr<MPxCommand>> m_retired;
    std::size_t m_position = 0;
    std::size_t m_maxLength = kDefaultLength;
    bool m_enabled = true;
    bool m_undoing = false;
    bool m_redoing = false;
    int m_suspended = 0;
};

} // namespace vnhost
