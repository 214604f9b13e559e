// The host's output streams: script print, information, warning and error lines.
#pragma once

#include <functional>
#include <string>

namespace vnhost::output {

/// What a piece of output is; observers use it to tell errors and warnings apart.
enum class Kind { Print, Info, Warning, Error, Diagnostic };

/// `print` text as given, on standard output.
void print(const std::string& text);
/// An information line on standard output.
void info(const std::string& text);
/// "// Warning: TEXT" on standard error.
void warning(const std::string& text);
/// "// Error: TEXT" on standard error.
void error(const std::string& text);
/// Raw text on standard error (status reports, diagnostics).
void diagnostic(const std::string& text);

/// Counts of warning and error lines shown since the host started; a command runner compares
/// them before and after a command to know whether it reported its own failure.
unsigned long warningCount();
unsigned long errorCount();

/// Out of memory that a guard around a command or plug-in code caught and reported as an ordinary
/// error: counted, so that work that must apply whole (opening a scene) can tell that a part of
/// it was lost. Call noteIfOutOfMemory() inside a catch block; it looks at the exception being
/// handled.
void noteIfOutOfMemory();
unsigned long outOfMemoryCount();

/// An observer sees every piece of output after it is written (the test fixture uses one to fail
/// a test on an unexpected error). Returns an id for removeObserver.
using Observer = std::function<void(Kind, const std::string&)>;
int addObserver(Observer observer);
void removeObserver(int id);

/// While quiet (nested), warning and error lines are counted and passed to observers but not
/// written: a script's `catchQuiet` uses it.
void pushQuiet();
void popQuiet();

/// Flushes the standard streams so output of both appears in the order it was written.
void flush();

} // namespace vnhost::output
