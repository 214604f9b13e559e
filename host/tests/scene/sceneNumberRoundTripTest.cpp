// Every number a scene holds comes back from its file bit for bit: random and extreme values set
// by setAttr into every numeric kind of attribute, saved, opened and compared.
#include "sceneFileTestFixture.h"

#include <maya/MFnDependencyNode.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace vnhost::testing {
namespace {

using SceneNumberRoundTripTest = SceneFileTest;

/// The extremes and the forms that need an exponent or a sign, before any random value.
std::vector<double> specialValues()
{
    using limits = std::numeric_limits<double>;
    return {0.0, -0.0, 1.0, -1.0, 0.1, 100000.0, 1e6, 1.5e7, 1e15, 123000000000.0, 1e21, 1e22,
        9007199254740993.0, 1e-7, -1e-7, 2.5e-300, limits::denorm_min(), -limits::denorm_min(),
        4.9e-320, limits::min(), limits::max(), limits::lowest(), 1.7976931348623155e300, 1.0 / 3.0,
        -2.0 / 3.0, 1e100, 6.02214076e23};
}

/// A double spread over the whole exponent range: random bits, NaN and infinities left out.
double randomDouble(std::mt19937_64& random)
{
    for (;;) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            return value;
    }
}

/// A number that a kind of attribute stores unchanged: integers in the kind's range, floats as
/// floats, angles and distances small enough that their internal unit stays finite.
struct Kind {
    const char* type; ///< addAttr -at
    double low, high; ///< integer range; both 0 for floating kinds
    bool single; ///< stored as a 32-bit float
    bool converted; ///< held in an internal unit other than the file's
};

const Kind kKinds[] = {
    {"bool", 0, 1, false, false},
    {"byte", 0, 255, false, false},
    {"char", -128, 127, false, false},
    {"short", -32768, 32767, false, false},
    {"long", -2147483648.0, 2147483647.0, false, false},
    {"float", 0, 0, true, false},
    {"double", 0, 0, false, false},
    {"doubleLinear", 0, 0, false, true},
    {"doubleAngle", 0, 0, false, true},
    {"time", 0, 0, false, false},
};

double valueFor(const Kind& kind, double raw, std::mt19937_64& random)
{
    if (kind.high != kind.low) {
        std::uniform_int_distribution<long long> pick(
            static_cast<long long>(kind.low), static_cast<long long>(kind.high));
        return static_cast<double>(pick(random));
    }
    if (kind.single)
        return static_cast<float>(std::clamp(raw, -3.0e38, 3.0e38));
    if (kind.converted && std::abs(raw) > 1e300)
        return raw * 1e-10;
    return raw;
}

/// The stored bits of every element and scalar of the holder's attributes, in a fixed order.
std::vector<std::string> storedBits(const std::vector<std::string>& plugs)
{
    std::vector<std::string> bits;
    MSelectionList list;
    for (const std::string& name : plugs) {
        list.clear();
        list.add(MString(name.c_str()));
        MPlug plug;
        EXPECT_TRUE(list.getPlug(0, plug)) << name;
        const double value = plug.asDouble();
        char text[64];
        std::snprintf(text, sizeof(text), "%s %016llx", name.c_str(),
            static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
        bits.push_back(text);
    }
    return bits;
}

TEST_F(SceneNumberRoundTripTest, RandomAndExtremeValuesOfEveryKindReopenBitForBit)
{
    // Each unit setting writes the converted kinds through another factor.
    const char* const units[] = {"-l cm -a deg -t film", "-l mm -a deg -t ntsc",
        "-l in -a rad -t pal", "-l km -a deg -t 30fps"};
    std::mt19937_64 random(20261226);
    const std::vector<double> specials = specialValues();
    constexpr int kElements = 120;
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        ok("file -new -f");
        ok(std::string("currentUnit ") + unit);
        ok("createNode transform -n holder");
        std::vector<std::string> plugs;
        for (const Kind& kind : kKinds) {
            const std::string name = kind.type;
            // A scalar, a three-child compound of the kind where one exists, and an array.
            ok("addAttr -ln s_" + name + " -at " + name + " holder");
            ok("addAttr -ln m_" + name + " -at " + name + " -m holder");
            std::string elements;
            for (int i = 0; i < kElements; ++i) {
                const double raw = static_cast<size_t>(i) < specials.size()
                    ? specials[static_cast<size_t>(i)]
                    : randomDouble(random);
                const double value = valueFor(kind, raw, random);
                elements += " " + formatSceneNumber(value);
                plugs.push_back("holder.m_" + name + "[" + std::to_string(i) + "]");
            }
            ok("setAttr holder.m_" + name + "[0:" + std::to_string(kElements - 1) + "]" + elements);
            ok("setAttr holder.s_" + name + " "
                + formatSceneNumber(valueFor(kind, randomDouble(random), random)));
            plugs.push_back("holder.s_" + name);
        }
        // Built-in tuples: distances, angles and plain doubles.
        for (const char* tuple : {"t", "r", "s", "rp", "ra"}) {
            std::string values;
            for (int i = 0; i < 3; ++i)
                values
                    += " " + formatSceneNumber(valueFor(kKinds[8], randomDouble(random), random));
            ok(std::string("setAttr holder.") + tuple + " -type double3" + values);
            for (const char* axis : {"x", "y", "z"})
                plugs.push_back(std::string("holder.") + tuple + axis);
        }
        ok("addAttr -ln f3 -at float3 holder");
        for (const char* axis : {"X", "Y", "Z"})
            ok(std::string("addAttr -ln f3") + axis + " -at \"float\" -p f3 holder");
        ok("setAttr holder.f3 -type float3 -0.0 1e-45 3.4028234e38");
        for (const char* axis : {"X", "Y", "Z"})
            plugs.push_back(std::string("holder.f3") + axis);

        const std::vector<std::string> before = storedBits(plugs);
        const std::string file = save("numbers.ma");
        const std::string text = readText(file);
        ok("file -new -f");
        ok("currentUnit -l cm -a deg -t film");
        ok("file -open -f \"" + file + "\"");
        const std::vector<std::string> after = storedBits(plugs);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], after[i]);
        // Saving the opened scene again writes the same text.
        ok("file -save");
        EXPECT_EQ(readText(file), text);
    }
}

TEST_F(SceneNumberRoundTripTest, ValuesThatNeedAnExponentSaveAndReopen)
{
    ok("createNode transform -n box");
    struct Case {
        const char* set; ///< the value setAttr is given
        const char* written; ///< how the file holds it
        double expected; ///< what the reopened plug holds
    };
    const Case cases[] = {
        {"100000", "1e+05", 100000.0},
        {"1.5e7", "1.5e+07", 1.5e7},
        {"1e-07", "1e-07", 1e-7},
        {"-2.5E+300", "-2.5e+300", -2.5e300},
        {"-0.0", "-0.0", -0.0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.set);
        ok("file -new -f; createNode transform -n box");
        ok(std::string("setAttr box.tx ") + item.set);
        const std::string file = save("exponent.ma");
        EXPECT_NE(readText(file).find(std::string(" ") + item.written + " 0 0;"), std::string::npos)
            << readText(file);
        ok("file -new -f");
        ok("file -open -f \"" + file + "\"");
        const double value = ok("getAttr box.tx").asFloat();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(item.expected))
            << value;
    }
}

TEST_F(SceneNumberRoundTripTest, InfinityIsKeptAsTheLargestFiniteValue)
{
    // The file has no form for infinity: it holds the largest double of that sign, which reads
    // back (the earlier reader refused the exponent's '+' and with it the whole file).
    ok("createNode transform -n box");
    MSelectionList list;
    list.add("box.tx");
    list.add("box.ty");
    MPlug tx, ty;
    list.getPlug(0, tx);
    list.getPlug(1, ty);
    tx.setValue(std::numeric_limits<double>::infinity());
    ty.setValue(-std::numeric_limits<double>::infinity());
    const std::string file = save("infinity.ma");
    EXPECT_NE(
        readText(file).find("1.7976931348623157e+308 -1.7976931348623157e+308"), std::string::npos)
        << readText(file);
    ok("file -new -f");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(ok("getAttr box.tx").asFloat(), std::numeric_limits<double>::max());
    EXPECT_EQ(ok("getAttr box.ty").asFloat(), std::numeric_limits<double>::lowest());
}

TEST_F(SceneNumberRoundTripTest, FilesOfEarlierVersionsWithExponentsOpen)
{
    // What the earlier writer put in files (the mirror-map scene among them): exponents with '+'
    // in scalars, tuples, arrays and data.
    const std::string file = path("earlier.ma");
    writeText(file,
        "//Maya ASCII 2020 scene\n"
        "//Name: earlier.ma\n"
        "requires maya \"2020\";\n"
        "currentUnit -l cm -a deg -t film;\n"
        "fileInfo \"application\" \"vnhost\";\n"
        "createNode \"transform\" -n \"far\";\n"
        "\taddAttr -ln \"gains\" -sn \"gains\" -at \"double\" -m;\n"
        "\taddAttr -ln \"samples\" -sn \"samples\" -dt \"doubleArray\";\n"
        "\tsetAttr \".t\" -type \"double3\" 1e+08 -1e+08 2.5e+20;\n"
        "\tsetAttr \".rx\" 1e+05;\n"
        "\tsetAttr -s 2 \".gains[0:1]\" 1e+05 1.7976931348623157e+308;\n"
        "\tsetAttr \".samples\" -type \"doubleArray\" 2 1e+06 -3e+07;\n"
        "// End of earlier.ma\n");
    ok("file -open -f \"" + file + "\"");
    EXPECT_EQ(ok("getAttr far.tx").asFloat(), 1e8);
    EXPECT_EQ(ok("getAttr far.tz").asFloat(), 2.5e20);
    EXPECT_NEAR(ok("getAttr far.rx").asFloat(), 1e5, 1e-9);
    EXPECT_EQ(ok("getAttr far.gains[1]").asFloat(), std::numeric_limits<double>::max());
    EXPECT_EQ(ok("getAttr far.samples").asFloatArray(), (std::vector<double>{1e6, -3e7}));
}

} // namespace
} // namespace vnhost::testing
