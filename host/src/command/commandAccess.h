// Host-side access to the parts of command objects the API keeps private.
#pragma once

#include <maya/MPxCommand.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

namespace vnhost {

/// Sets what the host gives a command before running it.
class CommandAccess {
public:
    static void setSyntax(MPxCommand& command, const MSyntax& syntax) { command.m_syntax = syntax; }
    static void setCommandString(MPxCommand& command, const MString& text)
    {
        command.m_commandString = text;
    }
};

} // namespace vnhost
