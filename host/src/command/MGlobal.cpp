// MGlobal: host mode, output, running script text and the active selection.
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/commandHost.h"
#include "command/commandResult.h"
#include "command/selectionListData.h"
#include "command/undoQueue.h"
#include "scene/session.h"

#include <maya/MAnimControl.h>
#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>

namespace {

using vnhost::script::Value;

// Selection mode and masks shared by the whole process. The setters below only store them here;
// they do not alter the active selection.
struct SelectionSettings {
    MGlobal::MSelectionMode mode = MGlobal::kSelectObjectMode;
    MSelectionMask objectMask = MSelectionMask(MSelectionMask::kSelectObjectsMask);
    MSelectionMask componentMask = MSelectionMask(MSelectionMask::kSelectComponentsMask);
};

// Built at the first call, so the masks do not depend on the order in which static objects of
// other files are constructed.
SelectionSettings& settings()
{
    static SelectionSettings s_settings;
    return s_settings;
}

// The words carry their own article because run() places them straight into its error sentence.
const char* kindName(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Empty: return "empty";
    case Value::Type::Int: return "an int";
    case Value::Type::Float: return "a float";
    case Value::Type::String: return "a string";
    case Value::Type::Vector: return "a vector";
    case Value::Type::IntArray: return "an int array";
    case Value::Type::FloatArray: return "a float array";
    case Value::Type::StringArray: return "a string array";
    case Value::Type::VectorArray: return "a vector array";
    }
    // The switch has no default, which lets a compiler warn about an unhandled kind; this line
    // covers a value outside the enum.
    return "a value";
}

// Runs the text and checks that its result is one of the accepted kinds.
MStatus run(const MString& command, bool display, bool undo, Value& result,
    std::initializer_list<Value::Type> accepted, const char* wanted)
{
    // A script that fails gives kFailure, while one that ran but produced the wrong kind gives
    // kInvalidParameter below. In the second case its effects have already happened.
    if (!vnhost::executeScript(command.str(), display, undo, &result))
        return MStatus::kFailure;
    // Checks the kind only. Converting the value, such as a Float to an int, is left to the
    // caller.
    for (Value::Type type : accepted)
        if (result.type() == type)
            return MStatus::kSuccess;
    // For a command ls that yields a string array where an int is wanted, the text reads:
    // executeCommand: the result of 'ls' is a string array, not an int.
    vnhost::output::error("executeCommand: the result of '" + command.str() + "' is "
        + kindName(result) + ", not " + wanted + ".");
    return MStatus::kInvalidParameter;
}

} // namespace

MGlobal::MMayaState MGlobal::mayaState(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return vnhost::sessionState();
}

void MGlobal::displayInfo(const MString& theMessage)
{
    vnhost::output::info(theMessage.str());
}

void MGlobal::displayWarning(const MString& theWarning)
{
    vnhost::output::warning(theWarning.str());
}

void MGlobal::displayError(const MString& theError)
{
    vnhost::output::error(theError.str());
}

MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool undoEnabled)
{
    // The null result pointer means the value is not asked for, so no kind of result can make this
    // overload fail.
    return vnhost::executeScript(command.str(), displayEnabled, undoEnabled, nullptr)
        ? MStatus::kSuccess
        : MStatus::kFailure;
}

MStatus MGlobal::executeCommand(
    const MString& command, MCommandResult& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    const bool ok = vnhost::executeScript(command.str(), displayEnabled, undoEnabled, &value);
    // Stored even when the script failed, so the result does not keep the value of an earlier
    // command. Callers must look at the status first.
    result.data().value = std::move(value);
    return ok ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MGlobal::executeCommand(
    const MString& command, int& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // A Float passes as well and is converted by asInt(). On any failure the caller's variable is
    // not written.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::Int, Value::Type::Float}, "an int");
    if (status)
        result = value.asInt();
    return status;
}

MStatus MGlobal::executeCommand(
    const MString& command, MIntArray& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // Single numbers are accepted beside arrays, so a command that returns one number can still
    // fill an array.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::Int, Value::Type::Float, Value::Type::IntArray, Value::Type::FloatArray},
        "an int array");
    if (status) {
        // Cleared only on success; a failed command leaves the caller's array untouched.
        result.clear();
        for (int item : value.asIntArray())
            result.append(item);
    }
    return status;
}

MStatus MGlobal::executeCommand(
    const MString& command, double& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // Accepts the same kinds as the int overload; a string is refused even if it holds digits.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::Int, Value::Type::Float}, "a float");
    if (status)
        result = value.asFloat();
    return status;
}

MStatus MGlobal::executeCommand(
    const MString& command, MDoubleArray& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // Takes a Vector in addition to the kinds the int array overload accepts.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::Int, Value::Type::Float, Value::Type::IntArray, Value::Type::FloatArray,
            Value::Type::Vector},
        "a float array");
    if (status) {
        result.clear();
        for (double item : value.asFloatArray())
            result.append(item);
    }
    return status;
}

MStatus MGlobal::executeCommand(
    const MString& command, MString& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // Numbers are accepted too and come back as the text asString() gives them. Arrays are refused
    // here, while executeCommandStringResult() joins them.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::String, Value::Type::Int, Value::Type::Float}, "a string");
    if (status)
        result = MString(value.asString());
    return status;
}

MStatus MGlobal::executeCommand(
    const MString& command, MStringArray& result, bool displayEnabled, bool undoEnabled)
{
    Value value;
    // Empty counts as success, so a command that returns nothing gives an empty array instead of
    // an error. Numbers and numeric arrays are refused.
    const MStatus status = run(command, displayEnabled, undoEnabled, value,
        {Value::Type::String, Value::Type::StringArray, Value::Type::Empty}, "a string array");
    if (status) {
        result.clear();
        // An empty value skips the conversion, leaving the array just cleared.
        if (!value.isEmpty())
            for (const std::string& item : value.asStringArray())
                result.append(MString(item));
    }
    return status;
}

// Goes through the MCommandResult overload, which does not check the kind, so any result can
// become text. If the script fails, the returned string is empty and the reason is only in
// ResultStatus.
MString MGlobal::executeCommandStringResult(
    const MString& command, bool displayEnabled, bool undoEnabled, MStatus* ResultStatus)
{
    MCommandResult result;
    const MStatus status = executeCommand(command, result, displayEnabled, undoEnabled);
    if (ResultStatus)
        *ResultStatus = status;
    return status ? result.stringResult() : MString();
}

namespace {

// Shared end of all the Python entry points: reports the text as not run and fails. Up to 80 bytes
// are shown whole; a text of 100 is cut to its first 80 and "...".
MStatus refusePython(const MString& command)
{
    const std::string text = command.str();
    vnhost::output::error("Python is not available in this host; not run: "
        + (text.size() > 80 ? text.substr(0, 80) + "..." : text));
    return MStatus::kFailure;
}

} // namespace

MStatus MGlobal::executePythonCommand(const MString& command, bool, bool)
{
    return refusePython(command);
}

// The result parameter is unnamed because it is not written, here and in the overloads below. A
// caller must check the status before using its variable.
MStatus MGlobal::executePythonCommand(const MString& command, int&, bool, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executePythonCommand(const MString& command, MIntArray&, bool, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executePythonCommand(const MString& command, double&, bool, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executePythonCommand(const MString& command, MDoubleArray&, bool, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executePythonCommand(const MString& command, MString&, bool, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executePythonCommand(const MString& command, MStringArray&, bool, bool)
{
    return refusePython(command);
}

MString MGlobal::executePythonCommandStringResult(
    const MString& command, bool, bool, MStatus* ReturnStatus)
{
    const MStatus status = refusePython(command);
    if (ReturnStatus)
        *ReturnStatus = status;
    // Empty on every call; ReturnStatus is what shows that nothing was run.
    return MString();
}

MStatus MGlobal::executePythonCommandOnIdle(const MString& command, bool)
{
    return refusePython(command);
}

MStatus MGlobal::executeCommandOnIdle(const MString& command, bool displayEnabled)
{
    // The status covers the queuing only. The text has not run when this returns, so an error in
    // it cannot be seen from here.
    vnhost::queueIdleCommand(command.str(), displayEnabled);
    return MStatus::kSuccess;
}

// The unnamed flag has no effect: the list is handed over in the order the active selection holds.
MStatus MGlobal::getActiveSelectionList(MSelectionList& dest, bool)
{
    dest = vnhost::activeSelection();
    return MStatus::kSuccess;
}

// Builds the new selection in local copies and hands it over in one step at the end, so src stays
// unchanged and no half-merged list becomes active.
MStatus MGlobal::setActiveSelectionList(const MSelectionList& src, ListAdjustment listAdjustment)
{
    MSelectionList next = vnhost::activeSelection();
    MSelectionList items = src;
    // Pruning the copy, before any merge, keeps the caller's const list as it was.
    items.data().prune();
    switch (listAdjustment) {
    case kReplaceList: next = items; break;
    case kXORWithList: next.merge(items, MSelectionList::kXORWithList); break;
    case kAddToList: next.merge(items, MSelectionList::kMergeNormal); break;
    case kRemoveFromList: next.merge(items, MSelectionList::kRemoveFromList); break;
    // Puts the new items first. With a, b, c active and c, d given, removing leaves a, b;
    // appending those to the given items makes c, d, a, b. Without the removal step, c would be in
    // both lists when they are merged.
    case kAddToHeadOfList: {
        next.merge(items, MSelectionList::kRemoveFromList);
        items.merge(next, MSelectionList::kMergeNormal);
        next = items;
        break;
    }
    // Returns before setActiveSelection(), so an unknown adjustment leaves the selection alone.
    default: return MStatus::kInvalidParameter;
    }
    vnhost::setActiveSelection(next);
    return MStatus::kSuccess;
}

MStatus MGlobal::getSelectionListByName(const MString& name, MSelectionList& list)
{
    // Cleared before the lookup, so the old content is gone even if the name is not found.
    list.clear();
    return list.add(name);
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment listAdjustment)
{
    MSelectionList list;
    const MStatus status = list.add(name);
    // A name that cannot be added ends the call here, with the active selection unchanged even for
    // kReplaceList.
    if (!status)
        return status;
    return setActiveSelectionList(list, listAdjustment);
}

// The name still has to resolve through selectByName(), so a bad name returns an error and is not
// treated as already unselected.
MStatus MGlobal::unselectByName(const MString& name)
{
    return selectByName(name, kRemoveFromList);
}

MStatus MGlobal::clearSelectionList()
{
    vnhost::setActiveSelection(MSelectionList());
    return MStatus::kSuccess;
}

MStatus MGlobal::getHiliteList(MSelectionList& dest)
{
    dest = vnhost::hiliteList();
    return MStatus::kSuccess;
}

MStatus MGlobal::setHiliteList(MSelectionList& src)
{
    vnhost::setHiliteList(src);
    return MStatus::kSuccess;
}

MGlobal::MSelectionMode MGlobal::selectionMode(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return settings().mode;
}

MStatus MGlobal::setSelectionMode(MSelectionMode mode)
{
    // The range test relies on the modes being consecutive between these two enumerators; one
    // placed outside them would be refused.
    if (mode < kSelectObjectMode || mode > kSelectTemplateMode)
        return MStatus::kInvalidParameter;
    settings().mode = mode;
    return MStatus::kSuccess;
}

MSelectionMask MGlobal::objectSelectionMask(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return settings().objectMask;
}

MStatus MGlobal::setObjectSelectionMask(const MSelectionMask& mask)
{
    settings().objectMask = mask;
    return MStatus::kSuccess;
}

MSelectionMask MGlobal::componentSelectionMask(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return settings().componentMask;
}

MStatus MGlobal::setComponentSelectionMask(const MSelectionMask& mask)
{
    settings().componentMask = mask;
    return MStatus::kSuccess;
}

bool MGlobal::isUndoing()
{
    return vnhost::UndoQueue::instance().isUndoing();
}

bool MGlobal::isRedoing()
{
    return vnhost::UndoQueue::instance().isRedoing();
}

// Fixed text. The leading digits of apiVersion() repeat this number, so the two have to be changed
// together.
MString MGlobal::mayaVersion()
{
    return MString("2020");
}

int MGlobal::apiVersion()
{
    return 20200000;
}

MStatus MGlobal::sourceFile(const MString& fileName)
{
    std::string quoted;
    for (char c : fileName.str()) {
        // The name is placed inside a quoted script string, so quotes and backslashes get a
        // backslash in front: dir\a.mel is passed as dir\\a.mel. Otherwise a quote would end the
        // string early and a backslash would start an escape.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // Runs without display but with undo enabled, and the value of the sourced script is dropped.
    return vnhost::executeScript("source \"" + quoted + "\"", false, true, nullptr)
        ? MStatus::kSuccess
        : MStatus::kFailure;
}

// Viewing a frame is the same as setting the current time, so the status is that of MAnimControl.
MStatus MGlobal::viewFrame(const MTime& time)
{
    return MAnimControl::setCurrentTime(time);
}

MStatus MGlobal::viewFrame(double time)
{
    // The bare number is read in the current UI time unit: 24.0 is one second at 24 frames a
    // second, but less at 30.
    return viewFrame(MTime(time, MTime::uiUnit()));
}
