// Undo as a property: a random sequence of edits, undone to the start, gives a scene whose saved
// text is the start's; redone to the end, the end's. A failing sequence is shrunk to a short one
// that still fails and printed with its seed.
//
// The edits: creating host and plug-in nodes, setAttr of every kind (numbers, angles, distances,
// times, tuples, enums, bools, strings, matrices, data arrays, multi ranges, compounds and locks),
// addAttr, connections, parenting, renames, deletes, moves, keys, and the plug-in's undoable
// commands (a pose deformer's edit, a trail's bake) with the nodes they need.
//
// Fixed seeds run in the suite; VNHOST_UNDO_SEEDS=N runs N more (seeds 1000 to 1000 + N - 1),
// VNHOST_UNDO_SEED=S runs that one alone.
#include "command/undoQueue.h"
#include "scene/sceneFile.h"
#include "sceneFileTestFixture.h"

#include <cctype>
#include <cstdlib>
#include <random>

namespace vnhost::testing {
namespace {

class UndoPropertyTest : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        ok("loadPlugin \"tolvane\"");
        UndoQueue::instance().setMaxLength(100000);
    }

    /// Names of the nodes the sequence made (they all start with "p_"), of the given types.
    std::vector<std::string> nodes(const std::string& type = "")
    {
        const std::string query = type.empty() ? "ls \"p_*\"" : "ls -type " + type + " \"p_*\"";
        return run(query).value.asStringArray();
    }

    /// A random edit of the current scene, as command text (it may fail: then it must change
    /// nothing and is not undone).
    std::string randomEdit(std::mt19937& random, int serial)
    {
        auto pick = [&](const std::vector<std::string>& items) {
            return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
        };
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        auto number = [&]() {
            return std::to_string(std::uniform_int_distribution<int>(-40, 40)(random) / 4.0);
        };
        const std::string id = std::to_string(serial);
        const std::vector<std::string> transforms = nodes("transform");
        const std::vector<std::string> all = nodes();
        const std::vector<std::string> numeric{"tx", "ty", "tz", "rx", "ry", "sx", "v"};
        const int kind = std::uniform_int_distribution<int>(0, 21)(random);
        if (all.empty() || kind == 0) {
            const std::string type = pick({"transform", "joint", "locator", "multiplyDivide",
                "vnMultiTrigger", "plusMinusAverage", "vnPoseReader"});
            std::string text = "createNode " + type + " -n p_" + type.substr(0, 3) + id;
            if ((type == "transform" || type == "joint" || type == "locator") && !transforms.empty()
                && chance(50))
                text += " -p " + pick(transforms);
            return text;
        }
        const std::string node = pick(all);
        switch (kind) {
        case 1:
        case 2:
            if (!transforms.empty())
                return "setAttr " + pick(transforms) + "." + pick(numeric) + " " + number();
            return "setAttr " + node + ".nodeState 1";
        case 3:
            if (!transforms.empty())
                return chance(50) ? "setAttr " + pick(transforms) + ".t " + number() + " "
                        + number() + " " + number()
                                  : "setAttr -type double3 " + pick(transforms) + ".s " + number()
                        + " " + number() + " " + number();
            return "setAttr " + node + ".caching 1";
        case 4:
        case 15: return addAttr(random, node, id);
        case 5:
        case 16: return setDynamic(random, node, id);
        case 6:
        case 7: {
            if (transforms.size() < 2)
                return "createNode transform -n p_tra" + id;
            const std::string from = pick(transforms) + "." + pick(numeric);
            const std::string to = pick(transforms) + "." + pick(numeric);
            return std::string(chance(30) ? "connectAttr -f " : "connectAttr ") + from + " " + to;
        }
        case 8: {
            const std::vector<std::string> pairs
                = run("listConnections -s 0 -d 1 -c 1 -p 1 " + node).value.asStringArray();
            if (pairs.size() < 2)
                return "delete " + node;
            const size_t at
                = 2 * std::uniform_int_distribution<size_t>(0, pairs.size() / 2 - 1)(random);
            return "disconnectAttr " + pairs[at] + " " + pairs[at + 1];
        }
        case 9:
            if (transforms.size() >= 2 && chance(70))
                return "parent " + pick(transforms) + " " + pick(transforms);
            return transforms.empty() ? "delete " + node : "parent -w " + pick(transforms);
        case 10: return "rename " + node + " p_ren" + id;
        case 11: return "delete " + node;
        case 12:
            if (transforms.empty())
                return "delete " + node;
            return "setKeyframe -t " + std::to_string(1 + serial % 12) + " -v " + number() + " "
                + pick(transforms) + "." + pick(numeric);
        case 13:
            if (transforms.empty())
                return "delete " + node;
            return chance(50)
                ? "cutKey -t " + std::to_string(1 + serial % 12) + " " + pick(transforms) + "."
                    + pick(numeric)
                : "keyframe -e -r -vc " + number() + " " + pick(transforms) + "." + pick(numeric);
        case 14: {
            // Built-in enums and bools, and locks.
            if (transforms.empty())
                return "setAttr " + node + ".nodeState 2";
            const std::string on = pick({"on", "off", "true", "false", "yes", "no"});
            const std::string transform = pick(transforms);
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0:
                return "setAttr " + transform + ".ro "
                    + std::to_string(std::uniform_int_distribution<int>(0, 5)(random));
            case 1: return "setAttr " + transform + ".v " + on;
            default: return "setAttr -l " + on + " " + transform + "." + pick(numeric);
            }
        }
        case 17: {
            // A plug-in deformer on a mesh, driven by a joint, with a sculpted copy.
            const std::string body = "p_bod" + id, pose = "p_pse" + id, driver = "p_drv" + id;
            return "polyCylinder -n " + body + " -h 4 -sy 2; deformer -type vnPoseDeformer -n "
                + pose + " " + body + "; select -cl; joint -n " + driver + "; connectAttr " + driver
                + ".worldMatrix[0] " + pose + ".worldMatrix[0]; duplicate -n p_scu" + id + " "
                + body + "; move -r 0 " + number() + " 0 p_scu" + id + ".vtx[2:5]";
        }
        case 18: {
            const std::vector<std::string> poses = nodes("vnPoseDeformer");
            if (poses.empty())
                return "rotate -r 0 " + number() + " 0 " + node;
            const std::string pose = pick(poses);
            const std::string suffix = pose.substr(5);
            return "vnPoseDeformerEdit -geom p_scu" + suffix + " -xform p_drv" + suffix
                + " -pindex " + std::to_string(std::uniform_int_distribution<int>(0, 2)(random))
                + (chance(50) ? " -merge true " : " ") + pose;
        }
        case 19: {
            // A motion trail of a keyed transform.
            if (transforms.empty())
                return "createNode transform -n p_tra" + id;
            const std::string object = pick(transforms);
            const std::string trail = "p_trl" + id, shape = "p_trs" + id;
            std::string text = "setKeyframe -t 1 -v " + number() + " " + object
                + ".tx; setKeyframe -t 6 -v " + number() + " " + object
                + ".ty; createNode transform -n " + trail + "; createNode AnimCurveThreeDShape -n "
                + shape + " -p " + trail + ";";
            const char* inputs[] = {"X", "Y", "Z", "RX", "RY", "RZ"};
            const char* channels[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
            for (int i = 0; i < 6; ++i)
                text += " connectAttr " + object + "." + channels[i] + " " + shape + ".inputCurve"
                    + inputs[i] + ";";
            return text + " connectAttr " + object + ".worldMatrix[0] " + shape
                + ".inputMatrix; connectAttr " + object + ".parentInverseMatrix[0] " + shape
                + ".inputPIMatrix; connectAttr " + object + ".parentMatrix[0] " + shape
                + ".inputPMatrix";
        }
        case 20: {
            // Baking a moved trail into its curves.
            const std::vector<std::string> trails = nodes("AnimCurveThreeDShape");
            if (trails.empty())
                return "move -r " + number() + " 0 0 " + node;
            const std::string shape = pick(trails);
            return "move -r " + number() + " " + number() + " 0 p_trl" + shape.substr(5)
                + "; AnimCurveThreeDShapeTransform " + shape + ".worldMatrix[0]";
        }
        default:
            return chance(50) ? "move -r " + number() + " " + number() + " 0 " + node
                              : "rotate -r 0 " + number() + " 0 " + node;
        }
    }

    /// A dynamic attribute of a random kind; its name's first letter tells the kind.
    std::string addAttr(std::mt19937& random, const std::string& node, const std::string& id)
    {
        switch (std::uniform_int_distribution<int>(0, 18)(random)) {
        case 0: return "addAttr -ln d" + id + " -at double " + node;
        case 1: return "addAttr -ln s" + id + " -dt \"string\" " + node;
        case 2: return "addAttr -ln e" + id + " -at enum -en \"low:mid:high\" " + node;
        case 3: return "addAttr -ln b" + id + " -at bool " + node;
        case 4: return "addAttr -ln m" + id + " -at matrix " + node;
        case 5: return "addAttr -ln a" + id + " -dt doubleArray " + node;
        case 6: return "addAttr -ln i" + id + " -dt Int32Array " + node;
        case 7: return "addAttr -ln t" + id + " -dt stringArray " + node;
        case 8: return "addAttr -ln p" + id + " -dt pointArray " + node;
        case 9: return "addAttr -ln v" + id + " -dt vectorArray " + node;
        case 10: return "addAttr -ln u" + id + " -at double -m " + node;
        case 11: return "addAttr -ln l" + id + " -at long -min -5 -max 5 " + node;
        case 12: return "addAttr -ln n" + id + " -dt matrix " + node;
        case 13: return "addAttr -ln g" + id + " -at doubleAngle " + node;
        case 14: return "addAttr -ln h" + id + " -at doubleLinear " + node;
        case 15: return "addAttr -ln y" + id + " -at time " + node;
        case 16: return "addAttr -ln w" + id + " -at short " + node;
        case 17:
            return "addAttr -ln f" + id + " -at float3 " + node + "; addAttr -ln f" + id
                + "x -at float -p f" + id + " " + node + "; addAttr -ln f" + id + "y -at float -p f"
                + id + " " + node + "; addAttr -ln f" + id + "z -at float -p f" + id + " " + node;
        default:
            return "addAttr -ln c" + id + " -at double3 " + node + "; addAttr -ln c" + id
                + "x -at double -p c" + id + " " + node + "; addAttr -ln c" + id
                + "y -at double -p c" + id + " " + node + "; addAttr -ln c" + id
                + "z -at double -p c" + id + " " + node;
        }
    }

    /// A value of a dynamic attribute of the node, in the form its kind takes.
    std::string setDynamic(std::mt19937& random, const std::string& node, const std::string& id)
    {
        const std::vector<std::string> dynamic = run("listAttr -ud " + node).value.asStringArray();
        if (dynamic.empty())
            return "setAttr " + node + ".nodeState 0";
        auto number = [&]() {
            return std::to_string(std::uniform_int_distribution<int>(-40, 40)(random) / 4.0);
        };
        auto count = [&]() { return std::uniform_int_distribution<int>(0, 3)(random); };
        const std::string attribute
            = dynamic[std::uniform_int_distribution<size_t>(0, dynamic.size() - 1)(random)];
        const std::string plug = node + "." + attribute;
        std::string text;
        switch (attribute[0]) {
        case 's': return "setAttr -type \"string\" " + plug + " \"text " + id + "\"";
        case 'e':
            return "setAttr " + plug + " "
                + std::to_string(std::uniform_int_distribution<int>(0, 2)(random));
        case 'b':
            return "setAttr " + plug + " "
                + (std::uniform_int_distribution<int>(0, 1)(random) ? "on" : "false");
        case 'm':
        case 'n':
            text = "setAttr -type \"matrix\" " + plug;
            for (int i = 0; i < 16; ++i)
                text += " " + (i % 5 == 0 ? std::string("1") : i < 12 ? "0" : number());
            return text;
        case 'a':
        case 'i':
        case 't':
        case 'p':
        case 'v': {
            const char* type = attribute[0] == 'a' ? "doubleArray"
                : attribute[0] == 'i'              ? "Int32Array"
                : attribute[0] == 't'              ? "stringArray"
                : attribute[0] == 'p'              ? "pointArray"
                                                   : "vectorArray";
            const int items = count();
            const int per = attribute[0] == 'p' ? 4 : attribute[0] == 'v' ? 3 : 1;
            text = "setAttr -type " + std::string(type) + " " + plug + " " + std::to_string(items);
            for (int i = 0; i < items * per; ++i)
                text += " "
                    + (attribute[0] == 't'        ? "\"w" + std::to_string(i) + "\""
                            : attribute[0] == 'i' ? std::to_string(i * 3 - 4)
                                                  : number());
            return text;
        }
        case 'u': {
            const int first = std::uniform_int_distribution<int>(0, 4)(random);
            const int items = 1 + count();
            text = "setAttr " + plug + "[" + std::to_string(first);
            if (items > 1)
                text += ":" + std::to_string(first + items - 1);
            text += "]";
            for (int i = 0; i < items; ++i)
                text += " " + number();
            return text;
        }
        case 'l': return "setAttr " + plug + " " + std::to_string(count() * 2 - 3);
        case 'c':
        case 'f':
            if (attribute.size() > 1 && std::isalpha(static_cast<unsigned char>(attribute.back())))
                return "setAttr " + plug + " " + number();
            return std::string(std::uniform_int_distribution<int>(0, 1)(random)
                           ? (attribute[0] == 'c' ? "setAttr -type double3 "
                                                  : "setAttr -type float3 ")
                           : "setAttr ")
                + plug + " " + number() + " " + number() + " " + number();
        case 'w': return "setAttr " + plug + " " + std::to_string(count() * 300 - 400);
        default: return "setAttr " + plug + " " + number();
        }
    }

    /// Runs the edits on a new scene, undoes them all and redoes them all; "" when both ends
    /// match, else what differed.
    std::string check(const std::vector<std::string>& edits)
    {
        ok("file -new -f");
        UndoQueue::instance().flush();
        const std::string start = sceneFileText("probe");
        for (const std::string& edit : edits)
            run(edit);
        const std::string end = sceneFileText("probe");
        const size_t steps = UndoQueue::instance().undoCount();
        for (size_t i = 0; i < steps; ++i)
            if (!run("undo").ok)
                return "undo " + std::to_string(i + 1) + " of " + std::to_string(steps) + " failed";
        const std::string undone = sceneFileText("probe");
        if (undone != start)
            return "after undo:\n" + lineDifferences(start, undone);
        for (size_t i = 0; i < steps; ++i)
            if (!run("redo").ok)
                return "redo " + std::to_string(i + 1) + " of " + std::to_string(steps) + " failed";
        const std::string redone = sceneFileText("probe");
        if (redone != end)
            return "after redo:\n" + lineDifferences(end, redone);
        return "";
    }

    static std::string lineDifferences(const std::string& expected, const std::string& actual)
    {
        auto lines = [](const std::string& text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                out.push_back(line);
            return out;
        };
        const std::vector<std::string> a = lines(expected), b = lines(actual);
        size_t first = 0;
        while (first < a.size() && first < b.size() && a[first] == b[first])
            ++first;
        std::string text = "  first difference at line " + std::to_string(first + 1) + "\n";
        for (size_t i = first; i < std::min(a.size(), first + 4); ++i)
            text += "  expected: " + a[i] + "\n";
        for (size_t i = first; i < std::min(b.size(), first + 4); ++i)
            text += "  actual:   " + b[i] + "\n";
        return text;
    }

    /// Removes edits while the sequence still fails: chunks of halving size, then single edits.
    std::vector<std::string> shrink(std::vector<std::string> edits)
    {
        for (size_t chunk = edits.size() / 2; chunk >= 1; chunk /= 2) {
            for (size_t at = 0; at + chunk <= edits.size();) {
                std::vector<std::string> fewer(edits.begin(), edits.begin() + at);
                fewer.insert(fewer.end(), edits.begin() + at + chunk, edits.end());
                if (!check(fewer).empty())
                    edits = std::move(fewer);
                else
                    at += chunk;
            }
        }
        return edits;
    }

    void runSeed(unsigned seed)
    {
        std::mt19937 random(seed);
        const int count = std::uniform_int_distribution<int>(50, 200)(random);
        // The edits are drawn against the scene as it is, so they are made while drawing.
        ok("file -new -f");
        UndoQueue::instance().flush();
        std::vector<std::string> edits;
        for (int i = 0; i < count; ++i) {
            edits.push_back(randomEdit(random, i));
            run(edits.back());
        }
        const std::string failure = check(edits);
        if (failure.empty())
            return;
        const std::vector<std::string> shrunk = shrink(edits);
        std::string text;
        for (const std::string& edit : shrunk)
            text += "  " + edit + ";\n";
        ADD_FAILURE() << "seed " << seed << ": " << edits.size() << " edits, shrunk to "
                      << shrunk.size() << ":\n"
                      << text << check(shrunk);
    }
};

TEST_F(UndoPropertyTest, UndoingEverythingGivesTheStartAndRedoingEverythingTheEnd)
{
    std::vector<unsigned> seeds;
    for (unsigned seed = 1; seed <= 24; ++seed)
        seeds.push_back(seed);
    if (const char* one = std::getenv("VNHOST_UNDO_SEED"))
        seeds = {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    if (const char* more = std::getenv("VNHOST_UNDO_SEEDS"))
        for (unsigned i = 0; i < std::strtoul(more, nullptr, 10); ++i)
            seeds.push_back(1000 + i);
    for (const unsigned seed : seeds)
        runSeed(seed);
    // Edits that fail report errors; the property is about the scene only.
    takeErrors();
    warnings();
}

TEST_F(UndoPropertyTest, SequencesThatOnceFailedNowHold)
{
    // Shrunk sequences the random runs found, kept as fixed cases.
    const std::vector<std::vector<std::string>> sequences{
        // Undo of a deleted destination put its connection last in the source's list.
        {"createNode transform -n p_a", "createNode transform -n p_b",
            "createNode transform -n p_c", "connectAttr p_a.tx p_b.tx", "connectAttr p_a.tx p_c.tx",
            "delete p_b"},
        // Undo of a reparent wrote a channel its connection drives.
        {"createNode transform -n p_a", "connectAttr -f p_a.sx p_a.ty", "setAttr p_a.sx -6.25",
            "parent -w p_a"},
        // Undo of the key that made a curve left the curve's value on the attribute.
        {"createNode transform -n p_a", "setKeyframe -t 1 -v 7.25 p_a.v"},
        {"createNode transform -n p_a", "connectAttr -f p_a.v p_a.ty",
            "disconnectAttr p_a.visibility p_a.translateY", "setKeyframe -t 1 -v 7.25 p_a.v"},
        // A disconnect kept whatever the keyed plug held (set by hand, or pulled from its curve
        // again): redo gave another value than the first time.
        {"createNode transform -n p_a", "createNode transform -n p_b",
            "setKeyframe -t 8 -v -4 p_a.ty", "setAttr p_a.ty 7.25", "parent p_b p_a",
            "connectAttr p_b.ry p_a.tx", "disconnectAttr p_a_translateY.output p_a.translateY"},
        // The same with a cycle: what tx keeps depended on what the cycle pulled before.
        {"createNode transform -n p_a", "createNode transform -n p_b",
            "setAttr p_a.t 8.5 -8.25 -2.5", "connectAttr p_a.tx p_a.rx", "parent p_b p_a",
            "connectAttr p_a.rx p_a.tx", "disconnectAttr p_a.rotateX p_a.translateX"},
        // A parent that fails under a joint left the inverse scale its connection brought.
        {"createNode joint -n p_j", "parent -w p_j", "createNode transform -n p_t",
            "createNode joint -n p_k", "connectAttr p_t.rx p_k.sx", "parent p_j p_k"},
        {"createNode joint -n p_j", "setAttr p_j.ty 0.25", "createNode transform -n p_t",
            "createNode joint -n p_k -p p_t", "parent -w p_k", "setAttr p_j.sx 9",
            "connectAttr -f p_k.rx p_k.ty", "parent p_k p_j"},
        // Deleting the curve of a keyed plug set by hand: what the plug kept depended on pulls.
        {"createNode transform -n p_a", "createNode transform -n p_b",
            "setKeyframe -t 7 -v 8.5 p_a.ty", "setAttr p_b.rx 3", "setAttr p_a.ty -9.75",
            "connectAttr p_b.tx p_a.tx", "parent p_a p_b", "setAttr p_b.tx 7.25",
            "delete p_a_translateY"},
        {"createNode transform -n p_a", "setKeyframe -t 4 -v 0 p_a.ty",
            "setKeyframe -t 8 -v -2 p_a.rx", "rename p_a_translateY p_c",
            "createNode transform -n p_b", "connectAttr p_b.tx p_a.tx", "setAttr p_a.ty 4.5",
            "connectAttr p_a.rx p_b.tx", "parent p_a p_b", "keyframe -e -r -vc 4.75 p_a.rx",
            "delete p_c"},
        // Redoing a trail's bake baked again, after the redo of its identity reset (an undo
        // step of its own, before it): the curves kept their unbaked keys.
        {"createNode transform -n p_a",
            "setKeyframe -t 1 -v -8.5 p_a.tx; setKeyframe -t 6 -v -7.25 p_a.ty; createNode "
            "transform -n p_trl; createNode AnimCurveThreeDShape -n p_trs -p p_trl; connectAttr "
            "p_a.tx p_trs.inputCurveX; connectAttr p_a.ty p_trs.inputCurveY; connectAttr p_a.tz "
            "p_trs.inputCurveZ; connectAttr p_a.worldMatrix[0] p_trs.inputMatrix; connectAttr "
            "p_a.parentInverseMatrix[0] p_trs.inputPIMatrix; connectAttr p_a.parentMatrix[0] "
            "p_trs.inputPMatrix",
            "move -r -7.5 8 0 p_trl; AnimCurveThreeDShapeTransform p_trs.worldMatrix[0]"},
        // Redoing a pose edit recorded again from the deformed points, which the pose it wrote
        // had moved by rounding (or turned from -0 to 0).
        {"polyCylinder -n p_bod -h 4 -sy 2; deformer -type vnPoseDeformer -n p_pse p_bod; select "
         "-cl; joint -n p_drv; connectAttr p_drv.worldMatrix[0] p_pse.worldMatrix[0]; duplicate "
         "-n p_scu p_bod; move -r 0 9.25 0 p_scu.vtx[2:5]",
            "setAttr p_bod.sx -7.75",
            "vnPoseDeformerEdit -geom p_scu -xform p_drv -pindex 0 p_pse"},
    };
    for (const auto& edits : sequences) {
        std::string text;
        for (const std::string& edit : edits)
            text += edit + "; ";
        EXPECT_EQ(check(edits), "") << text;
    }
    takeErrors();
}

} // namespace
} // namespace vnhost::testing
