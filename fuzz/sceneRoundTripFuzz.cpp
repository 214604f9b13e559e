// Fuzz target: a scene built from the input (nodes, hierarchy, values of every numeric kind and
// raw bit patterns, dynamic attributes, strings, keys, connections, units) is saved, opened and
// saved again; the two texts must be the same. A difference aborts with both texts printed.
#include "base/output.h"
#include "dg/scene.h"
#include "scene/dataSerializers.h"
#include "scene/sceneFile.h"
#include "scene/session.h"

#include <maya/MGlobal.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// Reads the input as a stream of choices; past its end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) { }

    // Reaching the end does not stop a step already under way: its remaining choices read as 0.
    bool atEnd() const { return m_next >= m_size; }
    // At the end it returns 0 without advancing, so m_next never exceeds m_size.
    unsigned byte() { return m_next < m_size ? m_data[m_next++] : 0u; }
    // Uses up one byte even when count is 1, and none when count is 0. The modulo maps a byte onto
    // the choices: 13 with 8 choices gives 5.
    unsigned pick(size_t count) { return count == 0 ? 0u : byte() % static_cast<unsigned>(count); }

    // The first byte read becomes the most significant, so 3F F0 and six zero bytes give 1.0.
    // NaNs, infinities and denormals can come out as well.
    double rawDouble()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double value;
        // Copying the bytes keeps the exact bit pattern; a cast from the integer would convert its
        // value instead.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    /// A number as a script would give it: small integers, plain fractions or any bit pattern.
    std::string number()
    {
        switch (pick(3)) {
        case 0: return std::to_string(static_cast<int>(byte()) - 128);
        // Steps of an eighth from -16 to 15.875, all exact in binary: byte 129 gives 0.125.
        case 1: return vnhost::formatSceneNumber((static_cast<double>(byte()) - 128.0) / 8.0);
        default: return vnhost::formatSceneNumber(rawDouble());
        }
    }

    std::string text()
    {
        std::string out;
        // The length, 0 to 11, is picked once, before the characters. They may be any byte,
        // including quotes, newlines and zeros.
        for (unsigned n = pick(12); n > 0; --n)
            out += static_cast<char>(byte());
        return out;
    }

private:
    // Borrowed from the caller, so a Choices must not outlive the input.
    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};

// "transform" is listed twice to be picked twice as often.
const char* const kTypes[] = {"transform", "joint", "transform", "vnMultiTrigger"};
// The first nine must stay the translate, rotate and scale channels: keys and connections pick
// only among those.
const char* const kAttributes[] = {"tx", "ty", "tz", "rx", "ry", "rz", "sx", "sy", "sz", "v", "ro",
    "rpx", "shxy", "jox", "radius", "inputValues[0]", "inputValues[3]", "triggerMode"};
const char* const kDynamicKinds[] = {"-at double", "-at \"float\"", "-at long", "-at short",
    "-at bool", "-at doubleAngle", "-at doubleLinear", "-at time", "-at double -m",
    "-dt \"string\"", "-at enum -en \"a:b=4:c\""};
const char* const kLinear[] = {"cm", "mm", "m", "in", "ft"};
const char* const kAngle[] = {"deg", "rad"};
const char* const kTime[] = {"film", "ntsc", "pal", "game", "30fps"};

std::string quoted(const std::string& text)
{
    return vnhost::quoteScriptString(text);
}

// The status is dropped on purpose: many generated commands are refused, and the run goes on with
// the scene as it then stands.
void run(const std::string& command)
{
    MGlobal::executeCommand(MString(command.c_str()), false, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        vnhost::startSession();
        vnhost::output::pushQuiet();
        MGlobal::executeCommand("loadPlugin \"tolvane\"", false, false);
        MGlobal::executeCommand("undoInfo -st off", false, false);
        return true;
    }();
    (void)started;
    // Node names start again at n0 for each input, so the previous input's nodes must be gone.
    vnhost::newScene();

    Choices choices(data, size);
    run(std::string("currentUnit -l ") + kLinear[choices.pick(std::size(kLinear))] + " -a "
        + kAngle[choices.pick(std::size(kAngle))] + " -t " + kTime[choices.pick(std::size(kTime))]);
    std::vector<std::string> nodes;
    std::vector<std::string> dynamic; // "node.attr" of the dynamic attributes made
    // Needs a node in the list; the choice of op below ensures that.
    auto anyNode = [&]() { return nodes[choices.pick(nodes.size())]; };
    for (int step = 0; step < 64 && !choices.atEnd(); ++step) {
        // With no nodes yet the only op is 0, createNode. Byte 5 gives 5 % 1 = 0 then, but op 5, a
        // key, once a node exists.
        const unsigned op = choices.pick(nodes.empty() ? 1 : 8);
        switch (op) {
        case 0: {
            const std::string name = "n" + std::to_string(nodes.size());
            std::string command = std::string("createNode ")
                + kTypes[choices.pick(std::size(kTypes))] + " -n " + name;
            // The new name is not in the list yet, so a node is never created under itself.
            if (!nodes.empty() && choices.pick(2) == 0)
                command += " -p " + anyNode();
            run(command);
            // Listed even if the command failed; later commands naming it then simply fail too.
            nodes.push_back(name);
            break;
        }
        case 1:
        case 2:
            run("setAttr " + anyNode() + "." + kAttributes[choices.pick(std::size(kAttributes))]
                + " " + choices.number());
            break;
        case 3: {
            const std::string node = anyNode();
            const unsigned kind = choices.pick(std::size(kDynamicKinds));
            // Numbered across all nodes, so no two attributes share a name.
            const std::string attribute = "d" + std::to_string(dynamic.size());
            run("addAttr -ln " + attribute + " " + kDynamicKinds[kind] + " " + node);
            dynamic.push_back(node + "." + attribute);
            break;
        }
        case 4: {
            if (dynamic.empty())
                break;
            // The attribute's kind is not remembered, so strings also go to numeric attributes and
            // numbers to string ones.
            const std::string plug = dynamic[choices.pick(dynamic.size())];
            if (choices.pick(2) == 0)
                run("setAttr " + plug + " -type \"string\" " + quoted(choices.text()));
            else
                run("setAttr " + plug
                    + (choices.pick(2) == 0 ? "[" + std::to_string(choices.byte()) + "]"
                                            : std::string())
                    + " " + choices.number());
            break;
        }
        case 5:
            run("setKeyframe -t " + choices.number() + " -v " + choices.number() + " " + anyNode()
                + "." + kAttributes[choices.pick(9)]);
            break;
        case 6:
            // Both ends may be the same plug, and several connections may form a cycle.
            run("connectAttr " + anyNode() + "." + kAttributes[choices.pick(9)] + " " + anyNode()
                + "." + kAttributes[choices.pick(9)]);
            break;
        default: run("parent " + anyNode() + " " + anyNode()); break;
        }
    }

    const std::string first = vnhost::sceneFileText("roundTrip.ma");
    // The scene is emptied first, or the nodes read back would meet their originals under the same
    // names.
    vnhost::newScene();
    vnhost::readSceneText(first, "roundTrip.ma");
    const std::string second = vnhost::sceneFileText("roundTrip.ma");
    // Two saves are compared, not the scene with the input, so it does not matter which commands
    // took effect.
    if (first != second) {
        std::fprintf(stderr,
            "fuzz: saving the opened scene wrote other text\n--- saved\n%s\n"
            "--- saved again after opening\n%s\n",
            first.c_str(), second.c_str());
        // Aborting is what reports the failure; a return value would not count as a crash.
        std::abort();
    }
    return 0;
}
