// MPxContextCommand: the base of the commands that make and edit tool contexts.
#include "command/commandResult.h"

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

// Gives context commands defaults that accept the flags and add no syntax, and lets them set the
// command result. setResult() writes the same vnhost::currentResult() value that MPxCommand uses,
// replacing what was there. syntax() and parser() hand out the members that hold the command's
// syntax and its parsed arguments.
MPxContextCommand::MPxContextCommand() = default;
MPxContextCommand::~MPxContextCommand() = default;

MPxContext* MPxContextCommand::makeObj()
{
    // A plain context by default; a subclass overrides this to make its own tool.
    return new MPxContext;
}

MStatus MPxContextCommand::doEditFlags()
{
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::doQueryFlags()
{
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::appendSyntax()
{
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::setResult(bool result)
{
    // The script value is an integer, 1 or 0.
    vnhost::currentResult() = vnhost::script::Value(result ? 1 : 0);
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::setResult(int result)
{
    vnhost::currentResult() = vnhost::script::Value(result);
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::setResult(double result)
{
    vnhost::currentResult() = vnhost::script::Value(result);
    return MStatus::kSuccess;
}

MStatus MPxContextCommand::setResult(const MString& result)
{
    vnhost::currentResult() = vnhost::script::Value(result.str());
    return MStatus::kSuccess;
}

MSyntax MPxContextCommand::syntax(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_syntax;
}

MArgParser MPxContextCommand::parser(MStatus* ReturnStatus) const
{
    // A parser without data has nothing to query, so the status is kFailure, though the parser
    // object is still returned.
    if (ReturnStatus)
        *ReturnStatus = m_parser.data() ? MStatus::kSuccess : MStatus::kFailure;
    return m_parser;
}
