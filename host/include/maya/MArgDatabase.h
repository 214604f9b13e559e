// Parsed command arguments, with selection-list access to objects.
#pragma once

#include <maya/MArgParser.h>

class MSelectionList;

/// An MArgParser that also resolves names: with the kSelectionList object format the objects
/// must match scene items (an unknown name fails the parse with kInvalidParameter and an error
/// naming it), and kSelectionItem flag and command arguments can be read into a selection list.
/// With no objects given and the selection as default, the objects are the active selection as
/// it was when the arguments were parsed.
class OPENMAYA_EXPORT MArgDatabase : public MArgParser {
public:
    MArgDatabase();
    MArgDatabase(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus = nullptr);
    ~MArgDatabase() override;

    using MArgParser::getCommandArgument;
    using MArgParser::getFlagArgument;
    using MArgParser::getObjects;

    /// Adds the items the name matches to `result`.
    MStatus getFlagArgument(const char* flag, unsigned int index, MSelectionList& result) const;
    MStatus getCommandArgument(unsigned int index, MSelectionList& result) const;
    /// Replaces `result` with the objects.
    MStatus getObjects(MSelectionList& result) const;
};
