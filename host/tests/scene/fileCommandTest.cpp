// Tests of the file and sysFile commands and of the scene messages around them.
#include "sceneFileTestFixture.h"

#include <maya/MFileObject.h>
#include <maya/MSceneMessage.h>

#include <filesystem>
#include <vector>

namespace vnhost::testing {
namespace {

using FileCommandTest = SceneFileTest;

// A forced new scene before each case clears the name the last one gave, so an empty -sn after a
// refusal shows that the refused path was not kept.
TEST_F(FileCommandTest, RenameAcceptsSceneFilePathsOnly)
{
    struct Case {
        const char* given;
        const char* named; ///< "" when refused
    };
    // The extension of the last path part decides. With none, .ma is added, and the dot in the
    // folder 'dotted.v2' does not count as one; 'archive.ma.gz' ends in .gz, so the .ma inside it
    // does not help.
    const Case cases[] = {
        {"scene.ma", "scene.ma"},
        {"plain", "plain.ma"},
        {"dotted.v2/plain", "dotted.v2/plain.ma"},
        {"binary.mb", ""},
        {"notes.txt", ""},
        {"archive.ma.gz", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.given);
        ok("file -new -f");
        const std::string given = path(item.given);
        if (*item.named == '\0') {
            const std::string error = fails("file -rename \"" + given + "\"");
            EXPECT_NE(error.find(given), std::string::npos) << error;
            EXPECT_EQ(ok("file -q -sn").asString(), "");
        } else {
            ok("file -rename \"" + given + "\"");
            EXPECT_EQ(ok("file -q -sn").asString(), path(item.named));
        }
    }
    EXPECT_NE(fails("file -save -type \"mayaBinary\"").find("mayaBinary"), std::string::npos);
    EXPECT_NE(fails("file -open -f \"" + path("none.ma") + "\"").find(path("none.ma")),
        std::string::npos);
}

TEST_F(FileCommandTest, QueriesAndFolders)
{
    EXPECT_EQ(ok("file -q -sn").asString(), "");
    const std::string folder = path("a/b/c");
    EXPECT_EQ(ok("sysFile -md \"" + folder + "\"").asInt(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ok("sysFile -md \"" + folder + "\"").asInt(), 1); // already there
    EXPECT_EQ(ok("file -q -exists \"" + folder + "/scene.ma\"").asInt(), 0);
    // The /../c/./ leads back to the same folder, so a/b/c/../c/./scene.ma has to be stored as
    // a/b/c/scene.ma, which the queries below expect.
    ok("file -rename \"" + folder + "/../c/./scene.ma\"; file -save");
    EXPECT_EQ(ok("file -q -exists \"" + folder + "/scene.ma\"").asInt(), 1);
    EXPECT_EQ(ok("file -q -sn").asString(), folder + "/scene.ma");
    // -exn also resolves symbolic links, which -sn leaves alone, so the two differ when the test's
    // folder is reached through a link.
    EXPECT_EQ(ok("file -q -exn").asString(),
        std::filesystem::weakly_canonical(folder + "/scene.ma").string());

    writeText(path("plainFile"), "x");
    EXPECT_NE(fails("sysFile -md \"" + path("plainFile") + "/sub\"").find("plainFile"),
        std::string::npos);
}

TEST_F(FileCommandTest, NewEmptiesTheSceneAndTheUndoQueue)
{
    ok("createNode transform -n a; file -rename \"" + path("named.ma") + "\"");
    EXPECT_TRUE(ok("file -q -modified").asInt());
    // Unsaved changes are kept unless -force throws them away.
    EXPECT_EQ(fails("file -new"), "file: Unsaved changes.");
    // The rename wrote nothing to disk, so there is no named.ma to open. That the error is about
    // unsaved changes shows that this check comes before the file is looked up.
    EXPECT_EQ(fails("file -open \"" + path("named.ma") + "\""), "file: Unsaved changes.");
    EXPECT_TRUE(exists("a"));
    ok("file -new -f");
    EXPECT_FALSE(ok("file -q -modified").asInt());
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(exists("time1"));
    EXPECT_EQ(ok("file -q -sn").asString(), "");
    run("undo"); // nothing is left to undo: the node stays gone
    EXPECT_FALSE(exists("a"));
    takeErrors();
    warnings();
}

// The message callback is a plain function that gets no test object, so the list is a static
// behind a function. It outlives a test, so a user clears it before comparing.
std::vector<int>& heard()
{
    static std::vector<int> messages;
    return messages;
}

void remember(void* message)
{
    // The client data pointer carries the message number itself and points to no memory, so it
    // must not be dereferenced.
    heard().push_back(static_cast<int>(reinterpret_cast<intptr_t>(message)));
}

TEST_F(FileCommandTest, SceneMessagesSurroundNewOpenAndSave)
{
    std::vector<MCallbackId> ids;
    for (MSceneMessage::Message message :
        {MSceneMessage::kBeforeNew, MSceneMessage::kAfterNew, MSceneMessage::kBeforeOpen,
            MSceneMessage::kAfterOpen, MSceneMessage::kBeforeSave, MSceneMessage::kAfterSave}) {
        MStatus status;
        ids.push_back(MSceneMessage::addCallback(
            message, remember, reinterpret_cast<void*>(static_cast<intptr_t>(message)), &status));
        ASSERT_TRUE(status);
    }
    heard().clear();
    ok("createNode transform -n a");
    const std::string file = save("messages.ma");
    ok("file -new -f");
    ok("file -open -f \"" + file + "\"");
    // In the order of the calls above, the save sends 12 and 13, the new scene 1 and 2, and the
    // open 5 and 6. Opening replaces the scene too but sends no 1 and 2.
    EXPECT_EQ(heard(), (std::vector<int>{12, 13, 1, 2, 5, 6})) << "new leaves nothing unsaved";

    // Nothing is sent for operations that do not happen.
    heard().clear();
    // The stray closing parenthesis makes the text unparsable. The list checked below holds no
    // before-open, so such a file is refused before that message goes out.
    writeText(path("broken.ma"), "createNode transform -n \"b\" )");
    fails("file -open -f \"" + path("broken.ma") + "\"");
    ok("file -rename \"" + path("no/folder/x.ma") + "\"");
    // The missing folder is named, as every command that writes a file names it.
    EXPECT_EQ(fails("file -save"),
        "Cannot save the scene. The folder '" + path("no/folder") + "' of '"
            + path("no/folder/x.ma") + "' does not exist.");
    EXPECT_EQ(heard(), (std::vector<int>{12})); // before-save only: the save failed
    for (MCallbackId id : ids)
        MMessage::removeCallback(id);

    takeErrors();
}

TEST_F(FileCommandTest, CheckCallbacksCanCancelNewOpenAndSave)
{
    // The check callback is a lambda without captures, as a function pointer needs, and it can
    // reach these two only because they are static.
    static bool allow = true;
    static int asked = 0;
    MCallbackId ids[3];
    const MSceneMessage::Message checks[3] = {MSceneMessage::kBeforeNewCheck,
        MSceneMessage::kBeforeOpenCheck, MSceneMessage::kBeforeSaveCheck};
    for (int i = 0; i < 3; ++i) {
        MStatus status;
        ids[i] = MSceneMessage::addCheckCallback(
            checks[i],
            [](bool* answer, void*) {
                ++asked;
                EXPECT_TRUE(*answer) << "the answer starts as true";
                *answer = allow;
            },
            nullptr, &status);
        ASSERT_TRUE(status);
    }
    ok("createNode transform -n a");
    const std::string file = save("checked.ma");
    ok("createNode transform -n b");

    allow = false;
    // The successful save above already asked the save check, so the count starts again here.
    asked = 0;
    const char* cancelled = "File operation cancelled by user supplied callback.";
    EXPECT_EQ(fails("file -save"), cancelled);
    // -f waives the question of unsaved changes but not the callback, which can still stop the
    // operation.
    EXPECT_EQ(fails("file -f -new"), cancelled);
    EXPECT_EQ(fails("file -f -open \"" + file + "\""), cancelled);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(exists("b")) << "nothing was thrown away";
    EXPECT_NE(readText(file).find("\"a\""), std::string::npos);
    EXPECT_EQ(readText(file).find("\"b\""), std::string::npos) << "nothing was saved";

    allow = true;
    ok("file -f -open \"" + file + "\"");
    EXPECT_FALSE(exists("b"));
    for (MCallbackId id : ids)
        MMessage::removeCallback(id);

    MStatus status;
    // Only a message that asks for permission takes a check callback. After a save there is
    // nothing left to cancel, so the id is 0 and the status tells why.
    EXPECT_EQ(MSceneMessage::addCheckCallback(
                  MSceneMessage::kAfterSave, [](bool*, void*) {}, nullptr, &status),
        0u);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    takeErrors();
}

TEST_F(FileCommandTest, FileObjectsResolveAgainstTheCurrentFolder)
{
    const std::filesystem::path folder = path("");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so the previous one is kept and put back at
    // the end for the tests that follow.
    std::filesystem::current_path(folder);
    writeText(path("there.txt"), "x");
    MFileObject file;
    EXPECT_FALSE(file.isSet());
    EXPECT_EQ(file.setRawFullName("").statusCode(), MStatus::kInvalidParameter);
    // This test makes no folder 'sub', so the '..' has to be folded in the path's text and not by
    // walking the disk. The raw getters still return the name as given.
    ASSERT_TRUE(file.setRawFullName("sub/../there.txt"));
    EXPECT_EQ(std::string(file.rawFullName().asChar()), "sub/../there.txt");
    EXPECT_EQ(std::string(file.rawName().asChar()), "there.txt");
    EXPECT_EQ(std::string(file.rawPath().asChar()), "sub/../");
    // The system reports the current folder with its links resolved, so the expected path starts
    // from the canonical folder.
    const std::string full = (std::filesystem::canonical(folder) / "there.txt").string();
    EXPECT_EQ(std::string(file.expandedFullName().asChar()), full);
    EXPECT_EQ(std::string(file.resolvedFullName().asChar()), full);
    EXPECT_EQ(std::string(file.fullName().asChar()), full);
    EXPECT_TRUE(file.exists());
    // A file that is not there has a full name but no resolved one.
    ASSERT_TRUE(file.setRawFullName(path("missing.txt").c_str()));
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(std::string(file.resolvedFullName().asChar()), "");
    EXPECT_EQ(std::string(file.expandedFullName().asChar()), path("missing.txt"));
    EXPECT_TRUE(MFileObject::isAbsolutePath(path("x").c_str()));
    EXPECT_FALSE(MFileObject::isAbsolutePath("x"));
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace vnhost::testing
