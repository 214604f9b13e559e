// Host-side access to the parts of contexts and context commands the API keeps private.
#pragma once

#include <maya/MArgParser.h>
#include <maya/MCursor.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <vector>

namespace vnhost {

// Opens private members of MPxContextCommand and MPxContext to host code through static functions,
// without an object of its own. The two setters assign a command's syntax and parser; the const
// getters return references into the context, so a caller must not keep them after the context is
// destroyed, and newToolCommand forwards to the context's own method.
class ContextAccess {
public:
    static void setSyntax(MPxContextCommand& command, const MSyntax& syntax)
    {
        command.m_syntax = syntax;
    }
    static void setParser(MPxContextCommand& command, const MArgParser& parser)
    {
        command.m_parser = parser;
    }

    static const MString& title(const MPxContext& context) { return context.m_title; }
    static const MString& help(const MPxContext& context) { return context.m_help; }
    static const MCursor& cursor(const MPxContext& context) { return context.m_cursor; }
    static const std::vector<MObject>& manipulators(const MPxContext& context)
    {
        return context.m_manipulators;
    }
    static MPxToolCommand* newToolCommand(MPxContext& context) { return context.newToolCommand(); }
};

} // namespace vnhost
