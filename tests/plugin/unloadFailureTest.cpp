// The unload entry's reports for the manipulator's context command and node type. Neither can
// fail to deregister through the host's own commands (a failed load never reaches them), so each
// case takes the registration away behind the plug-in's back, as a second plug-in or a script
// deregistering it would, and unloads. Each case leaves the plug-in half unloaded, so ctest runs
// each in a process of its own.
#include "command/commandRegistry.h"
#include "dg/nodeTypeRegistry.h"
#include "scene/pluginLoader.h"
#include "scene/session.h"

#include <maya/MTypeId.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

constexpr unsigned int kManipulatorTypeId = 381521;
constexpr unsigned int kPaintNodeTypeId = 381525;

class UnloadFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vnhost::startSession({MGlobal::kInteractive});
        std::string name;
        ASSERT_TRUE(vnhost::PluginLoader::instance().load("tolvane", &name));
    }

    /// Unloads the plug-in and returns what the check diagnostic and the host wrote.
    std::string unload(MStatus& status)
    {
        ::testing::internal::CaptureStderr();
        status = vnhost::PluginLoader::instance().unload("tolvane");
        return ::testing::internal::GetCapturedStderr();
    }

    static std::vector<std::string> log()
    {
        return vnhost::PluginLoader::instance().lastRegistrationLog("tolvane");
    }

    static const std::vector<std::string>& interactiveUnloadStart()
    {
        static const std::vector<std::string> start
            = {"deregisterNode 892928: ok", "deregisterCommand AnimCurveThreeDShapeTransform: ok",
                "deregisterCommand vnSetAttr: ok"};
        return start;
    }
};

TEST_F(UnloadFailureTest, AContextCommandThatWillNotDeregisterEndsTheUnloadWithTheCheckDiagnostic)
{
    ASSERT_TRUE(vnhost::CommandRegistry::instance().deregisterContextCommand(
        "vnAnimManipulatorContext", "tolvane"));
    MStatus status;
    const std::string out = unload(status);
    EXPECT_FALSE(status) << "the unload entry returns the failed deregistration";
    EXPECT_NE(out.find("API error detected in pluginMain.cpp at line "), std::string::npos) << out;
    std::vector<std::string> expected = interactiveUnloadStart();
    expected.push_back("deregisterContextCommand vnAnimManipulatorContext: failed");
    EXPECT_EQ(log(), expected) << "nothing after the context command is deregistered";
    EXPECT_TRUE(vnhost::PluginLoader::instance().isLoaded("tolvane"));
    EXPECT_NE(vnhost::NodeTypeRegistry::instance().find(MTypeId(kManipulatorTypeId)), nullptr)
        << "the manipulator's node type, next in the unload order, stays";
}

TEST_F(UnloadFailureTest, ANodeTypeThatWillNotDeregisterEndsTheUnloadWithTheCheckDiagnostic)
{
    ASSERT_TRUE(vnhost::NodeTypeRegistry::instance().deregisterNode(
        MTypeId(kManipulatorTypeId), "tolvane"));
    MStatus status;
    const std::string out = unload(status);
    EXPECT_FALSE(status) << "the unload entry returns the failed deregistration";
    EXPECT_NE(out.find("API error detected in pluginMain.cpp at line "), std::string::npos) << out;
    std::vector<std::string> expected = interactiveUnloadStart();
    expected.push_back("deregisterContextCommand vnAnimManipulatorContext: ok");
    expected.push_back("deregisterNode 381521: failed");
    EXPECT_EQ(log(), expected) << "nothing after the node type is deregistered";
    EXPECT_TRUE(vnhost::PluginLoader::instance().isLoaded("tolvane"));
    EXPECT_NE(vnhost::NodeTypeRegistry::instance().find(MTypeId(kPaintNodeTypeId)), nullptr)
        << "the sketch node type, next in the unload order, stays";
}

} // namespace
} // namespace tolvane::test
