// Fuzz target: reading scene-file text into a scene (parsing and running its commands). Any
// outcome but a crash, a hang or a sanitizer report is correct.
#include "base/output.h"
#include "dg/scene.h"
#include "scene/sceneFile.h"
#include "scene/session.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vnhost::startSession();
        vnhost::output::pushQuiet();
        return true;
    }();
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vnhost::Scene::instance().clear();
    vnhost::readSceneText(text, "fuzz.ma");
    return 0;
}
