// Base class of commands.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

class MArgList;
class MDoubleArray;
class MIntArray;
class MStringArray;

namespace vnhost {
class CommandAccess;
}

/// A command: the host creates one object per invocation through the registered creator, calls
/// doIt with the arguments, and then either keeps the object on the undo queue (doIt succeeded
/// and isUndoable() is true; undoIt and redoIt are called later) or deletes it.
///
/// When the command was registered with a syntax function and hasSyntax() is true, the host
/// parses the arguments with that syntax before doIt and does not call doIt when they do not
/// fit; syntax() returns that syntax.
///
/// The result setters are static: they set the result of the command that is running, which
/// becomes the value of the command in the script.
class OPENMAYA_EXPORT MPxCommand {
public:
    enum MResultType { kLong = 0, kDouble = 1, kString = 2, kNoArg = 3 };

    MPxCommand();
    virtual ~MPxCommand();

    virtual MStatus doIt(const MArgList& args);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    /// False unless setUndoable(true) was called.
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    MSyntax syntax() const;
    bool isHistoryOn() const;
    /// The command as it was invoked ("createNode -n ball transform").
    MString commandString() const;
    MStatus setHistoryOn(bool state);
    MStatus setCommandString(const MString& str);

    static void displayInfo(const MString& theInfo);
    static void displayWarning(const MString& theWarning, bool showLineNumber = false);
    static void displayError(const MString& theError, bool showLineNumber = false);

    static void clearResult();
    static void setResult(unsigned int val);
    static void setResult(int val);
    static void setResult(double val);
    static void setResult(bool val);
    static void setResult(const char* val);
    static void setResult(const MString& val);
    static void setResult(const MIntArray& val);
    static void setResult(const MDoubleArray& val);
    static void setResult(const MStringArray& val);
    /// Appending turns the result into an array of the appended kind; a scalar result already
    /// held becomes its first element (an int result takes doubles as an array of doubles).
    static void appendToResult(int val);
    static void appendToResult(double val);
    static void appendToResult(bool val);
    static void appendToResult(const char* val);
    static void appendToResult(const MString& val);
    static void appendToResult(const MStringArray& val);
    static bool isCurrentResultArray();
    static MResultType currentResultType();
    static MStatus getCurrentResult(int& val);
    static MStatus getCurrentResult(double& val);
    static MStatus getCurrentResult(MString& val);
    static MStatus getCurrentResult(MIntArray& val);
    static MStatus getCurrentResult(MDoubleArray& val);
    static MStatus getCurrentResult(MStringArray& val);
    static int currentIntResult(MStatus* ReturnStatus = nullptr);
    static double currentDoubleResult(MStatus* ReturnStatus = nullptr);
    static MString currentStringResult(MStatus* ReturnStatus = nullptr);

    /// Kept for old plug-ins; overriding isUndoable() is the way to say it.
    MStatus setUndoable(bool state);

private:
    friend class vnhost::CommandAccess;

    MSyntax m_syntax;
    MString m_commandString;
    bool m_historyOn = false;
    bool m_undoable = false;
};
