// The flags, arguments and objects a command accepts.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <memory>

namespace vnhost {
struct SyntaxData;
}

/// What a command accepts: flags (short and long names with up to six typed arguments each),
/// positional command arguments, and objects (none, strings, or names resolved into a
/// selection list), plus whether -query and -edit are allowed.
///
/// Copies refer to the same flag table: a context command's appendSyntax takes the syntax by
/// value and adds its flags to the one the host parses with.
///
/// Flag names are given with their dash ("-n", "-name"). A name already used by another flag
/// of the syntax, or an empty or dashless name, is refused with kFailure.
class OPENMAYA_EXPORT MSyntax {
public:
    enum MArgType {
        kInvalidArgType = 0,
        kNoArg = 1,
        kBoolean = 2,
        kLong = 3,
        kDouble = 4,
        kString = 5,
        kUnsigned = 6,
        kDistance = 7,
        kAngle = 8,
        kTime = 9,
        kSelectionItem = 10,
        kLastArgType = 11
    };
    enum MObjectFormat {
        kInvalidObjectFormat = 0,
        kNone = 1,
        kStringObjects = 2,
        kSelectionList = 3,
        kLastObjectFormat = 4
    };

    MSyntax();
    MSyntax(const MSyntax& other);
    virtual ~MSyntax();
    MSyntax& operator=(const MSyntax& rhs);

    /// Adds a flag whose arguments are the types up to the first kNoArg.
    MStatus addFlag(const char* shortName, const char* longName, MArgType argType1 = kNoArg,
        MArgType argType2 = kNoArg, MArgType argType3 = kNoArg, MArgType argType4 = kNoArg,
        MArgType argType5 = kNoArg, MArgType argType6 = kNoArg);
    /// Lets the flag (named by either name) be given more than once.
    MStatus makeFlagMultiUse(const char* flag);
    /// In query mode the flag still reads its arguments; when `queryArgsAreOptional` they may
    /// be left out.
    MStatus makeFlagQueryWithFullArgs(const char* flag, bool queryArgsAreOptional);
    /// Adds a positional command argument; these come before the objects and are required
    /// except in query mode.
    MStatus addArg(MArgType arg);
    /// With no objects given, the objects are the active selection.
    void useSelectionAsDefault(bool useSelectionList = false);
    MStatus setObjectType(MObjectFormat objectFormat, unsigned int minimumObjects = 0);
    MStatus setObjectType(
        MObjectFormat objectFormat, unsigned int minimumObjects, unsigned int maximumObjects);
    void setMinObjects(unsigned int minimumObjectCount);
    void setMaxObjects(unsigned int maximumObjectCount);
    void enableQuery(bool supportsQuery = true);
    void enableEdit(bool supportsEdit = true);
    unsigned int minObjects() const;
    unsigned int maxObjects() const;
    bool canQuery() const;
    bool canEdit() const;

    /// Host side: the shared flag table.
    const std::shared_ptr<vnhost::SyntaxData>& data() const { return m_data; }

private:
    std::shared_ptr<vnhost::SyntaxData> m_data;
};
