// Running commands for the script interpreter, and the session's interpreter.
#include "command/commandHost.h"

#include "base/output.h"
#include "command/argData.h"
#include "command/argValue.h"
#include "command/commandAccess.h"
#include "command/commandRegistry.h"
#include "command/commandResult.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "script/interpreter.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <cctype>
#include <exception>
#include <memory>
#include <optional>

namespace vnhost {
namespace {

// Finds a command by name, runs it and hands its result and errors back to the script interpreter.
// Plain commands are made, checked against their syntax and run; context commands either make a
// named context or forward a query or edit to the object that made one. Both paths run inside a
// RunningScope, which pushes the command on a shared stack and sets the outer command's result
// aside, so calls can nest. Undoable commands that succeed move to the undo queue. Script text
// comes in through executeScript, either at once or from an idle queue that is drained in rounds.
struct Running {
    std::string name;
    script::SourceLocation where;
};

std::vector<Running>& runningStack()
{
    static std::vector<Running> s_stack;
    return s_stack;
}

// Marks a command as running for its lifetime, and keeps the outer command's result.
class RunningScope {
public:
    // Moving from currentResult() leaves it in an unspecified state, so it is assigned an empty
    // value before the new command can read or append to it.
    RunningScope(const std::string& name, const script::SourceLocation& where)
        : m_savedResult(std::move(currentResult()))
    {
        currentResult() = script::Value();
        runningStack().push_back({name, where});
    }
    // Undoes the constructor's steps. Scopes have to end in the reverse order of their creation,
    // because the pop takes whichever command is on top.
    ~RunningScope()
    {
        runningStack().pop_back();
        currentResult() = std::move(m_savedResult);
    }
    // A copy would pop the stack a second time and restore the saved result twice.
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    script::Value m_savedResult;
};

// Returns false on failure, not always with a message; runCommand adds a general one when no error
// was counted. The object is owned here until it is recorded for undo, so every other exit
// destroys it.
bool runPlainCommand(const CommandEntry& entry, const std::vector<script::Value>& args,
    const MArgList& argList, script::Value& result)
{
    std::unique_ptr<MPxCommand> command(static_cast<MPxCommand*>(entry.creator()));
    if (!command) {
        output::error(entry.name + ": the command's creator made no command object.");
        return false;
    }
    MSyntax syntax = entry.syntax ? entry.syntax() : MSyntax();
    syntax.data()->commandName = entry.name;
    CommandAccess::setSyntax(*command, syntax);
    CommandAccess::setCommandString(*command, MString(commandText(entry.name, args)));

    // The arguments must fit the syntax before the command sees them.
    if (entry.syntax && command->hasSyntax()) {
        // Only the status of this parse is used. The database is dropped, and doIt gets the
        // original argument list to parse for itself.
        MStatus parsed;
        MArgDatabase check(syntax, argList, &parsed);
        if (!parsed)
            return false;
    }
    const MStatus status = command->doIt(argList);
    // Has to be copied out here, because the caller's RunningScope puts the outer command's result
    // back when it ends.
    result = currentResult();
    if (!status)
        return false;
    // Asked after doIt, since a command may decide while it runs whether it has anything to undo.
    if (command->isUndoable())
        UndoQueue::instance().record(std::move(command));
    return true;
}

// Makes a command object on every call, even for a query or edit. In those modes it only supplies
// the flags, and the object stored with the context does the work.
bool runContextCommand(const CommandEntry& entry, const MArgList& argList, script::Value& result)
{
    std::unique_ptr<MPxContextCommand> command(static_cast<MPxContextCommand*>(entry.creator()));
    if (!command) {
        output::error(entry.name + ": the command's creator made no context command object.");
        return false;
    }
    MSyntax syntax;
    syntax.enableQuery(true);
    syntax.enableEdit(true);
    // The one optional object is the context's name: required for a query or edit, and free to be
    // left out on creation.
    syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    syntax.data()->commandName = entry.name;
    ContextAccess::setSyntax(*command, syntax);
    // The command adds its own flags here, so this has to come before the arguments are parsed.
    if (!command->appendSyntax()) {
        output::error(entry.name + ": the command could not set up its flags.");
        return false;
    }
    MStatus status;
    MArgParser parser(syntax, argList, &status);
    if (!status)
        return false;
    MStringArray objects;
    parser.getObjects(objects);
    auto& contexts = ContextRegistry::instance();

    if (parser.isQuery() || parser.isEdit()) {
        const char* mode = parser.isQuery() ? "query" : "edit";
        if (objects.length() == 0) {
            output::error(entry.name + ": name the context to " + mode + ".");
            return false;
        }
        const std::string name = objects[0].str();
        MPxContextCommand* maker = contexts.makerOf(name);
        // The name must belong to a context made by this same command; one made by another context
        // command is reported as missing.
        if (!maker || contexts.commandOf(name) != entry.name) {
            output::error(entry.name + ": there is no " + entry.name + " context named '" + name
                + "' to " + mode + ".");
            return false;
        }
        // The stored maker was set up by an earlier invocation, so it is given this call's syntax
        // and parser before its flag methods run.
        ContextAccess::setSyntax(*maker, syntax);
        ContextAccess::setParser(*maker, parser);
        status = parser.isQuery() ? maker->doQueryFlags() : maker->doEditFlags();
        result = currentResult();
        return status == MStatus::kSuccess;
    }

    // The check for an existing name covers given and generated names alike, and comes before
    // makeObj, so a clash creates no context.
    const std::string name = objects.length() ? objects[0].str() : contexts.nextName(entry.name);
    if (contexts.find(name)) {
        output::error(entry.name + ": a context named '" + name + "' already exists.");
        return false;
    }
    std::unique_ptr<MPxContext> context(command->makeObj());
    if (!context) {
        output::error(entry.name + ": the command made no context.");
        return false;
    }
    ContextAccess::setParser(*command, parser);
    // Flags given at creation set up the new context as an edit would.
    status = command->doEditFlags();
    if (!status)
        return false;
    // The command object is kept along with its context because later queries and edits are
    // dispatched to it. Until this line both are local, so a failed doEditFlags leaves nothing
    // registered.
    contexts.add(name, std::move(context), entry.name, std::move(command));
    result = script::Value(name);
    return true;
}

bool isPlainWord(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        // std::isalnum is undefined for negative values other than EOF, which bytes above 127
        // become where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '.' || c == ':' || c == '|' || c == '*'
                || c == '[' || c == ']' || c == '-'))
            return false;
    }
    return true;
}

// Escapes what would end or break the literal: a"b becomes "a\"b", and a line break becomes the
// two characters \n, so the text stays on one line.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

} // namespace

CommandRunner& CommandRunner::instance()
{
    static CommandRunner s_runner;
    return s_runner;
}

bool CommandRunner::hasCommand(const std::string& name) const
{
    return CommandRegistry::instance().has(name);
}

bool CommandRunner::runCommand(const std::string& name, const std::vector<script::Value>& args,
    script::Value& result, const script::SourceLocation& where)
{
    result = script::Value();
    const CommandEntry* found = CommandRegistry::instance().find(name);
    if (!found) {
        output::error("Cannot find the command '" + name + "'.");
        return false;
    }
    // A copy: the command may deregister itself (or its plug-in) while it runs.
    const CommandEntry entry = *found;
    MArgList argList;
    for (const script::Value& arg : args)
        argList.data().append(arg);

    // Tells whether the command reported its own failure. If the count is 3 before and still 3
    // after a failure, the general message is added; at 4 it is not.
    const unsigned long errorsBefore = output::errorCount();
    bool ok = false;
    {
        // The try block sits inside this scope, so the command still counts as running while a
        // caught exception is reported.
        RunningScope running(name, where);
        try {
            ok = entry.kind == CommandEntry::Kind::Context
                ? runContextCommand(entry, argList, result)
                : runPlainCommand(entry, args, argList, result);
        } catch (const std::exception& e) {
            output::noteIfOutOfMemory();
            output::error(name + ": internal error: " + e.what());
            ok = false;
        } catch (...) {
            output::error(name + ": internal error (unknown exception).");
            ok = false;
        }
    }
    if (!ok) {
        // A command may have set a result before it failed; the caller gets an empty one.
        result = script::Value();
        if (output::errorCount() == errorsBefore)
            output::error(name + ": Command failed.");
    }
    return ok;
}

// `command` must not be null, as it is dereferenced without a test. A result the command sets is
// dropped when the scope ends, since there is no parameter to return it in.
bool runPreparedCommand(const std::string& name, const std::vector<script::Value>& args,
    std::unique_ptr<MPxCommand> command, const std::function<MStatus(MPxCommand&)>& run,
    const script::SourceLocation& where)
{
    const unsigned long errorsBefore = output::errorCount();
    bool ok = false;
    {
        RunningScope running(name, where);
        try {
            ok = run(*command);
            if (ok && command->isUndoable() && UndoQueue::instance().keepsRecords()) {
                // Must precede record, which takes the object away. Building the text is skipped
                // when the queue would not keep it.
                CommandAccess::setCommandString(*command, MString(commandText(name, args)));
                UndoQueue::instance().record(std::move(command));
            }
        } catch (const std::exception& e) {
            output::noteIfOutOfMemory();
            output::error(name + ": internal error: " + e.what());
            ok = false;
        } catch (...) {
            output::error(name + ": internal error (unknown exception).");
            ok = false;
        }
    }
    if (!ok && output::errorCount() == errorsBefore)
        output::error(name + ": Command failed.");
    return ok;
}

std::string runningCommandName()
{
    return runningStack().empty() ? std::string() : runningStack().back().name;
}

script::SourceLocation runningCommandLocation()
{
    return runningStack().empty() ? script::SourceLocation() : runningStack().back().where;
}

script::Interpreter& interpreter()
{
    static std::unique_ptr<script::Interpreter> s_interpreter
        = std::make_unique<script::Interpreter>(CommandRunner::instance());
    return *s_interpreter;
}

bool executeScript(const std::string& text, bool display, bool undo, script::Value* result)
{
    if (display)
        output::info(text);
    // Lives until the function returns, so recording stays suspended for the whole execution,
    // nested commands included.
    std::optional<UndoQueue::Suspend> suspended;
    if (!undo)
        suspended.emplace();
    script::ExecResult run = interpreter().execute(text, "");
    if (result)
        *result = run.ok ? std::move(run.value) : script::Value();
    return run.ok;
}

namespace {

struct IdleCommand {
    std::string text;
    bool display;
};

std::vector<IdleCommand>& idleQueue()
{
    static std::vector<IdleCommand> s_queue;
    return s_queue;
}

} // namespace

void queueIdleCommand(const std::string& text, bool display)
{
    idleQueue().push_back({text, display});
}

bool runIdleCommands()
{
    // Texts queued by the queue's own texts are run by this drain's rounds, so a call made while
    // it runs has nothing to add.
    static bool s_draining = false;
    if (s_draining)
        return true;
    // Done clears the flag on every way out, including an exception; a flag left set would turn
    // all later drains into no-ops.
    s_draining = true;
    struct Done {
        ~Done() { s_draining = false; }
    } done;
    // Comes before the queue is examined, so text queued during this call is run by the same
    // drain.
    messages::idle();
    bool allRan = true;
    for (int round = 0; !idleQueue().empty(); ++round) {
        // Checked before the round's work, so rounds 0 to kMaxIdleRounds - 1 run and the texts
        // still waiting stay in the queue.
        if (round == kMaxIdleRounds) {
            output::warning("Idle commands kept queueing more for " + std::to_string(kMaxIdleRounds)
                + " rounds; " + std::to_string(idleQueue().size())
                + " still queued wait for the next idle time.");
            break;
        }
        // Swapping empties the queue and gives the loop its own vector. A text that queues another
        // would otherwise grow the vector being iterated and invalidate its iterators.
        std::vector<IdleCommand> due;
        due.swap(idleQueue());
        for (const IdleCommand& command : due) {
            // A failure has reported its error; the rest of the queue still runs.
            if (!executeScript(command.text, command.display, true, nullptr))
                allRan = false;
        }
    }
    return allRan;
}

size_t idleCommandCount()
{
    return idleQueue().size();
}

std::string commandText(const std::string& name, const std::vector<script::Value>& args)
{
    std::string text = name;
    ArgListData flat;
    for (const script::Value& arg : args)
        flat.append(arg);
    for (const script::Value& item : flat.items) {
        text += ' ';
        if (item.type() == script::Value::Type::String) {
            const std::string& word = std::get<std::string>(item.data());
            // Plain words stay bare, while x y is quoted for its space and an empty string because
            // isPlainWord rejects it. A word starting with '-' stays bare only if isFlagText
            // accepts the item.
            text += isPlainWord(word) && (word[0] != '-' || isFlagText(item)) ? word : quoted(word);
        } else {
            text += argText(item);
        }
    }
    return text;
}

} // namespace vnhost
