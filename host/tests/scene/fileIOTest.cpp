// Tests of MFileIO: the file operations a plug-in runs, with the file command's rules.
#include "sceneFileTestFixture.h"

#include <maya/MFileIO.h>

namespace vnhost::testing {
namespace {

using FileIOTest = SceneFileTest;

TEST_F(FileIOTest, SaveAsOpenNewAndExportFollowTheFileCommandsRules)
{
    ok("createNode transform -n kept");
    const std::string saved = path("saved.ma");
    ASSERT_TRUE(MFileIO::saveAs(MString(saved.c_str())));
    EXPECT_EQ(MFileIO::currentFile().str(), saved);
    EXPECT_EQ(ok("file -q -mf").asInt(), 0);

    ok("createNode transform -n unsaved");
    // A refusal leaves the scene as it was: the node stays and the error has the same words as the
    // file command's. Opening without the third argument, force, is refused in the same way.
    EXPECT_EQ(MFileIO::newFile(), MStatus::kFailure) << "unsaved changes without force";
    EXPECT_TRUE(exists("unsaved"));
    EXPECT_NE(joined(takeErrors()).find("Unsaved changes."), std::string::npos);
    EXPECT_EQ(MFileIO::open(MString(saved.c_str())), MStatus::kFailure);
    ASSERT_TRUE(MFileIO::open(MString(saved.c_str()), nullptr, true));
    EXPECT_TRUE(exists("kept"));
    EXPECT_FALSE(exists("unsaved")) << "force discards";

    // Export writes elsewhere and leaves the scene's name and state alone.
    ok("createNode transform -n extra");
    const std::string exported = path("exported.ma");
    ASSERT_TRUE(MFileIO::exportAll(MString(exported.c_str())));
    EXPECT_EQ(MFileIO::currentFile().str(), saved);
    // The node 'extra' was made after the last save, so the scene was modified before the export.
    // It has to stay so, because its own file still lacks the node.
    EXPECT_EQ(ok("file -q -mf").asInt(), 1);
    EXPECT_NE(readText(exported).find("extra"), std::string::npos);

    // A type that cannot be written is a wrong argument, kInvalidParameter, while an operation the
    // scene's state forbids gives kFailure. Callers can tell the two apart.
    EXPECT_EQ(MFileIO::saveAs(MString(path("other.mb").c_str()), "mayaBinary"),
        MStatus::kInvalidParameter);
    EXPECT_NE(joined(takeErrors()).find("mayaBinary"), std::string::npos);
    EXPECT_EQ(MFileIO::currentFile().str(), saved) << "a refused save keeps the name";
    ASSERT_TRUE(MFileIO::newFile(true));
    EXPECT_EQ(MFileIO::currentFile().str(), "");
    EXPECT_EQ(MFileIO::save(), MStatus::kFailure) << "an unnamed scene";
    takeErrors();
    MStringArray types;
    MFileIO::getFileTypes(types);
    // One type is offered, and fileType names it even for the new scene, which has no file.
    EXPECT_EQ(types.length(), 1u);
    EXPECT_EQ(MFileIO::fileType().str(), "mayaAscii");
}

} // namespace
} // namespace vnhost::testing
