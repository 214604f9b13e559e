// One drag step of the animation manipulator (the conversions and the plug writes for one value
// change of its rotate handle) with 1, 100 and 1,000 followers carried rigidly, beside writing
// the same translate and rotate values straight through MPlug.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "command/contextAccess.h"
#include "command/contextRegistry.h"
#include "interaction/manipContainer.h"
#include "interaction/manipDrag.h"

#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxManipContainer.h>
#include <maya/MSelectionList.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// A lead locator and `followers` locators around it, selected (the lead last), the tool in
/// group pivot mode with its one container.
struct Scene {
    // Followers in creation order, then the lead, so a scene with 100 followers holds 101 names.
    std::vector<std::string> names;
    vnhost::manip::Handle rotateHandle;

    explicit Scene(int followers)
    {
        // The library may call a benchmark function several times while it settles on an iteration
        // count, and each call builds a Scene. Starting from a new file keeps "lead" and
        // "follower0" free for reuse.
        MGlobal::executeCommand("file -new -f");
        // A Scene leaves the manipulator tool current when it goes, so the next one switches away
        // from it before building its own.
        MGlobal::executeCommand("setToolTo selectSuperContext");
        std::string selection = "select -r";
        for (int i = 0; i < followers; ++i) {
            const std::string name = "follower" + std::to_string(i);
            MGlobal::executeCommand(("spaceLocator -n " + name).c_str());
            // Rows of ten along X, one row per unit of Z: follower 23 goes to (3, 0, 2).
            MGlobal::executeCommand(
                ("move " + std::to_string(i % 10) + " 0 " + std::to_string(i / 10) + " " + name)
                    .c_str());
            names.push_back(name);
            selection += " " + name;
        }
        MGlobal::executeCommand("spaceLocator -n lead");
        names.push_back("lead");
        MGlobal::executeCommand((selection + " lead").c_str());
        MString context;
        // The command returns the name of the context it creates, which setToolTo needs; current()
        // below gives this tool only once that switch is made.
        MGlobal::executeCommand("vnAnimManipulatorContext -p 1 -mm true", context);
        MGlobal::executeCommand("setToolTo " + context);
        MPxContext* tool = vnhost::ContextRegistry::instance().current();
        const MObject container = vnhost::ContextAccess::manipulators(*tool).at(0);
        rotateHandle.container = container;
        for (const auto& child : vnhost::manip::containerOf(container)->manipData().children)
            if (child->name == "rotation")
                rotateHandle.child = child;
        rotateHandle.part = 2;
    }
};

// Only setValue() is timed: building the scene, begin() and end() stay outside the loop, so the
// figure is the cost of one step within a drag already under way.
void ManipStep(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    vnhost::manip::ManipDrag& drag = vnhost::manip::ManipDrag::instance();
    drag.begin(scene.rotateHandle, -1, 0, 0);
    double angle = 0.0;
    for (auto _ : state) {
        // The angle keeps growing, so no step repeats the value before it.
        angle += 0.001;
        const double value[3] = {0.0, angle, 0.0};
        drag.setValue(value);
    }
    drag.end();
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}

// The plugs are looked up before the loop, leaving just the writes in the timing: six per node, so
// 606 per iteration with 100 followers.
void DirectPlugWrites(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<MPlug> translates, rotates;
    for (const std::string& name : scene.names) {
        MSelectionList list;
        list.add((name + ".translate").c_str());
        list.add((name + ".rotate").c_str());
        MPlug t, r;
        list.getPlug(0, t);
        list.getPlug(1, r);
        translates.push_back(t);
        rotates.push_back(r);
    }
    double angle = 0.0;
    for (auto _ : state) {
        angle += 0.001;
        for (size_t i = 0; i < translates.size(); ++i) {
            for (unsigned int k = 0; k < 3; ++k) {
                // X takes the changing value and Y and Z are rewritten with 0, so each translate,
                // like each rotate, changes in one channel per iteration.
                translates[i].child(k).setValue(k == 0 ? angle : 0.0);
                rotates[i].child(k).setValue(k == 1 ? angle : 0.0);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}

// The arguments become part of the run names, such as "ManipStep/1000", which main() looks up; a
// name that does not match reads as 0.
BENCHMARK(ManipStep)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(DirectPlugWrites)->Arg(1)->Arg(100)->Arg(1000);

} // namespace

int main(int argc, char** argv)
{
    if (!tolvane::bench::startPluginSession(MGlobal::kInteractive))
        return 1;
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    // Times are compared per whole step, not per node. Only the 1,000-follower figure has a goal;
    // the others just show their ratio.
    reporter.printGoals({
        {"drag step vs direct plug writes, 1 follower", ns("ManipStep/1"),
            ns("DirectPlugWrites/1")},
        {"drag step vs direct plug writes, 100 followers", ns("ManipStep/100"),
            ns("DirectPlugWrites/100")},
        {"drag step vs direct plug writes, 1,000 followers", ns("ManipStep/1000"),
            ns("DirectPlugWrites/1000"), 1, 3, "<= 3x the direct writes"},
    });
    MGlobal::executeCommand("setToolTo selectSuperContext");
    return 0;
}
