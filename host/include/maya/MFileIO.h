// Scene file operations for plug-ins: new, open, save and the current file's name.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

/// The same operations as the `file` command, with its rules: newFile and open without `force`
/// fail ("Unsaved changes.") while the scene has unsaved changes; the check callbacks may
/// cancel them; the undo queue is emptied. This host reads and writes "mayaAscii" (.ma) files
/// only: other types are refused, with an error naming them.
class OPENMAYA_EXPORT MFileIO {
public:
    enum ReferenceMode { kLoadDefault = 0, kLoadAllReferences = 1, kLoadNoReferences = 2 };
    enum ExportType {
        kExportTypeAll = 0,
        kExportTypeSelected = 1,
        kExportTypeAnim = 2,
        kExportTypeAnimFromReference = 3,
        kExportTypeAsReference = 4,
        kExportTypeEdits = 5,
        kExportTypePrefObjects = 6
    };

    MFileIO();
    /// Sets the current scene name, as setCurrentFile does.
    MFileIO(const MString& fileName);
    virtual ~MFileIO();

    /// The scene's file ("" for a scene never named).
    static MString currentFile();
    static MStatus setCurrentFile(const MString& fileName);
    static MString fileType();
    static MStatus getFileTypes(MStringArray& types);

    static MStatus newFile(bool force = false);
    static MStatus open(const MString& fileName, const char* type = nullptr, bool force = false,
        ReferenceMode refMode = kLoadDefault, bool ignoreVersion = false);
    /// Saves to the current file (which must have been named).
    static MStatus save(bool force = false);
    /// Names the scene `fileName` and saves it there.
    static MStatus saveAs(const MString& fileName, const char* type = nullptr, bool force = false);
    /// Writes the whole scene to `fileName` without renaming the scene.
    static MStatus exportAll(
        const MString& fileName, const char* type = nullptr, bool preserveReferences = false);
    /// Writes the selected nodes, with their hierarchy, history, animation and sets, to
    /// `fileName` (as file -exportSelected does).
    static MStatus exportSelected(
        const MString& fileName, const char* type = nullptr, bool preserveReferences = false);
    /// Reads `fileName` into the scene as file -import does: a node whose name the scene holds
    /// is named with the file's name as a prefix ("ball_pCube1"). Not undoable from here. A
    /// namespace cannot be given (this host has none).
    static MStatus importFile(const MString& fileName, const char* type = nullptr,
        bool preserveReferences = false, const char* nameSpace = nullptr,
        bool ignoreVersion = false);

    static bool isReadingFile();
    static bool isWritingFile();
    static bool isOpeningFile();
    static bool isNewingFile();
    /// Whether an import is reading a file.
    static bool isImportingFile();
    /// Always false: this host keeps no file references.
    static bool isSavingReference();
    static bool isReferencingFile();
};
