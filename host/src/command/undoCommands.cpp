// The undo commands (undo, redo, undoInfo, flushUndo) and help.
#include "command/argData.h"
#include "command/builtinCommands.h"
#include "command/commandHost.h"
#include "command/commandRegistry.h"
#include "command/contextAccess.h"
#include "command/undoQueue.h"
#include "dg/modifierOperation.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <memory>
#include <string>
#include <vector>

namespace vnhost {
namespace {

// Registers the script commands that drive the undo queue, plus one that prints another command's
// usage, and supplies the runner a DG modifier uses for script text. The undo-related classes keep
// no state: their doIt goes straight to the shared UndoQueue, while help looks its subject up in
// the CommandRegistry and formats that command's syntax. None of the classes overrides isUndoable,
// so by the MPxCommand default they are not undoable themselves. registerUndoCommands ties these
// pieces together and has to run before scripts can use the names.
class UndoCommand : public MPxCommand {
public:
    static void* creator() { return new UndoCommand; }
    static MSyntax newSyntax() { return MSyntax(); }
    // The status of the undone command's undoIt passes through, so a failed undo makes this
    // command fail too.
    MStatus doIt(const MArgList&) override { return UndoQueue::instance().undo(); }
};

// With an empty redo tail this still succeeds, because redo() treats that case as a warning and
// not as a failure.
class RedoCommand : public MPxCommand {
public:
    static void* creator() { return new RedoCommand; }
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override { return UndoQueue::instance().redo(); }
};

// Does the same as undoInfo -flush: both reach flush(), and neither changes the undo state or the
// length limit.
class FlushUndoCommand : public MPxCommand {
public:
    static void* creator() { return new FlushUndoCommand; }
    static MSyntax newSyntax() { return MSyntax(); }
    MStatus doIt(const MArgList&) override
    {
        UndoQueue::instance().flush();
        return MStatus::kSuccess;
    }
};

/// undoInfo -state on|off, -length N, -flush; -query -state, -length, -undoName, -redoName.
class UndoInfoCommand : public MPxCommand {
public:
    static void* creator() { return new UndoInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-st", "-state", MSyntax::kBoolean);
        syntax.addFlag("-l", "-length", MSyntax::kUnsigned);
        // The last three flags take no argument, so doIt needs to test just whether they are
        // present.
        syntax.addFlag("-fl", "-flush");
        syntax.addFlag("-un", "-undoName");
        syntax.addFlag("-rn", "-redoName");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        UndoQueue& queue = UndoQueue::instance();
        // A query returns one result, so the first match in this order wins: asking for -state and
        // -length together returns the state. -flush has no value to query, so on its own it ends
        // in the error below.
        if (parsed.isQuery()) {
            if (parsed.isFlagSet("-st"))
                setResult(queue.isEnabled());
            else if (parsed.isFlagSet("-l"))
                setResult(static_cast<unsigned int>(queue.maxLength()));
            else if (parsed.isFlagSet("-un"))
                setResult(MString(queue.nextUndoName()));
            else if (parsed.isFlagSet("-rn"))
                setResult(MString(queue.nextRedoName()));
            else {
                displayError("undoInfo: query one of -state, -length, -undoName or -redoName.");
                return MStatus::kInvalidParameter;
            }
            return MStatus::kSuccess;
        }
        // The mode checks come before the setters, so a call rejected here leaves the queue
        // untouched.
        if (parsed.isFlagSet("-un") || parsed.isFlagSet("-rn")) {
            displayError("undoInfo: -undoName and -redoName can only be queried.");
            return MStatus::kInvalidParameter;
        }
        if (parsed.numberOfFlagsUsed() == 0) {
            displayError("undoInfo: give -state, -length or -flush (or -query one of them).");
            return MStatus::kInvalidParameter;
        }
        // Length is handled first because it can still be rejected: undoInfo -state off -length 0
        // returns from this block with the state unchanged and no command deleted.
        if (parsed.isFlagSet("-l")) {
            unsigned int length = 0;
            parsed.getFlagArgument("-l", 0, length);
            if (length == 0) {
                displayError("undoInfo: -length must be at least 1.");
                return MStatus::kInvalidParameter;
            }
            queue.setMaxLength(length);
        }
        // Turning the state off already empties the queue inside setEnabled, so a -flush given
        // with it finds nothing left to delete. With -state on, -flush is what clears the
        // commands.
        if (parsed.isFlagSet("-st"))
            queue.setEnabled(parsed.flagArgumentBool("-st", 0));
        if (parsed.isFlagSet("-fl"))
            queue.flush();
        return MStatus::kSuccess;
    }
};

// How help names an argument type.
const char* helpTypeName(MSyntax::MArgType type)
{
    // A type without its own case prints as "Value", so a flag line keeps one word per argument.
    switch (type) {
    case MSyntax::kBoolean: return "Boolean";
    case MSyntax::kLong: return "Int";
    case MSyntax::kUnsigned: return "UnsignedInt";
    case MSyntax::kDouble: return "Float";
    case MSyntax::kString: return "String";
    case MSyntax::kDistance: return "Length";
    case MSyntax::kAngle: return "Angle";
    case MSyntax::kTime: return "Time";
    case MSyntax::kSelectionItem: return "Name";
    default: return "Value";
    }
}

/// help NAME: the command's synopsis and one line per flag, from its syntax.
class HelpCommand : public MPxCommand {
public:
    static void* creator() { return new HelpCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Exactly one name is required. The parse in doIt rejects other counts, which is what
        // makes reading objects[0] valid.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string name = objects[0].str();
        const CommandEntry* entry = CommandRegistry::instance().find(name);
        if (!entry) {
            displayError(MString("help: Unknown command '" + name + "'."));
            return MStatus::kInvalidParameter;
        }
        // Stays null when the entry is not a context and has no syntax function; helpText then
        // prints the "reads its own arguments" form.
        std::shared_ptr<SyntaxData> data;
        if (entry->kind == CommandEntry::Kind::Context) {
            // A context command adds its flags in a virtual method, so a temporary instance is
            // needed to learn them. The unique_ptr deletes it at the end of this block, while data
            // keeps the syntax for the formatting below.
            std::unique_ptr<MPxContextCommand> command(
                static_cast<MPxContextCommand*>(entry->creator()));
            MSyntax contextSyntax;
            contextSyntax.enableQuery(true);
            contextSyntax.enableEdit(true);
            contextSyntax.setObjectType(MSyntax::kStringObjects, 0, 1);
            if (command) {
                // The syntax must be attached before appendSyntax runs, since that is where the
                // command puts its flags; they are then read back through contextSyntax.
                ContextAccess::setSyntax(*command, contextSyntax);
                command->appendSyntax();
            }
            data = contextSyntax.data();
        } else if (entry->syntax) {
            data = entry->syntax().data();
        }
        setResult(MString(helpText(name, data.get())));
        return MStatus::kSuccess;
    }

private:
    // Builds the text from the parsed syntax alone. For help itself, with one string object and no
    // flags, the result is "Synopsis: help [flags] [String]" and a newline, without a "Flags:"
    // section.
    static std::string helpText(const std::string& name, const SyntaxData* syntax)
    {
        std::string text = "Synopsis: " + name;
        if (!syntax)
            return text + " [arguments]\nThe command reads its own arguments.\n";
        text += " [flags]";
        for (MSyntax::MArgType type : syntax->commandArgs)
            text += std::string(" ") + helpTypeName(type);
        if (syntax->objectFormat != MSyntax::kNone && syntax->maxObjects > 0)
            text += syntax->maxObjects == 1 ? " [String]" : " [String...]";
        text += "\n";
        if (syntax->flags.empty() && !syntax->canQuery && !syntax->canEdit)
            return text;
        text += "Flags:\n";
        if (syntax->canEdit)
            text += "   -e -edit\n";
        if (syntax->canQuery)
            text += "   -q -query\n";
        for (const FlagSpec& flag : syntax->flags) {
            text += "   " + flag.shortName + " " + flag.longName;
            for (MSyntax::MArgType type : flag.args)
                text += std::string(" ") + helpTypeName(type);
            if (flag.multiUse)
                text += " (multi-use)";
            text += "\n";
        }
        return text;
    }
};

/// MDGModifier::commandToExecute: the text runs through the interpreter as a script would (its
/// errors shown), and the undoable commands it ran go to the modifier instead of the queue.
MStatus runModifierCommand(const std::string& text, std::vector<std::unique_ptr<MPxCommand>>& done)
{
    // Must be alive before the script starts, or the commands it runs would go to the queue as
    // separate undo steps.
    UndoQueue::Capture capture;
    const bool ok = executeScript(text, false, true, nullptr);
    // Taken on failure as well, so the commands that ran before a script error still reach the
    // caller, which can undo them.
    done = capture.take();
    return ok ? MStatus::kSuccess : MStatus::kFailure;
}

} // namespace

void registerUndoCommands()
{
    // Hands the modifier code a function pointer, so it can run script text without knowing about
    // the queue's captures.
    setModifierCommandRunner(runModifierCommand);
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin("undo", UndoCommand::creator, UndoCommand::newSyntax);
    registry.registerBuiltin("redo", RedoCommand::creator, RedoCommand::newSyntax);
    registry.registerBuiltin("flushUndo", FlushUndoCommand::creator, FlushUndoCommand::newSyntax);
    registry.registerBuiltin("undoInfo", UndoInfoCommand::creator, UndoInfoCommand::newSyntax);
    registry.registerBuiltin("help", HelpCommand::creator, HelpCommand::newSyntax);
}

} // namespace vnhost
