// The scene name, new scenes and opening scene files.
#include "scene/sceneFile.h"

#include "base/output.h"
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
    std::ifstream in(path, std::ios::binary);
    std::error_code code;
    if (!in || std::filesystem::is_directory(path, code)) {
        output::error(
            "Cannot open the scene file '" + path + "': it does not exist or cannot be read.");
        return MStatus::kNotFound;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        output::error("Cannot read the scene file '" + path + "'.");
        return MStatus::kFailure;
    }
    if (!sendSceneCheck(MSceneMessage::kBeforeOpenCheck))
        return cancelledByCallback();
    bool started = false;
    MStatus status;
    {
        UndoPause pause;
        status = readSceneText(text.str(), path, [&]() {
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
