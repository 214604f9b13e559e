// The animation manipulator tool and its context command.
#include "manip/vnAnimManipulatorContext.h"

#include "manip/vnAnimManipulator.h"
#include "plugin/hostCheck.h"

#include <maya/MArgParser.h>
#include <maya/MDGMessage.h>
#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MModelMessage.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

// Keeps manipulator containers in step with the active selection and provides the command that
// configures them. The command's edit flags reach setters that store a value in a class-wide
// static and at once call updateManipulators, which deletes the containers and builds new ones
// from the selection and the statics. While the tool is on, selection and time callbacks lead to
// the same rebuild. An edit needs makeObj to have run, since that supplies the context the setters
// are called on.
int vnAnimManipulatorSelectionContext::m_mode = 2;
int vnAnimManipulatorSelectionContext::m_rotateMode = 0;
int vnAnimManipulatorSelectionContext::m_pivotMode = 1;
MString vnAnimManipulatorSelectionContext::m_camera = "persp";
int vnAnimManipulatorSelectionContext::m_displayMode = 0;
bool vnAnimManipulatorSelectionContext::m_multiMode = true;

namespace {

// doEditFlags tells the short flags apart by comparing these pointers, not their text, so its
// table must hold these very constants and not equal literals.
const char* const kModeFlag = "-m";
const char* const kModeLong = "-mode";
const char* const kRotateModeFlag = "-rm";
const char* const kRotateModeLong = "-rotateMode";
const char* const kPivotModeFlag = "-p";
const char* const kPivotModeLong = "-pivotMode";
const char* const kCameraFlag = "-c";
const char* const kCameraLong = "-camera";
const char* const kDisplayModeFlag = "-dm";
const char* const kDisplayModeLong = "-displayMode";
const char* const kMultiModeFlag = "-mm";
const char* const kMultiModeLong = "-multiMode";

} // namespace

// Repeats the values of the static initialisers above, so the two lists must change together. As
// the statics are shared, creating a second context also changes what the first one uses at its
// next rebuild.
vnAnimManipulatorSelectionContext::vnAnimManipulatorSelectionContext()
{
    setTitleString("Tolvane Manipulator");
    // Every new context starts the class-wide settings afresh.
    m_mode = 2;
    m_rotateMode = 0;
    m_pivotMode = 1;
    m_camera = "persp";
    m_displayMode = 0;
    m_multiMode = true;
}

// The callbacks carry this object as a raw pointer; one left registered would call
// updateManipulators on a destroyed context.
vnAnimManipulatorSelectionContext::~vnAnimManipulatorSelectionContext()
{
    removeCallbacks();
}

void vnAnimManipulatorSelectionContext::removeCallbacks()
{
    if (m_selectionCallback != 0)
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_selectionCallback));
    if (m_timeCallback != 0)
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_timeCallback));
    // Zero means not registered, so the destructor's call after toolOffCleanup does nothing.
    m_selectionCallback = 0;
    m_timeCallback = 0;
}

void vnAnimManipulatorSelectionContext::toolOnSetup(MEvent&)
{
    setHelpString("Move the object using the manipulator");
    // The callbacks below fire only on a later change, so the containers for the present selection
    // are built here.
    updateManipulators(this);
    MStatus status;
    // A second setup without a cleanup between would overwrite the id and leave the old callback
    // registered, so that one is removed first.
    if (m_selectionCallback != 0)
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_selectionCallback));
    m_selectionCallback = MModelMessage::addCallback(
        MModelMessage::kActiveListModified, updateManipulators, this, &status);
    VN_CHECK_MSTATUS(status);
    if (m_timeCallback != 0)
        VN_CHECK_MSTATUS(MMessage::removeCallback(m_timeCallback));
    m_timeCallback = MDGMessage::addTimeChangeCallback(TimeChangeCallback, this, &status);
    VN_CHECK_MSTATUS(status);
}

void vnAnimManipulatorSelectionContext::toolOffCleanup()
{
    removeCallbacks();
    MPxContext::toolOffCleanup();
}

void vnAnimManipulatorSelectionContext::getClassName(MString& name) const
{
    name = "vnAnimManipulator";
}

void vnAnimManipulatorSelectionContext::TimeChangeCallback(MTime&, void* data)
{
    updateManipulators(data);
}

// Works in two passes, since the last selected path and the whole follower list must be known
// before a container is configured. With pivot mode 1 or multi mode off, only the last item gets a
// container and the others become its followers; otherwise each DAG item with a translate plug
// gets its own and the follower list stays empty. For A, B and C selected in that order, the
// default settings give one container on C with followers A and B; pivot mode 0 with multi mode on
// gives three.
void vnAnimManipulatorSelectionContext::updateManipulators(void* data)
{
    auto* context = static_cast<vnAnimManipulatorSelectionContext*>(data);
    context->deleteManipulators();

    MSelectionList list;
    MStatus status = MGlobal::getActiveSelectionList(list);
    VN_CHECK_MSTATUS(status);
    MItSelectionList items(list, MFn::kInvalid, &status);
    if (!status)
        return;
    if (list.length() == 0)
        return;

    // First pass: the last selected path and the followers.
    MDagPath lastSelected;
    MDagPathArray followers;
    unsigned int position = 0;
    // position advances in the loop header, so a skipped item still counts and after reaches 0
    // exactly at the last item: with three items it runs 2, 1, 0.
    for (items.reset(); !items.isDone(); items.next(), ++position) {
        const unsigned int after = list.length() - 1 - position;
        MDagPath path;
        const bool isDag = items.getDagPath(path) == MStatus::kSuccess;
        if (!isDag || path.node().isNull() || !path.node().hasFn(MFn::kDagNode)) {
            MGlobal::displayWarning("Object in selection list is not a dag node.");
            continue;
        }
        if (after == 0)
            lastSelected = path;
        else if (m_pivotMode == 1 || !m_multiMode)
            followers.append(path);
    }

    // Second pass: the containers.
    position = 0;
    for (items.reset(); !items.isDone(); items.next(), ++position) {
        const unsigned int after = list.length() - 1 - position;
        MDagPath path;
        const bool isDag = items.getDagPath(path) == MStatus::kSuccess;
        MObject node = isDag ? path.node() : MObject();
        if (!isDag || node.isNull() || !node.hasFn(MFn::kDagNode)) {
            MGlobal::displayWarning("Object in selection list is not a dag node.");
            continue;
        }
        MFnDagNode dagNode(node);
        MStatus found;
        const MPlug translate = dagNode.findPlug("translate", false, &found);
        // Stops DAG nodes without a translate attribute, such as shapes. If the last item ends
        // here in the single-container case, no container is made.
        if (!found || translate.isNull()) {
            MGlobal::displayWarning("Object cannot be manipulated: " + dagNode.name());
            continue;
        }
        if (!((m_pivotMode != 1 && m_multiMode) || after == 0))
            continue;
        // The type name must be the one the plug-in registers the node under. A null result passes
        // the item over without a message.
        MObject manipObject;
        auto* manip = static_cast<vnAnimManipulator*>(
            MPxManipContainer::newManipulator("vnAnimManipulator", manipObject, &status));
        if (!manip)
            continue;
        manip->SetPath(path);
        manip->SetPivotMode(m_pivotMode, path);
        context->addManipulator(manipObject);
        if (after == 0)
            manip->SetChildPaths(followers);
        // The direction comes from the last selected path in every container, while the pivot and
        // rotate modes get the container's own item.
        manip->SetDirection(m_mode, lastSelected, m_camera);
        manip->SetRotateMode(m_rotateMode, path);
        manip->SetDisplayMode(m_displayMode);
        manip->SetMultiMode(m_multiMode ? 1 : 0);
        // Comes last, so the container has its path, followers and modes when it is connected. A
        // failed connection only warns: the container was added to the context above and stays
        // there.
        if (!manip->connectToDependNode(node))
            MGlobal::displayWarning("Error connecting manipulator to object: " + dagNode.name());
    }
}

// Like the setters below, stores before rebuilding, because updateManipulators reads the static.
void vnAnimManipulatorSelectionContext::SetTransformMode(int mode)
{
    m_mode = mode;
    updateManipulators(this);
}

void vnAnimManipulatorSelectionContext::SetRotateMode(int mode)
{
    m_rotateMode = mode;
    updateManipulators(this);
}

void vnAnimManipulatorSelectionContext::SetPivotMode(int mode)
{
    m_pivotMode = mode;
    updateManipulators(this);
}

void vnAnimManipulatorSelectionContext::SetCamera(const MString& name)
{
    m_camera = name;
    updateManipulators(this);
}

void vnAnimManipulatorSelectionContext::SetDisplayMode(int mode)
{
    m_displayMode = mode;
    updateManipulators(this);
}

void vnAnimManipulatorSelectionContext::SetMultiMode(bool value)
{
    m_multiMode = value;
    updateManipulators(this);
}

// --- the command --------------------------------------------------------------------------------

vnAnimManipulatorContext::vnAnimManipulatorContext() = default;

void* vnAnimManipulatorContext::creator()
{
    return new vnAnimManipulatorContext;
}

// The pointer is kept so that later edits reach this context; the command does not delete it.
MPxContext* vnAnimManipulatorContext::makeObj()
{
    m_context = new vnAnimManipulatorSelectionContext;
    return m_context;
}

MStatus vnAnimManipulatorContext::appendSyntax()
{
    MSyntax flags = syntax();
    VN_CHECK_MSTATUS_AND_RETURN_IT(flags.addFlag(kModeFlag, kModeLong, MSyntax::kUnsigned));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        flags.addFlag(kRotateModeFlag, kRotateModeLong, MSyntax::kUnsigned));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        flags.addFlag(kPivotModeFlag, kPivotModeLong, MSyntax::kUnsigned));
    VN_CHECK_MSTATUS_AND_RETURN_IT(flags.addFlag(kCameraFlag, kCameraLong, MSyntax::kString));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        flags.addFlag(kDisplayModeFlag, kDisplayModeLong, MSyntax::kUnsigned));
    VN_CHECK_MSTATUS_AND_RETURN_IT(
        flags.addFlag(kMultiModeFlag, kMultiModeLong, MSyntax::kBoolean));
    return MStatus::kSuccess;
}

namespace {

/// A flag's value that could not be read: the check diagnostic, and an error that names the flag
/// and says what was kept.
MStatus unreadFlag(MStatus status, const char* longName)
{
    VN_CHECK_MSTATUS(status);
    MGlobal::displayError(MString("vnAnimManipulatorContext: the value of flag ") + longName
        + " could not be read; the settings before it are kept.");
    return status;
}

} // namespace

// Applies the flags in a fixed order, however they were typed: camera, mode, rotate mode, pivot
// mode, display mode, multi mode. Given -dm 1 -m 0, mode 0 is set first and display mode 1 second,
// with a rebuild after each. An unreadable value ends the edit, so flags later in this order are
// not applied.
MStatus vnAnimManipulatorContext::doEditFlags()
{
    MArgParser args = parser();
    MStatus status;
    if (args.isFlagSet(kCameraFlag)) {
        const MString name = args.flagArgumentString(kCameraFlag, 0, &status);
        if (!status)
            return unreadFlag(status, kCameraLong);
        m_context->SetCamera(name);
    }
    const char* const intFlags[][2] = {{kModeFlag, kModeLong}, {kRotateModeFlag, kRotateModeLong},
        {kPivotModeFlag, kPivotModeLong}, {kDisplayModeFlag, kDisplayModeLong}};
    for (const auto& [flag, longName] : intFlags) {
        if (!args.isFlagSet(flag))
            continue;
        const int value = args.flagArgumentInt(flag, 0, &status);
        if (!status)
            return unreadFlag(status, longName);
        // The last branch takes whatever is left, so a row added to the table needs its own test
        // before it, or its value would go to the display mode.
        if (flag == kModeFlag)
            m_context->SetTransformMode(value);
        else if (flag == kRotateModeFlag)
            m_context->SetRotateMode(value);
        else if (flag == kPivotModeFlag)
            m_context->SetPivotMode(value);
        else
            m_context->SetDisplayMode(value);
    }
    if (args.isFlagSet(kMultiModeFlag)) {
        const bool value = args.flagArgumentBool(kMultiModeFlag, 0, &status);
        if (!status)
            return unreadFlag(status, kMultiModeLong);
        m_context->SetMultiMode(value);
    }
    return MStatus::kSuccess;
}

MStatus vnAnimManipulatorContext::doQueryFlags()
{
    MArgParser args = parser();
    if (args.isFlagSet(kModeFlag))
        setResult(vnAnimManipulatorSelectionContext::m_mode);
    if (args.isFlagSet(kRotateModeFlag))
        setResult(vnAnimManipulatorSelectionContext::m_rotateMode);
    if (args.isFlagSet(kPivotModeFlag))
        setResult(vnAnimManipulatorSelectionContext::m_pivotMode);
    if (args.isFlagSet(kCameraFlag))
        setResult(vnAnimManipulatorSelectionContext::m_camera);
    if (args.isFlagSet(kDisplayModeFlag))
        setResult(vnAnimManipulatorSelectionContext::m_displayMode);
    if (args.isFlagSet(kMultiModeFlag))
        setResult(vnAnimManipulatorSelectionContext::m_multiMode);
    return MStatus::kSuccess;
}
