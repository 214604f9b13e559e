// MFileIO: the file command's operations for plug-ins.
#include "base/output.h"
#include "dg/callbacks.h"
#include "scene/sceneFile.h"

#include <maya/MFileIO.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Checks a plug-in's file request, then hands it to the host's scene functions and returns their
// status. The file type is tested first and, for new and open, unsaved changes next, so a call
// refused by these tests leaves the scene as it was. Saving writes to the current scene name,
// which is why saveAs sets the name before it calls save. Three shared flags, raised by scope
// guards around the host call, let code that runs during it ask what is going on.
bool g_writing = false;
bool g_opening = false;
bool g_newing = false;

/// Sets a flag for the length of a scope.
class During {
public:
    // The earlier value is kept, not assumed to be false: when one write runs inside another, the
    // inner guard puts back true and the outer one false.
    explicit During(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~During() { m_flag = m_before; }
    During(const During&) = delete;
    During& operator=(const During&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

/// Whether `type` is one this host reads and writes (null: the default).
bool knownType(const char* call, const char* type)
{
    // Null has to be tested first, as strcmp may not be given one. The match is exact, so
    // "MayaAscii" is refused.
    if (!type || std::strcmp(type, "mayaAscii") == 0)
        return true;
    vnhost::output::error(std::string("MFileIO::") + call + ": unknown file type '" + type
        + "'; this host reads and writes \"mayaAscii\" only.");
    return false;
}

MStatus refuseUnsaved(const char* call)
{
    vnhost::output::error(std::string("MFileIO::") + call + ": Unsaved changes.");
    return MStatus::kFailure;
}

} // namespace

MFileIO::MFileIO() = default;

MFileIO::MFileIO(const MString& fileName)
{
    setCurrentFile(fileName);
}

MFileIO::~MFileIO() = default;

MString MFileIO::currentFile()
{
    return MString(vnhost::sceneName().c_str());
}

MStatus MFileIO::setCurrentFile(const MString& fileName)
{
    return vnhost::setSceneName(fileName.str());
}

MString MFileIO::fileType()
{
    return "mayaAscii";
}

MStatus MFileIO::getFileTypes(MStringArray& types)
{
    types.clear();
    types.append("mayaAscii");
    return MStatus::kSuccess;
}

MStatus MFileIO::newFile(bool force)
{
    if (!force && vnhost::isSceneModified())
        return refuseUnsaved("newFile");
    During newing(g_newing);
    return vnhost::newScene();
}

MStatus MFileIO::open(const MString& fileName, const char* type, bool force, ReferenceMode, bool)
{
    if (!knownType("open", type))
        return MStatus::kInvalidParameter;
    if (!force && vnhost::isSceneModified())
        return refuseUnsaved("open");
    // A named local lives until the return expression is done, so the flag is up for the whole
    // load and drops again on failure or an exception.
    During opening(g_opening);
    return vnhost::openSceneFile(fileName.str());
}

MStatus MFileIO::save(bool)
{
    if (vnhost::sceneName().empty()) {
        vnhost::output::error(
            "MFileIO::save: the scene has no name yet; give it one with setCurrentFile.");
        return MStatus::kFailure;
    }
    During writing(g_writing);
    return vnhost::saveSceneFile(vnhost::sceneName());
}

MStatus MFileIO::saveAs(const MString& fileName, const char* type, bool force)
{
    if (!knownType("saveAs", type))
        return MStatus::kInvalidParameter;
    // A copy, because the next call changes the scene's name and the old one may have to be put
    // back.
    const std::string previous = vnhost::sceneName();
    MStatus status = setCurrentFile(fileName);
    if (!status)
        return status;
    status = save(force);
    if (!status)
        vnhost::setSceneName(previous); // a failed save keeps the scene's name
    return status;
}

/// A path as the scene name would take it: ".ma" added when it has no extension.
std::string exportPath(const MString& fileName)
{
    std::string path = fileName.str();
    // "shot" becomes "shot.ma", while "shot.v2" stays as it is because ".v2" counts as an
    // extension. An empty name stays empty.
    if (!path.empty() && std::filesystem::path(path).extension().empty())
        path += ".ma";
    return path;
}

MStatus MFileIO::exportAll(const MString& fileName, const char* type, bool)
{
    if (!knownType("exportAll", type))
        return MStatus::kInvalidParameter;
    During writing(g_writing);
    return vnhost::exportAllSceneFile(exportPath(fileName));
}

MStatus MFileIO::exportSelected(const MString& fileName, const char* type, bool)
{
    if (!knownType("exportSelected", type))
        return MStatus::kInvalidParameter;
    During writing(g_writing);
    return vnhost::exportSelectedSceneFile(exportPath(fileName), vnhost::SceneExport());
}

MStatus MFileIO::importFile(
    const MString& fileName, const char* type, bool, const char* nameSpace, bool)
{
    if (!knownType("importFile", type))
        return MStatus::kInvalidParameter;
    // Null and "" both mean no namespace and pass.
    if (nameSpace && *nameSpace) {
        vnhost::output::error(std::string("MFileIO::importFile: cannot import into the namespace '")
            + nameSpace + "': this host has no namespaces.");
        return MStatus::kInvalidParameter;
    }
    vnhost::SceneImport options;
    // Importing "props/chair.ma" gives the prefix "chair": the folder and the last extension are
    // dropped.
    options.clashPrefix = std::filesystem::path(fileName.str()).stem().string();
    return vnhost::importSceneFile(fileName.str(), options, nullptr);
}

bool MFileIO::isReadingFile()
{
    // Reading and importing are tracked by the scene file code itself, unlike the three flags kept
    // here.
    return vnhost::isReadingSceneFile();
}

bool MFileIO::isWritingFile()
{
    return g_writing;
}

bool MFileIO::isOpeningFile()
{
    return g_opening;
}

bool MFileIO::isNewingFile()
{
    return g_newing;
}

bool MFileIO::isImportingFile()
{
    return vnhost::isImportingSceneFile();
}

bool MFileIO::isSavingReference()
{
    return false;
}

bool MFileIO::isReferencingFile()
{
    return false;
}
