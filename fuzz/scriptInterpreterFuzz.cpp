// Fuzz target: running script text in a scene. Inputs that could touch files, loop without end
// or load code are left out: the words of file commands, loops, plug-in loading and eval (which
// could build any of them) make an input uninteresting. Any outcome but a crash, a hang or a
// sanitizer report is correct.
#include "base/output.h"
#include "command/commandHost.h"
#include "command/undoQueue.h"
#include "dg/scene.h"
#include "scene/session.h"
#include "script/interpreter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool isLeftOut(const std::string& text)
{
    static const char* const kWords[] = {"file", "File", "source", "Plugin", "playblast",
        "Snapshot", "snapshot", "system", "eval", "while", "for", "do", "exec", "popen", "fopen",
        "Capture", "write", "save", "image", "Image"};
    for (const char* word : kWords)
        if (text.find(word) != std::string::npos)
            return true;
    return text.size() > 4096;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vnhost::startSession();
        vnhost::output::pushQuiet();
        return true;
    }();
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (isLeftOut(text))
        return -1;
    vnhost::UndoQueue::instance().flush();
    vnhost::Scene::instance().clear();
    vnhost::interpreter().execute(text, "fuzz.mel");
    return 0;
}
