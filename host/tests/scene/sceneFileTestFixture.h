// Shared helpers of the scene file tests: a scratch folder per test, file text in and out, and a
// snapshot of the whole graph (every storable plug value and every connection) to compare.
#pragma once

#include "../command/commandTestFixture.h"
#include "dag/dagAlgo.h"
#include "dg/attribute.h"
#include "dg/data.h"
#include "dg/node.h"
#include "dg/plugAddress.h"
#include "dg/scene.h"
#include "scene/dataSerializers.h"

#include <maya/MFnMatrixData.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace vnhost::testing {

/// What a scene holds, as text per item: "node" entries (type and DAG parent), every storable
/// plug's value, every dynamic attribute and every connection. Numbers keep 10 significant digits
/// so that a value written in degrees and read back in radians compares equal.
struct GraphSnapshot {
    std::map<std::string, std::string> items;
    std::set<std::string> connections;
};

inline std::string numberKey(double value)
{
    if (std::abs(value) < 1e-12)
        value = 0.0;
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.10g", value);
    return buffer;
}

inline void snapshotPlug(MPlug plug, const std::string& prefix, GraphSnapshot& out)
{
    const Attribute& attribute = *plug.attributeObject();
    if (!attribute.flags.storable || attribute.kind() == Attribute::Kind::Message
        || attribute.kind() == Attribute::Kind::Generic)
        return;
    // The instance groups carry set membership in files (a component member's list); the sets
    // hold it here, and the tests compare it through them.
    if (attribute.longName() == "instObjGroups")
        return;
    const std::string name
        = prefix + "." + plug.partialName(false, false, false, false, true, true).str();
    if (attribute.flags.array && !plug.isElement()) {
        MIntArray indices;
        plug.getExistingArrayAttributeIndices(indices);
        std::string list;
        for (unsigned int i = 0; i < indices.length(); ++i) {
            list += std::to_string(indices[i]) + " ";
            snapshotPlug(
                plug.elementByLogicalIndex(static_cast<unsigned int>(indices[i])), prefix, out);
        }
        out.items[name + "[]"] = list;
        return;
    }
    if (plug.isLocked())
        out.items[name + " locked"] = "yes";
    if (plug.numChildren() > 0) {
        for (unsigned int i = 0; i < plug.numChildren(); ++i)
            snapshotPlug(plug.child(i), prefix, out);
        return;
    }
    switch (attribute.valueType()) {
    case ValueType::String: out.items[name] = plug.asString().str(); return;
    case ValueType::Matrix:
    case ValueType::FloatMatrix: {
        const MMatrix m = MFnMatrixData(plug.asMObject()).matrix();
        std::string text;
        for (unsigned int i = 0; i < 16; ++i)
            text += numberKey(m[i / 4][i % 4]) + " ";
        out.items[name] = text;
        return;
    }
    case ValueType::Data: {
        const MObject value = plug.asMObject();
        const Data* data = Data::from(value);
        std::string text = data ? "kind " + std::to_string(data->dataType()) : "null";
        if (data)
            if (const DataSerializer* serializer = findDataSerializer(data->dataType())) {
                DataWriter writer;
                serializer->write(value, writer);
                for (const std::string& token : writer.tokens())
                    text += " " + token;
            }
        out.items[name] = text;
        return;
    }
    default: out.items[name] = numberKey(plug.asDouble()); return;
    }
}

inline GraphSnapshot snapshotScene()
{
    GraphSnapshot out;
    for (const MObject& object : Scene::instance().nodes()) {
        Node* node = Node::from(object);
        if (dag::isWorld(object))
            continue;
        const MObject parent = dag::parentOf(object);
        // Nodes by their unique names: two DAG nodes may share a short name.
        const std::string name = Scene::instance().uniqueNameOf(*node);
        out.items[name] = node->type().name + " under "
            + (parent.isNull() ? std::string("-")
                               : Scene::instance().uniqueNameOf(*Node::from(parent)));
        for (const auto& dynamic : node->dynamicAttributes())
            out.items[name + " dynamic " + dynamic->longName()]
                = std::to_string(static_cast<int>(dynamic->kind())) + " children "
                + std::to_string(dynamic->children().size())
                + (dynamic->flags.array ? " multi" : "");
        for (size_t i = 0; i < node->attributeCount(); ++i) {
            Attribute* attribute = node->attribute(i);
            if (!attribute->parent())
                snapshotPlug(MPlug(object, attribute->object()), name, out);
        }
        for (const Connection& connection : node->outgoing())
            out.connections.insert(PlugAccess::plug(connection.source).name().str() + " -> "
                + PlugAccess::plug(connection.destination).name().str());
    }
    return out;
}

/// Lists the items of two snapshots that differ (empty when equal).
inline std::string snapshotDifferences(const GraphSnapshot& before, const GraphSnapshot& after)
{
    std::string text;
    for (const auto& [key, value] : before.items) {
        auto found = after.items.find(key);
        if (found == after.items.end())
            text += "  missing " + key + " = " + value + "\n";
        else if (found->second != value)
            text += "  " + key + ": " + value + " became " + found->second + "\n";
    }
    for (const auto& [key, value] : after.items)
        if (!before.items.count(key))
            text += "  new " + key + " = " + value + "\n";
    for (const std::string& connection : before.connections)
        if (!after.connections.count(connection))
            text += "  lost connection " + connection + "\n";
    for (const std::string& connection : after.connections)
        if (!before.connections.count(connection))
            text += "  new connection " + connection + "\n";
    return text;
}

/// A command test with a scratch folder of its own.
class SceneFileTest : public CommandTest {
public:
    // Scene-building helpers outside the fixture run commands through it.
    using CommandTest::ok;

protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the suite (two builds at once) out of each other's
        // files.
        m_folder = std::filesystem::path(::testing::TempDir())
            / ("vnhostSceneFile-" + std::to_string(::getpid()))
            / (std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ok("file -new -f");
    }

    void TearDown() override
    {
        std::error_code code;
        std::filesystem::remove_all(m_folder, code);
        CommandTest::TearDown();
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    static std::string readText(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void writeText(const std::string& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

    /// Saves the scene to `name` in the scratch folder and returns the file's path.
    std::string save(const std::string& name)
    {
        const std::string file = path(name);
        ok("file -rename \"" + file + "\"");
        ok("file -save -type \"mayaAscii\"");
        return file;
    }

    bool exists(const std::string& node) { return !Scene::instance().findNode(node).isNull(); }

private:
    std::filesystem::path m_folder;
};

} // namespace vnhost::testing
