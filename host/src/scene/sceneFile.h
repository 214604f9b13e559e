// Saving and opening scene files, and the session's scene name.
#pragma once

#include <maya/MStatus.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vnhost {

class Node;
namespace geometry {
class MeshData;
}

/// The scene's file path ("" for a scene never saved or opened; file -q -sn answers it).
const std::string& sceneName();
/// Sets the scene's file path (file -rename). Refuses, with an error naming it, a path whose
/// extension is neither .ma nor absent (".ma" is added to a path without one). "" makes the
/// scene unnamed again.
MStatus setSceneName(const std::string& path);
/// Whether the path names a scene file this host writes (.ma); `error` says why not.
bool isSceneFilePath(const std::string& path, std::string* error);
/// Reads the scene file at `path` to open or import it (`verb` names which in the errors): the
/// path must name a scene file that exists and is a regular file below the size bound; a leading
/// byte-order mark is dropped. On failure the error is shown and its status returned.
MStatus readSceneFileToRun(const std::string& path, const char* verb, std::string& text);
/// Shows that a check callback cancelled a file operation; returns the failure.
MStatus cancelledByCallback();

/// The scene as scene-file text: header, requires, units, file info, every node (DAG parents
/// before children; default nodes only where they differ from a new scene), their dynamic
/// attributes and values that differ from the defaults, then every connection. `name` goes into
/// the header. Values are written in the current UI units, which the text's currentUnit line
/// names.
std::string sceneFileText(const std::string& name);
/// As sceneFileText, with only the nodes in `only` (and the connections between them); the
/// kept reference lines and tail lines of the scene's own file are left out.
std::string sceneFileText(const std::string& name, const std::vector<Node*>& only);

/// Keeps a default node's values as a new scene gives them, for default nodes whose new-scene
/// values are not their attributes' defaults (the startup cameras' placement): the writer leaves
/// such a node out while its values are still these.
void rememberNewSceneValues(Node& node);

/// Lines of the scene file that belong to no node and that the host keeps without using them,
/// written back by the next save in the same order, each group in its place: `head` (the
/// reference lines, before the requires), `plugins` (requires of plug-ins that could not be
/// loaded), `declarations` (data structures, after the requires), `fileInfo` (after the units) and
/// `tail` (relationships, metadata and connections to attributes the host lacks, after the
/// connections). Emptied with the scene.
struct KeptSceneText {
    std::vector<std::string> head, plugins, declarations, fileInfo, tail;
    /// A mesh whose file form holds what this host does not keep (face holes, colour indices):
    /// its statements as the file gave them, written back instead of the mesh's own form while
    /// its geometry is still the one built from them (`mesh` shares its buffers).
    struct MeshForm {
        std::shared_ptr<const geometry::MeshData> mesh;
        std::string text;
    };
    std::map<const Node*, MeshForm> meshForms;
};
KeptSceneText& keptSceneText();

/// Writes the scene to `path` with the before-save and after-save messages. The text goes to a
/// temporary file beside the target that replaces the target only once written and flushed; a
/// failed save reports an error naming the file and leaves an earlier file as it was.
MStatus saveSceneFile(const std::string& path);

/// Empties the scene (default nodes made again) and the undo queue with the before-new and
/// after-new messages; the scene name becomes "". The before-new check callbacks may cancel it
/// (error shown, nothing changed, failure returned). Saving, opening and making a new scene
/// leave it unmodified (isSceneModified()); the same check applies to open and save.
MStatus newScene();

/// Reads a scene file into a new scene with the before-open and after-open messages, and makes it
/// the scene name. The whole file is parsed first: a syntax error or a cut-off file reports the
/// file, line and column and changes nothing (the scene stays as it was).
MStatus openSceneFile(const std::string& path);

/// Runs scene-file text into the current scene (no messages, no clearing): the reading step of
/// openSceneFile.
///
/// The text is parsed whole by the script parser; it may hold only commands with plain
/// arguments (no variables, procedures, control flow or back-quotes: a scene file is outside
/// input and must not compute). Only the scene-file commands run: requires (a missing plug-in is
/// a warning; only plain module names are loaded, never paths), fileInfo, currentUnit,
/// createNode, setAttr and addAttr (".attr" means the node of the last createNode or
/// `select -ne`), connectAttr, select, parent, rename, lockNode, disconnectAttr. Any other
/// command is reported with its line and skipped. A node of an unknown type becomes an "unknown"
/// (or, with a parent, "unknownDag") node that keeps its setAttr/addAttr/connectAttr statements
/// as text for the next save; its own values are not applied. setAttr -type of a registered data
/// kind goes through the serializer registry; flags of presentation (-k, -cb, -av, -ca, -c) and
/// the size hint (-s) are accepted and not kept. Files written by this host end with an
/// "// End of" line; one of them that lacks it was cut off and applies nothing. `sourceName` names
/// the text in messages. A syntax error applies nothing and returns a failure; errors of single
/// statements (an unknown node type or attribute, a value that does not fit) are reported with
/// their line and the rest goes on. `beforeRunning` (when given) runs once the text parsed, before
/// its first command (opening empties the scene there).
/// How readSceneText reads a file imported into the scene: the file's names mean its own nodes;
/// a node whose name a node of the scene holds (every node, with `renameAll`) asks for
/// "PREFIX_name" instead (numbered further if that is taken too), without a warning; the file's
/// fileInfo lines are not kept, and the selection is left as it was.
struct SceneImport {
    std::string clashPrefix;
    bool renameAll = false;
};

MStatus readSceneText(const std::string& text, const std::string& sourceName,
    const std::function<void()>& beforeRunning = {}, const SceneImport* importing = nullptr);

/// What an import made, kept by `file -import` so undo takes the import back as one step: the
/// commands the file's statements ran, and the nodes it made (put aside on undo, back on redo).
class SceneImportRecord {
public:
    SceneImportRecord();
    ~SceneImportRecord();
    SceneImportRecord(const SceneImportRecord&) = delete;
    SceneImportRecord& operator=(const SceneImportRecord&) = delete;
    MStatus undo();
    MStatus redo();

private:
    friend MStatus importSceneFile(
        const std::string&, const SceneImport&, std::unique_ptr<SceneImportRecord>*);
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

/// Reads a scene file into the current scene (file -import, MFileIO::importFile) with the
/// import check (cancelling it as the open's does) and the before- and after-import messages.
/// Names are made unique as SceneImport says; the scene keeps its name, units, file info and
/// selection. A syntax error applies nothing; a read that stops part way takes back what it
/// made. `record` (when given) gets what undo needs.
MStatus importSceneFile(const std::string& path, const SceneImport& options,
    std::unique_ptr<SceneImportRecord>* record);
/// Whether an import is running (MFileIO::isImportingFile).
bool isImportingSceneFile();

/// Writes the active selection to a scene file (file -exportSelected): the selected nodes
/// (a component's shape), their DAG descendants and ancestors, with `history` the nodes
/// upstream of them (animation curves only with `channels`), and with `shaders` the sets they
/// are members of (membership lines of exported members only); connections between written
/// nodes. The export check may cancel it; before- and after-export messages are sent. The
/// scene keeps its name and modified state.
struct SceneExport {
    bool history = true;
    bool channels = true;
    bool shaders = true;
};
MStatus exportSelectedSceneFile(const std::string& path, const SceneExport& options);
/// Writes the whole scene to a file other than its own (MFileIO::exportAll, file -exportAll),
/// with the export messages; the scene keeps its name and modified state.
MStatus exportAllSceneFile(const std::string& path);

/// Whether readSceneText is running the statements of a text. Nodes that refer to others by
/// name wait for the end of the text to resolve the names (a file may create them later).
bool isReadingSceneFile();
/// Adds a function readSceneText calls once every statement of a text has run (adding one
/// already there does nothing); the object sets resolve the members the file named there.
void addSceneReadFinishedHook(void (*hook)());

} // namespace vnhost
