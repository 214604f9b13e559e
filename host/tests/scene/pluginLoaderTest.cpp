// Loading and unloading plug-in modules: search, refusal, and the clean-up of what a plug-in
// leaves behind or registers before a failed load.
#include "scene/pluginLoader.h"

#include "base/output.h"
#include "command/commandRegistry.h"
#include "dg/callbacks.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "scene/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnhost {
namespace {

class PluginLoaderTest : public ::testing::Test {
protected:
    // The session is started once for the suite and shared by its tests, so what one test
    // registers or loads is seen by the next unless it is removed.
    static void SetUpTestSuite() { startSession({MGlobal::kBatch}); }

    void SetUp() override
    {
        // The observer holds a pointer to this test object, so TearDown has to remove it before
        // the object is destroyed.
        m_observer = output::addObserver([this](output::Kind kind, const std::string& text) {
            if (kind == output::Kind::Warning)
                warnings.push_back(text);
            if (kind == output::Kind::Error)
                errors.push_back(text);
        });
    }
    void TearDown() override { output::removeObserver(m_observer); }

    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    int m_observer = 0;
};

TEST_F(PluginLoaderTest, RemovesWhatAnUnloadedPluginLeftBehind)
{
    auto& loader = PluginLoader::instance();
    // The session may hold callbacks of its own, so the test compares with this count and not with
    // zero. The plug-in adds one, for added nodes.
    const size_t callbacksBefore = callbackFunctions().size();
    std::string name;
    ASSERT_TRUE(loader.load(TEST_PLUGIN_DIR "/leakyPlugin.so", &name));
    EXPECT_EQ(name, "leakyPlugin");
    EXPECT_TRUE(CommandRegistry::instance().has("leakyCommand"));
    EXPECT_NE(NodeTypeRegistry::instance().find("leakyNode"), nullptr);
    EXPECT_EQ(callbackFunctions().size(), callbacksBefore + 1);

    // Its node keeps it loaded.
    MStatus status;
    // The empty name makes the scene choose one, leakyNode1, and the error of the refused unload
    // has to name it. Once the node is deleted, nothing holds the plug-in and the same call
    // succeeds.
    MObject node = Scene::instance().createNode("leakyNode", "", MObject(), &status);
    ASSERT_TRUE(status);
    EXPECT_FALSE(loader.unload("leakyPlugin"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("leakyNode1"), std::string::npos) << errors[0];
    ASSERT_TRUE(Scene::instance().deleteNode(node));

    ASSERT_TRUE(loader.unload("leakyPlugin"));
    EXPECT_FALSE(loader.isLoaded("leakyPlugin"));
    EXPECT_FALSE(CommandRegistry::instance().has("leakyCommand"));
    EXPECT_EQ(NodeTypeRegistry::instance().find("leakyNode"), nullptr);
    EXPECT_EQ(callbackFunctions().size(), callbacksBefore);
    // One warning for each thing left behind: the command, the node type, the callback.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("leakyCommand"), std::string::npos);
    EXPECT_NE(warnings[1].find("leakyNode"), std::string::npos);
    EXPECT_NE(warnings[2].find("callback"), std::string::npos);
}

TEST_F(PluginLoaderTest, AFailedLoadLeavesNothingRegistered)
{
    std::string name;
    // This plug-in registers its command and then returns a failure from initializePlugin, so the
    // loader has to take back a registration that had already succeeded.
    EXPECT_FALSE(PluginLoader::instance().load(TEST_PLUGIN_DIR "/failingPlugin.so", &name));
    EXPECT_FALSE(PluginLoader::instance().isLoaded("failingPlugin"));
    EXPECT_FALSE(CommandRegistry::instance().has("failingCommand"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("initializePlugin of 'failingPlugin' failed"), std::string::npos)
        << errors[0];
    // The log outlives the failed load and still says 'ok', because it records how the
    // registration went and not that it was undone.
    std::vector<std::string> log = PluginLoader::instance().lastRegistrationLog("failingPlugin");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "registerCommand failingCommand: ok");
}

TEST_F(PluginLoaderTest, RefusesNamesThatAreNotPluginNamesOrAbsolutePaths)
{
    // Relative paths, a leading dot, an empty name and a space are each refused, with one error
    // apiece, as the count after the loop checks. 'noSuchPlugin' is well formed and fails later,
    // in the search.
    const char* refused[] = {"../leakyPlugin", "sub/leakyPlugin", ".hidden", "", "a b"};
    for (const char* nameOrPath : refused) {
        SCOPED_TRACE(nameOrPath);
        std::string name;
        EXPECT_FALSE(PluginLoader::instance().load(nameOrPath, &name));
    }
    EXPECT_EQ(errors.size(), std::size(refused));
    std::string name;
    EXPECT_FALSE(PluginLoader::instance().load("noSuchPlugin", &name));
    EXPECT_NE(errors.back().find("noSuchPlugin"), std::string::npos);
    EXPECT_FALSE(PluginLoader::instance().unload("noSuchPlugin"));
}

} // namespace
} // namespace vnhost
