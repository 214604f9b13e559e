// Base class of the commands that create and edit tool contexts.
#pragma once

#include <maya/MArgParser.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

class MPxContext;

namespace vnhost {
class ContextAccess;
}

/// The command of a context type. `name` alone makes a context (makeObj) with the next free
/// automatic name ("nameN", from 1) or `name ctxName` with a given one; the context's name is
/// the result. `name -q -flag ctx` and `name -e -flag value ctx` call doQueryFlags and
/// doEditFlags on a command object with parser() set up, for the existing context `ctx`.
///
/// syntax() allows -query and -edit and takes the context name as its one object;
/// appendSyntax adds the command's own flags to it.
class OPENMAYA_EXPORT MPxContextCommand {
public:
    MPxContextCommand();
    virtual ~MPxContextCommand();

    virtual MPxContext* makeObj();
    virtual MStatus doEditFlags();
    virtual MStatus doQueryFlags();
    virtual MStatus appendSyntax();

    MStatus setResult(bool result);
    MStatus setResult(int result);
    MStatus setResult(double result);
    MStatus setResult(const MString& result);

protected:
    MSyntax syntax(MStatus* ReturnStatus = nullptr) const;
    MArgParser parser(MStatus* ReturnStatus = nullptr) const;

private:
    friend class vnhost::ContextAccess;

    MSyntax m_syntax;
    MArgParser m_parser;
};
