// The file and sysFile commands.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dg/callbacks.h"
#include "scene/sceneFile.h"
#include "scene/sceneFileUnknownNode.h"
#include "scene/session.h"

#include <maya/MArgDatabase.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace vnhost {

namespace {

/// file -new [-f] | -rename PATH | -save [-type "mayaAscii"] | -open [-f] PATH |
/// -import PATH [-renameAll BOOL] [-renamingPrefix TEXT] | -exportSelected PATH [-ch BOOL]
/// [-chn BOOL] [-sh BOOL] | -exportAll PATH | -modified BOOL | -q -sceneName | -q -expandName |
/// -q -exists PATH | -q -modified. -new and -open refuse ("Unsaved changes.") while the scene
/// has changes not saved, unless -force throws them away. An import names a node whose name the
/// scene holds with the renaming prefix (the file's name by default) and "_"; it is undoable as
/// one step. Nothing else is undoable. Namespaces (-namespace) are refused: this host has none.
class FileCommand : public MPxCommand {
public:
    static void* creator() { return new FileCommand; }
    // The path is declared as the command's object, not as an argument of -open, -import or the
    // other mode flags, so doIt reads it from one place for every mode. Zero objects are allowed
    // because -new, -save, -modified and most queries take no path; the modes that need one check
    // for it themselves.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-new", "-newFile");
        syntax.addFlag("-f", "-force");
        syntax.addFlag("-rn", "-rename");
        syntax.addFlag("-s", "-save");
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.addFlag("-o", "-open");
        syntax.addFlag("-sn", "-sceneName");
        syntax.addFlag("-exn", "-expandName");
        syntax.addFlag("-ex", "-exists");
        syntax.addFlag("-mf", "-modified", MSyntax::kBoolean);
        syntax.addFlag("-i", "-import");
        syntax.addFlag("-es", "-exportSelected");
        syntax.addFlag("-ea", "-exportAll");
        syntax.addFlag("-ra", "-renameAll", MSyntax::kBoolean);
        syntax.addFlag("-rpr", "-renamingPrefix", MSyntax::kString);
        syntax.addFlag("-ns", "-namespace", MSyntax::kString);
        syntax.addFlag("-ch", "-constructionHistory", MSyntax::kBoolean);
        syntax.addFlag("-chn", "-channels", MSyntax::kBoolean);
        syntax.addFlag("-sh", "-shader", MSyntax::kBoolean);
        syntax.addFlag("-pr", "-preserveReferences");
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }

    // Runs one mode per call: queries come first, then the refusals of -type and -namespace, then
    // the modes in a fixed order, where the first flag found wins. Import and export are handled
    // before the unsaved-changes test, so they run on a modified scene without -force.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        // An empty string stands for "no path given"; the branches that need a path turn it into
        // an error through needsPath.
        const std::string path = objects.length() > 0 ? objects[0].str() : std::string();
        auto needsPath = [&](const char* flag) {
            return commandError("file", std::string(flag) + " needs a file path.");
        };

        if (parsed.isQuery()) {
            if (parsed.isFlagSet("-ex")) {
                if (path.empty())
                    return needsPath("-exists");
                // The error_code overload makes a path that cannot be examined answer false
                // instead of throwing out of the command.
                std::error_code code;
                setResult(std::filesystem::exists(path, code));
            } else if (parsed.isFlagSet("-exn")) {
                std::error_code code;
                const std::string& name = sceneName();
                // weakly_canonical resolves links in the part of the path that exists and tidies
                // the rest as text, so a scene that was named but not yet saved can still be
                // expanded. If it fails, the name is returned as it stands; an unnamed scene gives
                // an empty string.
                const auto expanded = name.empty() ? std::filesystem::path()
                                                   : std::filesystem::weakly_canonical(name, code);
                setResult(MString(code ? name : expanded.string()));
            } else if (parsed.isFlagSet("-mf")) {
                setResult(isSceneModified());
            } else if (parsed.isFlagSet("-sn")) {
                setResult(MString(sceneName()));
            } else {
                return commandError("file", "Query -sceneName, -expandName, -exists or -modified.");
            }
            return MStatus::kSuccess;
        }
        // Tested before the modes, so a wrong type stops an import, open, save or export before it
        // touches a file or the scene. Leaving -type out is accepted.
        if (parsed.isFlagSet("-typ") && parsed.flagArgumentString("-typ", 0) != "mayaAscii")
            return commandError("file",
                "Unknown file -type '" + parsed.flagArgumentString("-typ", 0).str()
                    + "'; this host reads and writes \"mayaAscii\" only.");
        // Refused with an error whatever the mode, since ignoring the flag would put nodes under
        // names the caller did not ask for.
        if (parsed.isFlagSet("-ns"))
            return commandError("file",
                "Cannot use the namespace '" + parsed.flagArgumentString("-ns", 0).str()
                    + "': this host has no namespaces.");
        if (parsed.isFlagSet("-i")) {
            if (path.empty())
                return needsPath("-import");
            SceneImport options;
            // Without -renamingPrefix the prefix is the file name less its folder and last
            // extension: "/props/chair.ma" gives "chair", and "/props/chair.v2.ma" gives
            // "chair.v2".
            options.clashPrefix = parsed.isFlagSet("-rpr")
                ? parsed.flagArgumentString("-rpr", 0).str()
                : std::filesystem::path(path).stem().string();
            options.renameAll = parsed.isFlagSet("-ra") && parsed.flagArgumentBool("-ra", 0);
            // The import record goes into m_import, which is what later makes this command object
            // undoable.
            status = importSceneFile(path, options, &m_import);
            // The result is the absolute path with "." and ".." folded as text: "../a.ma" given in
            // /work/scenes returns "/work/a.ma".
            if (status)
                setResult(MString(std::filesystem::absolute(path).lexically_normal().c_str()));
            return status;
        }
        if (parsed.isFlagSet("-es") || parsed.isFlagSet("-ea")) {
            const char* flag = parsed.isFlagSet("-es") ? "-exportSelected" : "-exportAll";
            if (path.empty())
                return needsPath(flag);
            // A target with no extension gets ".ma", so "props/chair" is written as
            // "props/chair.ma". "chair.v2" counts as having the extension ".v2" and is kept.
            // Import and open take their path literally, without this step.
            std::string target = path;
            if (std::filesystem::path(target).extension().empty())
                target += ".ma";
            if (parsed.isFlagSet("-es")) {
                SceneExport options;
                // Each option is on when its flag is absent: the left side of || is then true and
                // the argument is not read. With "-ch 0" the left side is false and the argument,
                // false, decides.
                options.history = !parsed.isFlagSet("-ch") || parsed.flagArgumentBool("-ch", 0);
                options.channels = !parsed.isFlagSet("-chn") || parsed.flagArgumentBool("-chn", 0);
                options.shaders = !parsed.isFlagSet("-sh") || parsed.flagArgumentBool("-sh", 0);
                status = exportSelectedSceneFile(target, options);
            } else {
                status = exportAllSceneFile(target);
            }
            // Built from target rather than path, so the caller learns the name with any ".ma"
            // that was added.
            if (status)
                setResult(MString(std::filesystem::absolute(target).lexically_normal().c_str()));
            return status;
        }
        // Only -new and -open replace the scene, so only they are held back here. The test must
        // stay ahead of both branches, as nothing after it asks about unsaved changes.
        const bool discards = parsed.isFlagSet("-new") || parsed.isFlagSet("-o");
        if (discards && !parsed.isFlagSet("-f") && isSceneModified())
            return commandError("file", "Unsaved changes.", MStatus::kFailure);
        if (parsed.isFlagSet("-new"))
            return newScene();
        // Setting the flag to false lets a following -new or -open pass without -force. In one
        // call with -new this branch is not reached, because -new has already returned.
        if (parsed.isFlagSet("-mf")) {
            setSceneModified(parsed.flagArgumentBool("-mf", 0));
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-rn")) {
            if (path.empty())
                return needsPath("-rename");
            // Renaming only changes the session's scene name; this branch writes no file, and a
            // later -save uses the name. The result is read back from the session, so it shows the
            // name as stored.
            status = setSceneName(path);
            if (status)
                setResult(MString(sceneName()));
            return status;
        }
        if (parsed.isFlagSet("-o")) {
            if (path.empty())
                return needsPath("-open");
            status = openSceneFile(path);
            if (status)
                setResult(MString(sceneName()));
            return status;
        }
        if (parsed.isFlagSet("-s")) {
            // Saving goes to the scene's current name; a path given along with -save is not used,
            // so a new target needs -rename first.
            if (sceneName().empty())
                return commandError(
                    "file", "The scene has no name yet; give it one with file -rename PATH.");
            status = saveSceneFile(sceneName());
            if (status)
                setResult(MString(sceneName()));
            return status;
        }
        // Reached when no mode flag was given, for example a bare path or -force alone.
        return commandError(
            "file", "Give -new, -rename, -save, -open, -import, -exportSelected or a query.");
    }

    // m_import is null until doIt has run an import, so the answer is meaningful only after doIt.
    // For the other modes undoIt and redoIt report failure instead of reaching through a null
    // pointer.
    bool isUndoable() const override { return m_import != nullptr; }
    MStatus undoIt() override { return m_import ? m_import->undo() : MStatus::kFailure; }
    MStatus redoIt() override { return m_import ? m_import->redo() : MStatus::kFailure; }

private:
    // Owned by the command object, so the record lives exactly as long as the command can be asked
    // to undo or redo.
    std::unique_ptr<SceneImportRecord> m_import;
};

/// sysFile -makeDir PATH | -delete PATH | -removeEmptyDir PATH | -rename NEWPATH OLDPATH |
/// -copy NEWPATH OLDPATH: folder and file housekeeping. -makeDir makes missing parents too;
/// -delete removes a file (not a folder), -removeEmptyDir an empty folder; -rename and -copy
/// replace an existing target. Returns whether it worked; a failure is also an error naming the
/// path.
class SysFileCommand : public MPxCommand {
public:
    static void* creator() { return new SysFileCommand; }
    // Exactly one object is required, which doIt relies on when it reads objects[0] unchecked. For
    // -rename and -copy the flag's argument is the new path and the object the old one: sysFile
    // -rename "b.txt" "a.txt" turns a.txt into b.txt.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-md", "-makeDir");
        syntax.addFlag("-del", "-delete");
        syntax.addFlag("-ren", "-rename", MSyntax::kString);
        syntax.addFlag("-cp", "-copy", MSyntax::kString);
        syntax.addFlag("-red", "-removeEmptyDir");
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string path = objects[0].str();
        // Shared by the branches and captured by reference in failed(), so the message carries the
        // system's reason from the latest filesystem call that was given it.
        std::error_code code;
        // Sets the result to false as well as returning the error. The system's text is added only
        // when code holds an error; a check that simply answered "no" gives the plain sentence.
        auto failed = [&](const std::string& what) {
            setResult(false);
            return commandError("sysFile",
                what + (code ? ": " + code.message() : std::string()) + ".", MStatus::kFailure);
        };
        if (parsed.isFlagSet("-md")) {
            // The return value is ignored on purpose: create_directories also returns false when
            // the folder already exists, which counts as success here. The error code and the
            // folder's presence decide instead.
            std::filesystem::create_directories(path, code);
            if (code || !std::filesystem::is_directory(path))
                return failed("Cannot make the folder '" + path + "'");
        } else if (parsed.isFlagSet("-del")) {
            // This check keeps folders out, since remove() would also take an empty one. It
            // follows symbolic links while remove() does not, so deleting a link to a file removes
            // the link and leaves the file.
            if (!std::filesystem::is_regular_file(path, code))
                return failed("'" + path + "' is not a file that can be deleted");
            if (!std::filesystem::remove(path, code))
                return failed("Cannot delete '" + path + "'");
        } else if (parsed.isFlagSet("-red")) {
            if (!std::filesystem::is_directory(path, code))
                return failed("'" + path + "' is not a folder");
            // is_empty returns false on error, so an unreadable folder also ends here, with the
            // system's reason appended to the message.
            if (!std::filesystem::is_empty(path, code) || code)
                return failed("The folder '" + path + "' is not empty");
            if (!std::filesystem::remove(path, code))
                return failed("Cannot remove the folder '" + path + "'");
        } else if (parsed.isFlagSet("-ren") || parsed.isFlagSet("-cp")) {
            // If both flags are given, -copy wins, and the target is taken from that flag.
            const bool copy = parsed.isFlagSet("-cp");
            const std::string target = parsed.flagArgumentString(copy ? "-cp" : "-ren", 0).str();
            if (!std::filesystem::exists(path, code))
                return failed("'" + path + "' does not exist");
            // copy_file refuses an existing target unless told to overwrite, while rename replaces
            // an existing file by itself. A rename between two file systems fails and is reported
            // through code, with the old file left in place.
            if (copy)
                std::filesystem::copy_file(
                    path, target, std::filesystem::copy_options::overwrite_existing, code);
            else
                std::filesystem::rename(path, target, code);
            if (code)
                return failed(std::string(copy ? "Cannot copy '" : "Cannot rename '") + path
                    + "' to '" + target + "'");
        } else {
            return commandError(
                "sysFile", "Give -makeDir, -delete, -removeEmptyDir, -rename or -copy.");
        }
        // Each failing branch has returned by now, so reaching this point means the chosen
        // operation worked.
        setResult(true);
        return MStatus::kSuccess;
    }
};

/// filetest -e|-f|-d|-r|-w|-x|-s|-l PATH: 1 when the path exists, is a file, a folder, can be
/// read, written or run, is not empty, or is a symbolic link; else 0.
class FileTestCommand : public MPxCommand {
public:
    static void* creator() { return new FileTestCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        for (const char* flag : {"-e", "-f", "-d", "-r", "-w", "-x", "-s", "-l"})
            syntax.addFlag(flag, flag);
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string path = objects[0].str();
        namespace fs = std::filesystem;
        std::error_code code;
        // status() follows symbolic links, so the tests built on found describe the link's target.
        // A dangling link therefore answers 0 to -e but 1 to -l.
        const fs::file_status found = fs::status(path, code);
        // This is the answer for -e, and also when no flag is given; the chain below replaces it
        // for the first other flag it finds.
        bool answer = fs::exists(found);
        // The read, write and run tests ask access(), which judges for the calling user, where the
        // mode bits in found would not say whose rights apply. For -s, file_size reports failure
        // as the largest possible value, which is above 0, so the error code must be tested after
        // it. For -l, symlink_status is needed because found has already followed the link.
        if (parsed.isFlagSet("-f"))
            answer = fs::is_regular_file(found);
        else if (parsed.isFlagSet("-d"))
            answer = fs::is_directory(found);
        else if (parsed.isFlagSet("-r"))
            answer = ::access(path.c_str(), R_OK) == 0;
        else if (parsed.isFlagSet("-w"))
            answer = ::access(path.c_str(), W_OK) == 0;
        else if (parsed.isFlagSet("-x"))
            answer = ::access(path.c_str(), X_OK) == 0;
        else if (parsed.isFlagSet("-s"))
            answer = fs::is_regular_file(found) && fs::file_size(path, code) > 0 && !code;
        else if (parsed.isFlagSet("-l"))
            answer = fs::is_symlink(fs::symlink_status(path, code));
        setResult(answer);
        return MStatus::kSuccess;
    }
};

} // namespace

// The command classes are local to this source file, so this function is the way to make them
// known to the registry; it is reached through registerFileCommands().
void registerFileCommandsAndTypes()
{
    registerUnknownNodeTypes();
    registerSceneDefaultNodeTypes();
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin("file", FileCommand::creator, FileCommand::newSyntax);
    registry.registerBuiltin("sysFile", SysFileCommand::creator, SysFileCommand::newSyntax);
    registry.registerBuiltin("filetest", FileTestCommand::creator, FileTestCommand::newSyntax);
}

} // namespace vnhost
