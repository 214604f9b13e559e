// The scale of ordinary scenes: opening and saving 100,000 transforms beside parsing the same
// text alone, the memory each transform takes, deep parent chains (per level at three depths)
// and an enum attribute with many fields. Prints its figures and the goals they are held to.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "command/undoQueue.h"
#include "dg/scene.h"
#include "scene/sceneFile.h"
#include "script/parser.h"

#include <maya/MGlobal.h>
#include <maya/MStringArray.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tolvane::bench::Goal;
using tolvane::bench::Unit;

/// The figures, printed together at the end.
std::vector<Goal> g_figures;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The process's resident memory in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

const char* kHeader = "//Maya ASCII 2020 scene\n//Name: bench.ma\nrequires maya \"2020\";\n"
                      "currentUnit -l cm -a deg -t film;\nfileInfo \"application\" \"vnhost\";\n";

/// `count` transforms under the world, each with a few values set, as a scene file has them.
std::string flatScene(int count, bool withValues)
{
    std::string text = kHeader;
    for (int i = 0; i < count; ++i) {
        text += "createNode transform -n \"t" + std::to_string(i) + "\";\n";
        if (withValues)
            text += "\tsetAttr \".t\" -type \"double3\" 1 2 " + std::to_string(i % 97)
                + ";\n\tsetAttr \".r\" -type \"double3\" 0 45 0;\n\tsetAttr \".v\" no;\n";
    }
    return text + "// End of bench.ma\n";
}

/// A chain of `depth` transforms, each under the one before.
std::string chainScene(int depth)
{
    std::string text = kHeader;
    text += "createNode transform -n \"c0\";\n";
    for (int i = 1; i < depth; ++i)
        text += "createNode transform -n \"c" + std::to_string(i) + "\" -p \"c"
            + std::to_string(i - 1) + "\";\n\tsetAttr \".tx\" 1;\n";
    return text + "// End of bench.ma\n";
}

/// A scene file holding the text, removed when it goes: the file is written before an open is
/// timed, so that the figure is the open alone.
class SceneFile {
public:
    explicit SceneFile(const std::string& text)
        : m_path("/tmp/vnhost-sceneScaleBench." + std::to_string(::getpid()) + ".ma")
    {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~SceneFile() { std::remove(m_path.c_str()); }
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;
    /// Opens it, as `file -open` does (outside undo).
    void open() const { vnhost::openSceneFile(m_path); }

private:
    std::string m_path;
};

void run(const std::string& command)
{
    MGlobal::executeCommand(command.c_str(), false, true);
}

void openAndSave()
{
    const int count = 100000;
    // Memory first, while the process has no freed memory to reuse: plain transforms, as the
    // growth of the resident set (the text itself counted out).
    const SceneFile plain(flatScene(count, false));
    {
        const double before = residentBytes();
        plain.open();
        const double after = residentBytes();
        g_figures.push_back({"memory per plain transform", (after - before) / count, 0, 1, 0,
            "<= 1.5 KB (1,536 bytes)", 1536, Unit::kBytes});
    }
    // The machine is shared: the parse, the open and the save are each timed in three rounds
    // and their fastest taken. Each open replaces the same scene of plain transforms.
    const std::string text = flatScene(count, true);
    const SceneFile file(text);
    double parse = 0.0, open = 0.0, save = 0.0;
    std::string saved;
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            plain.open();
        auto start = Clock::now();
        {
            vnhost::script::Parser parser(text, "bench.ma");
            auto program = parser.parse();
            (void)program;
        }
        const double parsed = secondsSince(start);
        start = Clock::now();
        file.open();
        const double opened = secondsSince(start);
        start = Clock::now();
        saved = vnhost::sceneFileText("bench.ma");
        const double written = secondsSince(start);
        parse = round == 0 ? parsed : std::min(parse, parsed);
        open = round == 0 ? opened : std::min(open, opened);
        save = round == 0 ? written : std::min(save, written);
    }
    // 100,000 transforms with three set attributes each, per node.
    g_figures.push_back({"open per node vs parsing the text alone, 100k transforms",
        open / count * 1e9, parse / count * 1e9, 1, 3, "<= 3x the parse"});
    // The issue sets no goal for the save; it is printed beside the same parse.
    g_figures.push_back({"save per node vs parsing the text alone, 100k transforms",
        save / count * 1e9, parse / count * 1e9});
    g_figures.push_back({"saved text per node, 100k transforms", double(saved.size()) / count, 0, 1,
        0, "", 0, Unit::kBytes});

    vnhost::Scene::instance().clear();
}

void deepChains()
{
    // Per level at each depth: linear when the deeper chains cost the same per level.
    const char* const steps[6]
        = {"open", "world matrix", "listRelatives -ad", "delete", "undo", "redo"};
    const int depths[3] = {1000, 10000, 100000};
    double perLevel[3][6];
    for (int d = 0; d < 3; ++d) {
        const int depth = depths[d];
        const SceneFile file(chainScene(depth));
        double t[6];
        auto start = Clock::now();
        file.open();
        t[0] = secondsSince(start);
        start = Clock::now();
        run("getAttr c" + std::to_string(depth - 1) + ".worldMatrix");
        t[1] = secondsSince(start);
        start = Clock::now();
        MStringArray below;
        MGlobal::executeCommand("listRelatives -ad c0", below, false, false);
        t[2] = secondsSince(start);
        start = Clock::now();
        run("delete c0");
        t[3] = secondsSince(start);
        start = Clock::now();
        run("undo");
        t[4] = secondsSince(start);
        start = Clock::now();
        run("redo");
        t[5] = secondsSince(start);
        for (int k = 0; k < 6; ++k)
            perLevel[d][k] = t[k] / depth * 1e9;
    }
    for (int k = 0; k < 6; ++k)
        for (int d = 1; d < 3; ++d)
            g_figures.push_back({std::string(steps[k]) + " per level, "
                    + (d == 1 ? "10,000 vs 1,000" : "100,000 vs 1,000") + " deep (flat: 1x)",
                perLevel[d][k], perLevel[0][k]});
    vnhost::Scene::instance().clear();
    vnhost::UndoQueue::instance().flush();
}

void enumFields()
{
    // Field values are 16-bit: 65,536 fields is the most one enum holds.
    // Per field: linear when the larger enums cost the same per field.
    double first = 0.0;
    for (int fields : {16384, 32768, 65536}) {
        vnhost::Scene::instance().clear();
        std::string list;
        for (int i = 0; i < fields; ++i)
            list += (i ? ":f" : "f") + std::to_string(i);
        run("createNode transform -n holder");
        const auto start = Clock::now();
        run("addAttr -ln many -at enum -en \"" + list + "\" holder");
        const double seconds = secondsSince(start);
        const double perField = seconds / fields * 1e9;
        if (fields == 16384)
            first = perField;
        else
            g_figures.push_back({"addAttr per enum field, " + std::to_string(fields)
                    + " vs 16384 fields (flat: 1x)",
                perField, first});
    }
    vnhost::Scene::instance().clear();
}

} // namespace

int main(int argc, char** argv)
{
    // "open" runs only the open and save figures (for profiling them alone).
    const bool openOnly = argc > 1 && std::string(argv[1]) == "open";
    if (!tolvane::bench::startPluginSession())
        return 1;
    vnhost::UndoQueue::instance().setEnabled(true);
    tolvane::bench::printBuild();
    openAndSave();
    if (!openOnly) {
        deepChains();
        enumFields();
    }
    tolvane::bench::printGoals(g_figures);
    return 0;
}
