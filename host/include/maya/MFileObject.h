// A file name as the host resolves it: the name as given, and the full path it stands for.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// Holds a raw file name and resolves it. A relative name is taken against the current folder
/// (this host's workspace); "~/" at the start stands for the home folder. Environment variables
/// are not expanded and there are no directory mappings, so every resolve method resolves
/// alike.
///
/// expandedFullName is the absolute, normalised path whether or not the file exists;
/// resolvedFullName is that path when something exists there, else "". setRawFullName refuses
/// (kInvalidParameter) an empty name or one holding a NUL byte, and keeps the previous name.
class OPENMAYA_EXPORT MFileObject {
public:
    enum MFileResolveMethod {
        kNone = 1 << 0,
        kExact = 1 << 1,
        kDirMap = 1 << 2,
        kReferenceMappings = 1 << 3,
        kRelative = 1 << 4,
        kBaseName = 1 << 5,
        kInputFile = kExact | kDirMap | kRelative | kBaseName,
        kInputReference = kInputFile | kReferenceMappings,
        kStrict = kExact | kDirMap
    };

    MFileObject();
    MFileObject(const MFileObject& other);
    virtual ~MFileObject();
    MFileObject& operator=(const MFileObject& other);

    MStatus setRawFullName(const MString& fullFileName);
    /// The file name part; the path is kept.
    MStatus setRawName(const MString& fileName);
    /// The folder part; the name is kept.
    MStatus setRawPath(const MString& filePath);
    MString rawFullName() const;
    MString rawName() const;
    MString rawPath() const;
    MString expandedFullName() const;
    MString expandedPath() const;
    MString resolvedFullName() const;
    MString resolvedName() const;
    MString resolvedPath() const;
    /// Whether something exists at the expanded path.
    bool exists();
    /// The same; this host resolves each name to one path only, so index 0 is the only one.
    bool exists(unsigned int index);
    bool isSet() const;
    void setResolveMethod(MFileResolveMethod method);
    MFileResolveMethod resolveMethod() const;
    static bool isAbsolutePath(const MString& fileName);
    static MString getResolvedFullName(const MString& rawFullName);

    // Older names of the same calls.
    MStatus setName(const MString& fileName);
    MStatus setFullName(const MString& fileName);
    MString name() const;
    MString path() const;
    MString fullName() const;

private:
    MString m_path; ///< the folder part as given, with its trailing "/" ("" for none)
    MString m_name; ///< the file name part as given
    MFileResolveMethod m_method = kInputFile;
};
