// Running commands for the script interpreter, and the session's interpreter.
#pragma once

#include "script/commandHost.h"
#include "script/value.h"

#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vnhost {

namespace script {
class Interpreter;
}

/// The command layer's side of the interpreter: looks a command up in the CommandRegistry and
/// runs it.
///
/// A plain command: its creator makes the object; the arguments become an MArgList (arrays
/// flattened); when the command has a syntax it is parsed first and a parse error fails the
/// command without calling doIt; then doIt. When doIt succeeds and isUndoable() the object goes
/// to the UndoQueue, otherwise it is deleted. The command's result becomes `result`. A command
/// that fails without reporting anything gets an error naming it; a C++ exception thrown by a
/// command is caught and reported as an error naming the command.
///
/// A context command: makes a context, or dispatches -query and -edit flags to an existing one
/// (see MPxContextCommand).
class CommandRunner : public script::CommandHost {
public:
    static CommandRunner& instance();

    bool hasCommand(const std::string& name) const override;
    bool runCommand(const std::string& name, const std::vector<script::Value>& args,
        script::Value& result, const script::SourceLocation& where) override;
};

/// Runs a command object the caller made, as CommandRunner::runCommand runs the ones it makes
/// (marked as running, an exception reported as an error, "NAME: Command failed." when it
/// failed without a message, recorded for undo when undoable), with `run` in place of its doIt:
/// for a caller that has checked and resolved the arguments already (the scene reader). The
/// command string is made from `args` only when the undo queue keeps the command.
bool runPreparedCommand(const std::string& name, const std::vector<script::Value>& args,
    std::unique_ptr<MPxCommand> command, const std::function<MStatus(MPxCommand&)>& run,
    const script::SourceLocation& where);

/// The name of the innermost command that is running, or "" outside commands; messages of code
/// running inside a command start with it.
std::string runningCommandName();
/// Where the innermost running command was called from (an empty location outside commands).
script::SourceLocation runningCommandLocation();

/// The session's interpreter, over CommandRunner; made on first use.
script::Interpreter& interpreter();

/// Runs script text the way MGlobal::executeCommand does: echoes it as an information line when
/// `display`, records its undoable commands only when `undo`. Returns whether the text ran to
/// its end; `result` (when given) receives its value.
bool executeScript(const std::string& text, bool display, bool undo, script::Value* result);

/// Script text queued by MGlobal::executeCommandOnIdle (and evalDeferred) to run when the host
/// next goes idle. vnhost has no event loop: it goes idle when a top-level run ends (each -c
/// text, script file, piped script or typed statement) and once more before it exits, and the
/// app calls runIdleCommands then.
///
/// runIdleCommands runs the queue in the order queued, each text as executeCommand runs one
/// (undoable, echoed when queued with `display`). Texts queued while it runs are run by the same
/// drain, after the ones already due; after kMaxIdleRounds such rounds it stops with a warning
/// and leaves the rest queued. A text that fails reports its error and the drain goes on;
/// returns false when any failed (the run that queued them keeps its own success). A call made
/// while a drain runs does nothing.
inline constexpr int kMaxIdleRounds = 10000;
void queueIdleCommand(const std::string& text, bool display);
bool runIdleCommands();
/// How many texts wait in the idle queue.
size_t idleCommandCount();

/// The text of a command invocation as a user would type it: the name, then each argument,
/// strings quoted when they are not plain words or flags ("setAttr -type \"string\" a.b \"x y\"").
std::string commandText(const std::string& name, const std::vector<script::Value>& args);

} // namespace vnhost
