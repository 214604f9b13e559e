// Tests of running commands: the registry, parsing before doIt, results, the undo queue,
// failures and exceptions, context commands, and MGlobal::executeCommand.
#include "command/commandHost.h"

#include "command/commandRegistry.h"
#include "command/contextRegistry.h"
#include "commandTestFixture.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vnhost::testing {
namespace {

// SetUp registers under this name and TearDown looks the registrations up by it. The expected
// messages in the registry test spell it out as text, so a change here must be made there too.
const char* const kPlugin = "commandHostTestPlugin";

/// A plug-in style command: `counter [-by N]` adds N (default 1) to a counter; undoable.
class CounterCommand : public MPxCommand {
public:
    // These are static because each run of the command gets a new object from creator(), while the
    // tests need totals that outlive it. SetUp sets value and doItCalls back to 0 for each test.
    static inline int value = 0;
    static inline int doItCalls = 0;
    // Counts constructed objects less destroyed ones. SetUp does not reset it, so a test has to
    // compare against a reading taken earlier in the same test.
    static inline int alive = 0;
    CounterCommand() { ++alive; }
    ~CounterCommand() override { --alive; }
    static void* creator() { return new CounterCommand; }
    // Registered next to creator(), this describes the flags to the host. The host uses it to
    // refuse bad arguments before doIt and to print the flag list of `help counter`.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-by", "-byAmount", MSyntax::kLong);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        ++doItCalls;
        MArgDatabase parsed(syntax(), args);
        // `counter -by 2` stores 2 and a bare `counter` stores 1. The amount goes into a member
        // because undoIt and a later redoIt get no arguments and must use the same number.
        m_amount = parsed.isFlagSet("-by") ? parsed.flagArgumentInt("-by", 0) : 1;
        // The first run ends in redoIt, so running and redoing change the value and set the result
        // in one place. Only doItCalls tells the two apart.
        return redoIt();
    }
    MStatus redoIt() override
    {
        value += m_amount;
        // The result is the new total and not the amount added: after `counter -by 2`, a plain
        // `counter` gives 3.
        setResult(value);
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        value -= m_amount;
        return MStatus::kSuccess;
    }
    // MPxCommand answers false by default. Without this override the command would not be kept for
    // undo, and undoIt and redoIt would not be reached from the undo queue.
    bool isUndoable() const override { return true; }

private:
    int m_amount = 1;
};

/// Fails in different ways: `trouble -throw`, `trouble -quiet` (fails saying nothing),
/// `trouble -nested` (runs `counter` from inside and returns its own result).
class TroubleCommand : public MPxCommand {
public:
    static void* creator() { return new TroubleCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-th", "-throw");
        syntax.addFlag("-qt", "-quiet");
        syntax.addFlag("-ns", "-nested");
        return syntax;
    }
    // The flags are tested in turn and the first match decides; without -throw or -quiet the
    // nested path runs. isUndoable is not overridden here, so this command itself adds no undo
    // entry.
    MStatus doIt(const MArgList& args) override
    {
        MArgDatabase parsed(syntax(), args);
        if (parsed.isFlagSet("-th"))
            throw std::runtime_error("broken invariant");
        // No error is displayed before returning, which leaves it to the host to supply the line
        // "trouble: Command failed."
        if (parsed.isFlagSet("-qt"))
            return MStatus::kFailure;
        // The outer result is set before the nested command runs. If the nested setResult reached
        // this object, "outer" would be lost.
        setResult("outer");
        int inner = 0;
        // The last two arguments turn the echo off and undo recording on, so the inner `counter`
        // gets its own undo entry. With the total at 0 beforehand, inner becomes 5.
        MGlobal::executeCommand("counter -by 5", inner, false, true);
        // Appending a string to a string result makes a string array, here {"outer", "5"}.
        appendToResult(MString(std::to_string(inner).c_str()));
        return MStatus::kSuccess;
    }
};

// The size is the only state, and it gives the edit and query flags below something to write and
// read back.
class HostContext : public MPxContext {
public:
    double size = 1.0;
};

class HostContextCommand : public MPxContextCommand {
public:
    static void* creator() { return new HostContextCommand; }
    // The new context is both returned to the host and remembered in m_context, which the edit and
    // query methods use. This class never deletes it.
    MPxContext* makeObj() override
    {
        m_context = new HostContext;
        return m_context;
    }
    // MPxContextCommand takes its own flags through this hook, in place of the newSyntax function
    // that the plain commands register.
    MStatus appendSyntax() override
    {
        MSyntax mine = syntax();
        return mine.addFlag("-sz", "-size", MSyntax::kDouble);
    }
    // This also serves flags given at creation: `hostCtx -size 4` makes a context whose size then
    // reads 4. Without the flag the size stays as it was.
    MStatus doEditFlags() override
    {
        MArgParser args = parser();
        if (args.isFlagSet("-sz"))
            m_context->size = args.flagArgumentDouble("-sz", 0);
        return MStatus::kSuccess;
    }
    MStatus doQueryFlags() override
    {
        MArgParser args = parser();
        // The result is a double, so the script sees 2.5 or 4.0 as a float value.
        if (args.isFlagSet("-sz"))
            setResult(m_context->size);
        return MStatus::kSuccess;
    }

private:
    // Only makeObj sets this. An edit or query therefore has to reach the same command object that
    // made the context, or the pointer would still be null.
    HostContext* m_context = nullptr;
};

class CommandHostTest : public CommandTest {
protected:
    // The base fixture goes first because it starts the session and begins collecting errors. The
    // registrations are asserted, so a refused one ends the setup there and the test body does not
    // run.
    void SetUp() override
    {
        CommandTest::SetUp();
        auto& registry = CommandRegistry::instance();
        ASSERT_TRUE(registry.registerPluginCommand(
            "counter", CounterCommand::creator, CounterCommand::newSyntax, kPlugin));
        ASSERT_TRUE(registry.registerPluginCommand(
            "trouble", TroubleCommand::creator, TroubleCommand::newSyntax, kPlugin));
        ASSERT_TRUE(
            registry.registerContextCommand("hostCtx", HostContextCommand::creator, kPlugin));
        CounterCommand::value = 0;
        CounterCommand::doItCalls = 0;
    }
    void TearDown() override
    {
        // The queue can still hold CounterCommand objects. They are dropped while their command is
        // still registered, before the loops below take the registrations away.
        UndoQueue::instance().flush();
        auto& registry = CommandRegistry::instance();
        // Context commands and plain commands are listed and deregistered through separate calls,
        // and deregisterCommand refuses a context command. A test that has already removed hostCtx
        // simply has nothing left to loop over here.
        for (const std::string& name : registry.contextCommandsOfPlugin(kPlugin))
            registry.deregisterContextCommand(name, kPlugin);
        for (const std::string& name : registry.commandsOfPlugin(kPlugin))
            registry.deregisterCommand(name, kPlugin);
        // The base teardown comes last so that an error shown while deregistering is still
        // collected and can fail the test.
        CommandTest::TearDown();
    }
};

// Each of the six refused calls shows one error line, and the expected list follows the order of
// the calls. Reordering the calls means reordering the list.
TEST_F(CommandHostTest, RegistryRefusesTakenNamesAndForeignDeregistration)
{
    auto& registry = CommandRegistry::instance();
    EXPECT_EQ(registry.registerPluginCommand("counter", CounterCommand::creator, nullptr, "other"),
        MStatus::kFailure);
    EXPECT_EQ(registry.registerContextCommand("createNode", HostContextCommand::creator, kPlugin),
        MStatus::kFailure);
    EXPECT_EQ(registry.deregisterCommand("counter", "other"), MStatus::kFailure);
    EXPECT_EQ(registry.deregisterCommand("hostCtx", kPlugin), MStatus::kFailure)
        << "a context command is deregistered as one";
    EXPECT_EQ(registry.deregisterCommand("noSuchCommand", kPlugin), MStatus::kFailure);
    EXPECT_EQ(registry.deregisterCommand("createNode", ""), MStatus::kFailure);
    const std::vector<std::string> expected = {
        "Cannot register the command 'counter': a plug-in command of that name is already "
        "registered by 'commandHostTestPlugin'.",
        "Cannot register the command 'createNode': a built-in command of that name is already "
        "registered.",
        "Cannot deregister the command 'counter': it is a plug-in command of "
        "'commandHostTestPlugin'.",
        "Cannot deregister the command 'hostCtx': it is a context command of "
        "'commandHostTestPlugin'.",
        "Cannot deregister the command 'noSuchCommand': no such command is registered.",
        "Cannot deregister the command 'createNode': it is a built-in command of the host.",
    };
    EXPECT_EQ(errors(), expected);
    // The refused calls must also leave the registrations as SetUp made them.
    EXPECT_EQ(registry.commandsOfPlugin(kPlugin), (std::vector<std::string>{"counter", "trouble"}));
    EXPECT_EQ(registry.contextCommandsOfPlugin(kPlugin), std::vector<std::string>{"hostCtx"});
}

TEST_F(CommandHostTest, ResultBecomesTheScriptValueAndUndoRedoReachPluginCommands)
{
    // The total goes 0, 2, 3. The two undos bring it back to 2 and then 0, and one redo reapplies
    // the first command's 2.
    EXPECT_EQ(ok("counter -by 2"), script::Value(2));
    EXPECT_EQ(ok("counter"), script::Value(3));
    ok("undo");
    EXPECT_EQ(CounterCommand::value, 2);
    ok("undo");
    EXPECT_EQ(CounterCommand::value, 0);
    ok("redo");
    EXPECT_EQ(CounterCommand::value, 2);
    // The name of an undo entry is the command text with its arguments. After a single redo, the
    // first command is again the next one to undo.
    EXPECT_EQ(UndoQueue::instance().nextUndoName(), "counter -by 2");
    EXPECT_EQ(CounterCommand::doItCalls, 2) << "redo calls redoIt, not doIt";
}

TEST_F(CommandHostTest, ParseErrorStopsTheCommandBeforeDoIt)
{
    // The message uses the long flag name even though the short one was typed.
    EXPECT_EQ(fails("counter -by many"), "counter: Flag '-byAmount' needs an integer argument.");
    EXPECT_EQ(fails("counter -foo"), "counter: Invalid flag '-foo'.");
    EXPECT_EQ(CounterCommand::doItCalls, 0);
    EXPECT_EQ(UndoQueue::instance().undoCount(), 0u);
}

TEST_F(CommandHostTest, FailuresAndExceptionsAreReportedNamingTheCommand)
{
    const int aliveBefore = CounterCommand::alive;
    // The text after "internal error:" is what() of the thrown std::runtime_error, so the host
    // catches the exception instead of letting it end the run.
    EXPECT_EQ(fails("trouble -throw"), "trouble: internal error: broken invariant");
    EXPECT_EQ(fails("trouble -quiet"), "trouble: Command failed.");
    EXPECT_EQ(UndoQueue::instance().undoCount(), 0u);
    EXPECT_EQ(CounterCommand::alive, aliveBefore);
    // The host carries on.
    EXPECT_EQ(ok("counter"), script::Value(1));
}

TEST_F(CommandHostTest, NestedCommandKeepsTheOuterResult)
{
    const script::Value value = ok("trouble -nested");
    EXPECT_EQ(value, script::Value(std::vector<std::string>{"outer", "5"}));
    // The nested undoable command was recorded (undoEnabled); the outer one is not undoable.
    EXPECT_EQ(UndoQueue::instance().undoCount(), 1u);
    // The one entry on the queue is the nested `counter -by 5`, so undoing it takes the total from
    // 5 back to 0.
    ok("undo");
    EXPECT_EQ(CounterCommand::value, 0);
}

TEST_F(CommandHostTest, ExecuteCommandRecordsUndoOnlyWhenAsked)
{
    // The second argument is the echo and the third is undo recording. Both runs add 1, which
    // makes the total 2, but only the second leaves an undo entry.
    ASSERT_TRUE(MGlobal::executeCommand("counter", false, false));
    EXPECT_EQ(UndoQueue::instance().undoCount(), 0u);
    ASSERT_TRUE(MGlobal::executeCommand("counter", false, true));
    EXPECT_EQ(UndoQueue::instance().undoCount(), 1u);
    EXPECT_EQ(CounterCommand::value, 2);
    EXPECT_FALSE(MGlobal::executeCommand("counter -by x"));
    // Taking the errors marks them as seen; otherwise the fixture's teardown would fail the test
    // over the expected parse error.
    takeErrors();
}

// One counter runs through all the overloads, so the expected numbers depend on the order of the
// calls: 4, 5, 6 and finally 7. A `counter` call added in between shifts the later values.
TEST_F(CommandHostTest, ExecuteCommandResultOverloads)
{
    int intResult = 0;
    ASSERT_TRUE(MGlobal::executeCommand("counter -by 4", intResult));
    EXPECT_EQ(intResult, 4);
    double doubleResult = 0.0;
    // The command returns an int, and the double overload accepts it by converting: 4 + 1 reads as
    // 5.0.
    ASSERT_TRUE(MGlobal::executeCommand("counter", doubleResult));
    EXPECT_DOUBLE_EQ(doubleResult, 5.0);
    MString stringResult;
    ASSERT_TRUE(MGlobal::executeCommand("createNode -n ball transform", stringResult));
    EXPECT_EQ(stringResult, MString("ball"));
    MStringArray names;
    ASSERT_TRUE(MGlobal::executeCommand("ls -type transform \"ball\"", names));
    ASSERT_EQ(names.length(), 1u);
    EXPECT_EQ(names[0], MString("ball"));
    MDoubleArray translate;
    // With several statements in one text, the result is that of the last one, here the three
    // numbers from getAttr.
    ASSERT_TRUE(MGlobal::executeCommand("setAttr ball.t 1 2 3; getAttr ball.t", translate));
    ASSERT_EQ(translate.length(), 3u);
    EXPECT_DOUBLE_EQ(translate[2], 3.0);
    MIntArray ints;
    // A single int is accepted where an array is asked for and arrives as an array of one element.
    ASSERT_TRUE(MGlobal::executeCommand("counter", ints));
    ASSERT_EQ(ints.length(), 1u);
    EXPECT_EQ(ints[0], 6);

    MCommandResult result;
    ASSERT_TRUE(MGlobal::executeCommand("getAttr ball.t", result));
    EXPECT_EQ(result.resultType(), MCommandResult::kDoubleArray);
    EXPECT_EQ(result.stringResult(), MString("1 2 3"));
    int wrongKind = 0;
    // A double array is not turned into a single int; the read is refused with a status.
    EXPECT_EQ(result.getResult(wrongKind), MStatus::kInvalidParameter);
    EXPECT_EQ(MGlobal::executeCommandStringResult("counter"), MString("7"));

    // A result of another kind is an error naming the text.
    EXPECT_EQ(MGlobal::executeCommand("ls ball", intResult), MStatus::kInvalidParameter);
    EXPECT_EQ(
        errors().back(), "executeCommand: the result of 'ls ball' is a string array, not an int.");
    // Here the command itself fails, which gives kFailure. The `ls ball` case above ran but had a
    // result of the wrong kind, which gives kInvalidParameter.
    EXPECT_EQ(MGlobal::executeCommand("createNode noSuchType", stringResult), MStatus::kFailure);
    takeErrors();
}

TEST_F(CommandHostTest, DisplayEnabledEchoesTheCommand)
{
    std::vector<std::string> infos;
    // The fixture's own observer keeps only errors and warnings, so this test adds one for Info
    // lines.
    const int id = output::addObserver([&](output::Kind kind, const std::string& text) {
        if (kind == output::Kind::Info)
            infos.push_back(text);
    });
    MGlobal::executeCommand("counter -by 3", true, false);
    // The observer holds a reference to the local infos, so it is removed before the ASSERT below
    // can leave the function.
    output::removeObserver(id);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.front(), "counter -by 3");
}

TEST_F(CommandHostTest, IdleCommandsRunInQueueOrderWithThoseTheyQueue)
{
    // Each text appends to a global log: the log shows what ran, and in which order.
    ok("global string $idleLog[]; clear($idleLog);"
       "global proc logIdle(string $word) { global string $idleLog[]; "
       "$idleLog[size($idleLog)] = $word; }");
    MGlobal::executeCommandOnIdle("logIdle first");
    // The script command evalDeferred feeds the same queue as executeCommandOnIdle. The inner
    // evalDeferred is quoted twice, once for C++ and once for the script string, and runs only
    // when this text does.
    ok("evalDeferred \"logIdle second; evalDeferred \\\"logIdle queuedWhileDraining\\\"\"");
    // The error ends this text after "third", so "never" must not show up in the log. The text
    // queued after it still has to run.
    MGlobal::executeCommandOnIdle("logIdle third; error \"idle text fails\"; logIdle never");
    MGlobal::executeCommandOnIdle("logIdle fourth");
    // Nothing runs until the host goes idle.
    EXPECT_EQ(ok("global string $idleLog[]; size($idleLog)").asInt(), 0);
    // Four texts wait; the one nested in the second text is not queued until that text runs. It
    // then goes behind "fourth", so it is last in the log.
    EXPECT_EQ(idleCommandCount(), 4u);

    EXPECT_FALSE(runIdleCommands()); // the failed text is reported; the others still run
    EXPECT_EQ(ok("global string $idleLog[]; $idleLog").asStringArray(),
        (std::vector<std::string>{"first", "second", "third", "fourth", "queuedWhileDraining"}));
    ASSERT_EQ(takeErrors().size(), 1u);
    EXPECT_EQ(idleCommandCount(), 0u);
    EXPECT_TRUE(runIdleCommands()); // an empty queue

    // Idle texts are undoable like any command text.
    MGlobal::executeCommandOnIdle("counter -by 5");
    const int before = CounterCommand::value;
    EXPECT_TRUE(runIdleCommands());
    EXPECT_EQ(CounterCommand::value, before + 5);
    ok("undo");
    EXPECT_EQ(CounterCommand::value, before);
}

TEST_F(CommandHostTest, IdleQueueThatKeepsRefillingStopsAtTheRoundLimit)
{
    // Each call of again() counts itself and queues one more call, so the queue never empties by
    // itself. The separate assignment sets the count to 0 even if the global already exists.
    ok("global int $idleRounds = 0; $idleRounds = 0;"
       "global proc again() { global int $idleRounds; $idleRounds++; evalDeferred \"again\"; }");
    MGlobal::executeCommandOnIdle("again");
    // Reaching the limit is not a failure: the call returns true and shows one warning that
    // contains the limit.
    EXPECT_TRUE(runIdleCommands());
    EXPECT_EQ(ok("global int $idleRounds; $idleRounds").asInt(), kMaxIdleRounds);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find(std::to_string(kMaxIdleRounds)), std::string::npos)
        << warnings()[0];
    // The one left waits for the next idle time; once it stops queueing, the queue empties.
    EXPECT_EQ(idleCommandCount(), 1u);
    // The waiting text is just "again", so it calls whichever body is current when it runs. The
    // new body queues nothing and sets -1, which shows that the leftover call did run.
    ok("global proc again() { global int $idleRounds; $idleRounds = -1; }");
    EXPECT_TRUE(runIdleCommands());
    EXPECT_EQ(idleCommandCount(), 0u);
    EXPECT_EQ(ok("global int $idleRounds; $idleRounds").asInt(), -1);
}

TEST_F(CommandHostTest, ContextCommandMakesContextsAndDispatchesQueryAndEdit)
{
    // A context made without a name gets the command's name and a number, here hostCtx1 and then
    // hostCtx2. The last argument names a context: a new one when creating, an existing one with
    // -q or -e.
    EXPECT_EQ(ok("hostCtx"), script::Value("hostCtx1"));
    EXPECT_EQ(ok("hostCtx -size 4"), script::Value("hostCtx2"));
    EXPECT_EQ(ok("hostCtx -q -size hostCtx2"), script::Value(4.0));
    ok("hostCtx -e -size 2.5 hostCtx1");
    EXPECT_EQ(ok("hostCtx -q -sz hostCtx1"), script::Value(2.5));
    // Editing hostCtx1 must leave the size of hostCtx2 alone.
    EXPECT_EQ(ok("hostCtx -q -sz hostCtx2"), script::Value(4.0));
    EXPECT_EQ(ok("hostCtx myTool"), script::Value("myTool"));

    EXPECT_EQ(fails("hostCtx -e -size 1 nowhere"),
        "hostCtx: there is no hostCtx context named 'nowhere' to edit.");
    EXPECT_EQ(fails("hostCtx myTool"), "hostCtx: a context named 'myTool' already exists.");
    EXPECT_EQ(
        fails("hostCtx -e -size big hostCtx1"), "hostCtx: Flag '-size' needs a number argument.");

    // Deregistering the command deletes its contexts.
    ASSERT_TRUE(CommandRegistry::instance().deregisterContextCommand("hostCtx", kPlugin));
    EXPECT_EQ(ContextRegistry::instance().find("hostCtx1"), nullptr);
    EXPECT_TRUE(ContextRegistry::instance().contextsOf("hostCtx").empty());
}

TEST_F(CommandHostTest, HelpListsFlagsFromTheSyntax)
{
    // A flag line shows the short name, the long name and the argument type. An MSyntax::kLong
    // argument prints as Int, and the kDouble of hostCtx prints as Float.
    EXPECT_EQ(ok("help counter"),
        script::Value("Synopsis: counter [flags]\nFlags:\n   -by -byAmount Int\n"));
    const std::string help = ok("help createNode").asString();
    // Only the synopsis line is compared in full, so new createNode flags do not break this check.
    EXPECT_EQ(help.substr(0, help.find('\n')), "Synopsis: createNode [flags] [String]");
    EXPECT_NE(help.find("   -n -name String\n"), std::string::npos);
    EXPECT_NE(ok("help hostCtx").asString().find("   -sz -size Float\n"), std::string::npos);
    EXPECT_EQ(fails("help noSuchCommand"), "help: Unknown command 'noSuchCommand'.");
}

} // namespace
} // namespace vnhost::testing
