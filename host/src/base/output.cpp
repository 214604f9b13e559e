// The host's output streams.
#include "base/output.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <new>

namespace vnhost::output {
namespace {

// Writes the host's messages to the standard streams and passes each one to the registered
// observers. A message is counted where that applies, then written, then handed on, so observers
// see the new count. The counters, the observers and the quiet depth are shared by the whole
// process.
unsigned long s_warnings = 0;
unsigned long s_errors = 0;
int s_nextObserver = 1;
int s_quietDepth = 0;

std::map<int, Observer>& observers()
{
    // Built on first use, so an observer can be registered even while other static objects are
    // still being initialized.
    static std::map<int, Observer> s_observers;
    return s_observers;
}

void notify(Kind kind, const std::string& text)
{
    if (observers().empty())
        return;
    // Copy: an observer may remove itself.
    auto current = observers();
    for (auto& [id, observer] : current)
        observer(kind, text);
}

void writeOut(const std::string& text)
{
    // Flushing the other stream first keeps the two in order when both go to one terminal or file.
    std::cerr.flush();
    std::cout << text;
    std::cout.flush();
}

void writeErr(const std::string& text)
{
    std::cout.flush();
    std::fflush(stdout);
    std::cerr << text;
    std::cerr.flush();
}

} // namespace

void print(const std::string& text)
{
    writeOut(text);
    notify(Kind::Print, text);
}

void info(const std::string& text)
{
    writeOut(text + "\n");
    notify(Kind::Info, text);
}

void warning(const std::string& text)
{
    // Counted even while quiet, so that comparing counts still reveals the warning.
    ++s_warnings;
    if (s_quietDepth == 0)
        writeErr("// Warning: " + text + "\n");
    notify(Kind::Warning, text);
}

void error(const std::string& text)
{
    ++s_errors;
    if (s_quietDepth == 0)
        writeErr("// Error: " + text + "\n");
    notify(Kind::Error, text);
}

void diagnostic(const std::string& text)
{
    writeErr(text);
    notify(Kind::Diagnostic, text);
}

unsigned long warningCount()
{
    return s_warnings;
}

unsigned long errorCount()
{
    return s_errors;
}

namespace {
unsigned long s_outOfMemory = 0;
}

void noteIfOutOfMemory()
{
    try {
        // Rethrows the exception being handled to learn its type. With none being handled, this
        // would end the program.
        throw;
    } catch (const std::bad_alloc&) {
        ++s_outOfMemory;
    } catch (...) {
    }
}

unsigned long outOfMemoryCount()
{
    return s_outOfMemory;
}

int addObserver(Observer observer)
{
    int id = s_nextObserver++;
    observers()[id] = std::move(observer);
    return id;
}

void removeObserver(int id)
{
    observers().erase(id);
}

void pushQuiet()
{
    ++s_quietDepth;
}

void popQuiet()
{
    // An unmatched pop is ignored; a negative depth would make the next pushQuiet ineffective.
    if (s_quietDepth > 0)
        --s_quietDepth;
}

void flush()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace vnhost::output
