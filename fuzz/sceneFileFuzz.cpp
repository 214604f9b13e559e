// Fuzz target: reading scene-file text into a scene (parsing and running its commands). Any
// outcome but a crash, a hang or a sanitizer report is correct. The plug-in is loaded, so its
// node types are read as well.
#include "base/output.h"
#include "dg/scene.h"
#include "scene/sceneFile.h"
#include "scene/session.h"

#include <maya/MGlobal.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vnhost::startSession();
        vnhost::output::pushQuiet();
        MGlobal::executeCommand("loadPlugin \"tolvane\"", false, false);
        return true;
    }();
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vnhost::Scene::instance().clear();
    vnhost::readSceneText(text, "fuzz.ma");
    return 0;
}
