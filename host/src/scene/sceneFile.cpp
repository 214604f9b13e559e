// The scene name, new scenes and opening scene files.
#include "scene/sceneFile.h"

#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/activeSelection.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "dg/timeControl.h"
#include "scene/sceneFileMessages.h"
#include "scene/session.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <exception>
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

/// What an open replaces, kept aside while the file is read: the nodes (alive, as they were),
/// the scene name, modified state, selection, units, time settings and the kept lines of the
/// file it came from. The undo queue stays as it is until the open has succeeded. A failed read
/// deletes what it made and puts all of it back.
class SceneBeforeOpen {
public:
    SceneBeforeOpen()
        : m_name(storedSceneName())
        , m_modified(isSceneModified())
        , m_linear(MDistance::uiUnit())
        , m_angle(MAngle::uiUnit())
        , m_time(MTime::uiUnit())
        , m_timeControl(TimeControl::instance())
        , m_selection(activeSelection())
        , m_hilite(hiliteList())
    {
    }
    SceneBeforeOpen(const SceneBeforeOpen&) = delete;
    SceneBeforeOpen& operator=(const SceneBeforeOpen&) = delete;

    /// Takes the scene out and leaves a new, empty one (default nodes made again).
    void takeOut()
    {
        m_saved = true;
        setActiveSelection(MSelectionList());
        setHiliteList(MSelectionList());
        m_kept = std::move(keptSceneText());
        keptSceneText() = KeptSceneText();
        Scene::instance().takeOut(&m_nodes);
        m_nodesTaken = true;
        TimeControl::instance().reset();
        createCoreDefaultNodes();
        createDagDefaultNodes();
        createSceneDefaultNodes();
    }

    /// Deletes what the read made and puts the scene back as it was.
    void putBack()
    {
        if (!m_saved)
            return;
        setActiveSelection(MSelectionList());
        setHiliteList(MSelectionList());
        if (m_nodesTaken)
            Scene::instance().putBack(m_nodes);
        keptSceneText() = std::move(m_kept);
        storedSceneName() = m_name;
        MDistance::setUIUnit(m_linear);
        MAngle::setUIUnit(m_angle);
        MTime::setUIUnit(m_time);
        TimeControl::instance() = m_timeControl;
        setHiliteList(m_hilite);
        setActiveSelection(m_selection);
        setSceneModified(m_modified);
        m_saved = m_nodesTaken = false;
    }

    /// The open succeeded: the old nodes and the commands that could undo into them go.
    void drop()
    {
        UndoQueue::instance().flush();
        m_nodes = StashedScene();
        m_kept = KeptSceneText();
        m_saved = m_nodesTaken = false;
    }

private:
    std::string m_name;
    bool m_modified;
    MDistance::Unit m_linear;
    MAngle::Unit m_angle;
    MTime::Unit m_time;
    TimeControl m_timeControl;
    MSelectionList m_selection;
    MSelectionList m_hilite;
    KeptSceneText m_kept;
    StashedScene m_nodes;
    bool m_saved = false;
    bool m_nodesTaken = false;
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

MStatus cancelledByCallback()
{
    output::error("File operation cancelled by user supplied callback.");
    return MStatus::kFailure;
}

MStatus readSceneFileToRun(const std::string& path, const char* verb, std::string& text)
{
    std::string error;
    if (!isSceneFilePath(path, &error)) {
        output::error(error);
        return MStatus::kInvalidParameter;
    }
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        output::error(std::string("Cannot ") + verb + " the scene file '" + path
            + "': it does not exist or cannot be read.");
        return MStatus::kNotFound;
    }
    // Only a regular file is read, and only up to a bound: a FIFO would block for ever and a
    // link to a device could read without end.
    std::string why;
    if (!readRegularFile(path, kMaxSceneFileBytes, text, why)) {
        output::error(std::string("Cannot ") + verb + " the scene file: " + why);
        return MStatus::kFailure;
    }
    skipByteOrderMark(text);
    return MStatus::kSuccess;
}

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
    std::string text;
    if (const MStatus read = readSceneFileToRun(path, "open", text); !read)
        return read;
    if (!sendSceneCheck(MSceneMessage::kBeforeOpenCheck, path))
        return cancelledByCallback();
    // A read that stops part way (out of memory, a fault thrown by code it runs) applies
    // nothing: the scene before it comes back whole, with its name and modified state.
    SceneBeforeOpen previous;
    bool started = false;
    MStatus status;
    std::string failure;
    const unsigned long shortagesBefore = output::outOfMemoryCount();
    {
        UndoQueue::Suspend notUndoable;
        try {
            status = readSceneText(text, path, [&]() {
                started = true;
                sendSceneMessage(MSceneMessage::kBeforeOpen);
                previous.takeOut();
                setSceneName(path);
            });
        } catch (const std::bad_alloc&) {
            failure = "there is not enough memory to read it";
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "an unknown fault stopped the read";
        }
    }
    // Memory that ran out where a statement's errors are caught lost a part of the file too.
    if (failure.empty() && output::outOfMemoryCount() != shortagesBefore)
        failure = "there is not enough memory to read it";
    if (!failure.empty()) {
        previous.putBack();
        output::error("Cannot open the scene file '" + path + "': " + failure
            + ". The scene is as it was before.");
        return MStatus::kFailure;
    }
    if (!started)
        return status;
    previous.drop();
    setSceneModified(false);
    sendSceneMessage(MSceneMessage::kAfterOpen);
    messages::event("SceneOpened");
    return MStatus::kSuccess;
}

} // namespace vnhost
