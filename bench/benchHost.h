// What the benchmarks that run the plug-in inside the host share: the session and a test mesh.
#pragma once

#include "scene/pluginLoader.h"
#include "scene/session.h"

#include <maya/MGlobal.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace tolvane::bench {

/// Starts a session of the host (batch by default; the interactive tools need kInteractive) with
/// the plug-in loaded; says why and returns false when
/// the plug-in does not load.
inline bool startPluginSession(MGlobal::MMayaState state = MGlobal::kBatch)
{
    vnhost::startSession({state});
    std::string name;
    if (!vnhost::PluginLoader::instance().load("tolvane", &name)) {
        std::fprintf(stderr, "cannot load the tolvane plug-in\n");
        return false;
    }
    return true;
}

/// A square polyPlane of about `points` points, named `name`; returns its point count.
inline int makePlane(int points, const std::string& name)
{
    const int side = static_cast<int>(std::lround(std::sqrt(double(points)))) - 1;
    MGlobal::executeCommand(
        ("polyPlane -sx " + std::to_string(side) + " -sy " + std::to_string(side) + " -n " + name)
            .c_str());
    return (side + 1) * (side + 1);
}

} // namespace tolvane::bench
