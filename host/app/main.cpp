// vnhost: runs scripts in a headless session of the host, or an interactive prompt.
//
//   vnhost [--batch] [-i] [-c "SCRIPT"]... [FILE.mel]...
//
// Each -c text and file runs in order; the first uncaught script error stops the run (exit 1).
// With nothing to run, a terminal gets an interactive prompt and a pipe is read as one script.
// -i opens the prompt after the scripts also when standard input is no terminal: statements are
// read line by line, each result is echoed and errors do not end the run, so a piped or driven
// session shows what happened.
// The host goes idle after each of them (and after each statement typed at the prompt) and once
// more before it exits: the commands queued to run on idle run then (see runIdleCommands). Their
// errors are shown but do not change the exit status.
#include "base/output.h"
#include "command/commandHost.h"
#include "scene/session.h"
#include "script/interpreter.h"

#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ScriptItem {
    bool isFile = false;
    std::string text; // the script text, or the file's path
};

void printUsage(std::ostream& out)
{
    out << "usage: vnhost [--batch] [-i] [-c \"SCRIPT\"]... [FILE.mel]...\n"
           "  --batch     run in batch mode (no interactive tools)\n"
           "  -i          after the scripts, read statements from standard input as the prompt\n"
           "              does (results echoed, errors reported), also from a pipe\n"
           "  -c SCRIPT   run the script text\n"
           "  FILE.mel    run the script file\n"
           "Scripts run in the order given; with none, a terminal gets an interactive prompt.\n";
}

std::string historyPath()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.vnhost_history" : std::string();
}

// A statement's result as the prompt echoes it: an array's items separated by spaces.
std::string resultText(const vnhost::script::Value& value)
{
    if (!value.isArray())
        return value.asString();
    std::string text;
    for (const std::string& item : value.asStringArray())
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// One line of the prompt's input: through the line editor (with history) on a terminal, plain
// from a pipe or file, where no prompt is printed.
bool readPromptLine(bool terminal, bool continued, std::string& text)
{
    if (!terminal)
        return static_cast<bool>(std::getline(std::cin, text));
    char* line = readline(continued ? "      > " : "vnhost> ");
    if (!line)
        return false;
    text = line;
    std::free(line);
    return true;
}

// The interactive prompt: reads statements (asking for more lines until braces and quotes
// close), runs each, echoes its result and keeps going after errors.
void runPrompt()
{
    const bool terminal = ::isatty(STDIN_FILENO);
    const std::string history = terminal ? historyPath() : std::string();
    if (!history.empty())
        read_history(history.c_str());
    std::string pending;
    std::string text;
    while (readPromptLine(terminal, !pending.empty(), text)) {
        pending += text;
        pending += '\n';
        if (!vnhost::script::Interpreter::inputIsComplete(pending))
            continue;
        std::string statement;
        statement.swap(pending);
        if (statement.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        if (terminal) {
            std::string entry = statement.substr(0, statement.size() - 1);
            add_history(entry.c_str());
        }
        vnhost::script::ExecResult result = vnhost::interpreter().execute(statement);
        if (result.ok && !result.value.isEmpty())
            vnhost::output::print("// Result: " + resultText(result.value) + " //\n");
        vnhost::runIdleCommands();
    }
    if (!pending.empty() && pending.find_first_not_of(" \t\r\n") != std::string::npos) {
        // The input ended inside a statement: run it, so its syntax error names what is open.
        vnhost::interpreter().execute(pending);
        vnhost::runIdleCommands();
    }
    if (!history.empty())
        write_history(history.c_str());
    if (terminal)
        vnhost::output::print("\n");
}

} // namespace

int main(int argc, char** argv)
{
    bool batch = false;
    bool prompt = false;
    std::vector<ScriptItem> items;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--batch") {
            batch = true;
        } else if (arg == "-i") {
            prompt = true;
        } else if (arg == "-c") {
            if (i + 1 >= argc) {
                std::cerr << "vnhost: -c needs a script text\n";
                printUsage(std::cerr);
                return 2;
            }
            items.push_back({false, argv[++i]});
        } else if (arg == "-h" || arg == "--help") {
            printUsage(std::cout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "vnhost: unknown option '" << arg << "'\n";
            printUsage(std::cerr);
            return 2;
        } else {
            items.push_back({true, arg});
        }
    }

    vnhost::SessionOptions options;
    options.state = batch ? MGlobal::kBatch : MGlobal::kInteractive;
    vnhost::startSession(options);

    int exitCode = 0;
    if (items.empty() && !prompt) {
        if (::isatty(STDIN_FILENO)) {
            runPrompt();
        } else {
            std::string text(
                (std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            if (!vnhost::interpreter().execute(text, "<stdin>").ok)
                exitCode = 1;
            vnhost::runIdleCommands();
        }
    }
    for (const ScriptItem& item : items) {
        vnhost::script::ExecResult result = item.isFile
            ? vnhost::interpreter().executeFile(item.text)
            : vnhost::interpreter().execute(item.text);
        vnhost::runIdleCommands();
        if (!result.ok) {
            exitCode = 1;
            break;
        }
    }
    if (prompt)
        runPrompt();
    // Idle once more before exiting: the queue may hold commands queued by the last idle run.
    vnhost::runIdleCommands();
    vnhost::endSession();
    return exitCode;
}
