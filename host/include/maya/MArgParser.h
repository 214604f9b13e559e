// A command's arguments parsed against its syntax.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <memory>

class MAngle;
class MArgList;
class MDistance;
class MStringArray;
class MSyntax;
class MTime;

namespace vnhost {
struct ParseData;
}

/// The result of parsing an argument list with a syntax: which flags were given (with their
/// arguments, once per use), the command arguments, the objects, and query or edit mode.
///
/// Parsing fails, before any of it can be used, for an unknown flag, a flag value that is
/// missing or of the wrong type, a single-use flag given twice, -query or -edit on a syntax
/// that does not allow them, a missing command argument, or too few or too many objects. Each
/// failure is shown as an error naming the command and the flag or value and returns
/// kInvalidParameter.
///
/// Flags may be named by their short or long name, with or without the dash. Flags are read
/// wherever they appear; the first positional items are the command arguments and the rest the
/// objects. In query mode a flag reads no arguments unless it was made query-with-full-args.
/// A kDistance, kAngle or kTime argument is given in the user-interface unit; read as a double
/// it comes back in the internal unit (centimetres, radians; times stay in the UI time unit).
/// Copies share the parsed result.
class OPENMAYA_EXPORT MArgParser {
public:
    MArgParser();
    MArgParser(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus = nullptr);
    virtual ~MArgParser();

    bool isFlagSet(const char* flag, MStatus* ReturnStatus = nullptr) const;
    bool isEdit(MStatus* ReturnStatus = nullptr) const;
    bool isQuery(MStatus* ReturnStatus = nullptr) const;
    unsigned int numberOfFlagsUsed() const;
    unsigned int numberOfFlagUses(const char* flag) const;

    /// Argument `index` of the flag's first use.
    MStatus getFlagArgument(const char* flag, unsigned int index, bool& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, double& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MString& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, unsigned int& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MDistance& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MAngle& result) const;
    MStatus getFlagArgument(const char* flag, unsigned int index, MTime& result) const;
    bool flagArgumentBool(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    int flagArgumentInt(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    double flagArgumentDouble(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MString flagArgumentString(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MDistance flagArgumentMDistance(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MAngle flagArgumentMAngle(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MTime flagArgumentMTime(
        const char* flag, unsigned int index, MStatus* ReturnStatus = nullptr) const;
    /// Where use `i` of the flag stands in the argument list.
    MStatus getFlagArgumentPosition(const char* flag, unsigned int i, unsigned int& position) const;
    /// The arguments of use `i` of a (multi-use) flag, as given.
    MStatus getFlagArgumentList(const char* flag, unsigned int i, MArgList& args) const;

    MStatus getCommandArgument(unsigned int index, bool& result) const;
    MStatus getCommandArgument(unsigned int index, int& result) const;
    MStatus getCommandArgument(unsigned int index, double& result) const;
    MStatus getCommandArgument(unsigned int index, MString& result) const;
    MStatus getCommandArgument(unsigned int index, MDistance& result) const;
    MStatus getCommandArgument(unsigned int index, MAngle& result) const;
    MStatus getCommandArgument(unsigned int index, MTime& result) const;
    bool commandArgumentBool(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    int commandArgumentInt(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    double commandArgumentDouble(unsigned int index, MStatus* ReturnStatus = nullptr) const;
    MString commandArgumentString(unsigned int index, MStatus* ReturnStatus = nullptr) const;

    /// The objects as given (or the active selection's names when the syntax uses it as the
    /// default).
    MStatus getObjects(MStringArray& result) const;

    /// Host side: the parsed result (null before a successful parse).
    const std::shared_ptr<vnhost::ParseData>& data() const { return m_data; }

protected:
    std::shared_ptr<vnhost::ParseData> m_data;
};
