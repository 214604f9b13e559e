// The scene name, new scenes and opening scene files.
#include "scene/sceneFile.h"

#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/activeSelection.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "scene/sceneFileMessages.h"

#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vnhost {

namespace {

/// The largest scene file opened: far above any real scene, far below what would exhaust memory.
constexpr std::size_t kMaxSceneFileBytes = std::size_t(2) << 30;

std::string& storedSceneName()
{
    static std::string name;
    return name;
}

/// Empties the scene and the undo queue (the default nodes are made again).
void emptyScene()
{
    setActiveSelection(MSelectionList());
    UndoQueue::instance().flush();
    Scene::instance().clear();
    keptSceneText() = KeptSceneText();
}

/// Commands run while a file is read are not undoable one by one: opening is not undone.
class UndoPause {
public:
    UndoPause() : m_enabled(UndoQueue::instance().isEnabled())
    {
        UndoQueue::instance().setEnabled(false);
    }
    ~UndoPause()
    {
        UndoQueue::instance().setEnabled(m_enabled);
        UndoQueue::instance().flush();
    }
    UndoPause(const UndoPause&) = delete;
    UndoPause& operator=(const UndoPause&) = delete;

private:
    bool m_enabled;
};

} // namespace

KeptSceneText& keptSceneText()
{
    static KeptSceneText kept;
    return kept;
}

const std::string& sceneName()
{
    return storedSceneName();
}

bool isSceneFilePath(const std::string& path, std::string* error)
{
    const std::filesystem::path file(path);
    if (path.empty() || file.filename().empty()) {
        if (error)
            *error = "'" + path + "' is not a file name.";
        return false;
    }
    if (file.extension() != ".ma") {
        if (error)
            *error
                = "'" + path + "' is not a scene file: the host reads and writes .ma files only.";
        return false;
    }
    return true;
}

MStatus setSceneName(const std::string& path)
{
    if (path.empty()) {
        storedSceneName().clear();
        return MStatus::kSuccess;
    }
    std::string named = path;
    if (!path.empty() && std::filesystem::path(path).extension().empty())
        named += ".ma";
    std::string error;
    if (!isSceneFilePath(named, &error)) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    storedSceneName() = std::filesystem::absolute(named).lexically_normal().string();
    return MStatus::kSuccess;
}

namespace {

MStatus cancelledByCallback()
{
    output::error("File operation cancelled by user supplied callback.");
    return MStatus::kFailure;
}

} // namespace

MStatus newScene()
{
    if (!sendSceneCheck(MSceneMessage::kBeforeNewCheck))
        return cancelledByCallback();
    sendSceneMessage(MSceneMessage::kBeforeNew);
    emptyScene();
    storedSceneName().clear();
    setSceneModified(false);
    sendSceneMessage(MSceneMessage::kAfterNew);
    messages::event("NewSceneOpened");
    return MStatus::kSuccess;
}

MStatus openSceneFile(const std::string& path)
{
    std::string error;
    if (!isSceneFilePath(path, &error)) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        output::error(
            "Cannot open the scene file '" + path + "': it does not exist or cannot be read.");
        return MStatus::kNotFound;
    }
    // Only a regular file is read, and only up to a bound: a FIFO would block for ever and a
    // link to a device could read without end.
    std::string text;
    std::string why;
    if (!readRegularFile(path, kMaxSceneFileBytes, text, why)) {
        output::error("Cannot open the scene file: " + why);
        return MStatus::kFailure;
    }
    skipByteOrderMark(text);
    if (!sendSceneCheck(MSceneMessage::kBeforeOpenCheck, path))
        return cancelledByCallback();
    bool started = false;
    MStatus status;
    {
        UndoPause pause;
        status = readSceneText(text, path, [&]() {
            started = true;
            sendSceneMessage(MSceneMessage::kBeforeOpen);
            emptyScene();
            setSceneName(path);
        });
    }
    if (!started)
        return status;
    setSceneModified(false);
    sendSceneMessage(MSceneMessage::kAfterOpen);
    messages::event("SceneOpened");
    return MStatus::kSuccess;
}

} // namespace vnhost
