// The commands of the fidelity test plug-in.
#include "fidelityCommands.h"

#include <maya/MArgDatabase.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MEventMessage.h>
#include <maya/MFileIO.h>
#include <maya/MFileObject.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MIOStream.h>
#include <maya/MIntArray.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPolyMessage.h>
#include <maya/MProgressWindow.h>
#include <maya/MSceneMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MStreamUtils.h>
#include <maya/MStringArray.h>

#include <map>
#include <string>
#include <vector>

// Gives the tests commands that use parts of the Maya API as a plug-in would and hand back what
// they saw. One builds a small rig through a modifier and can be undone; the others register
// callbacks, hold a node handle, and import or export files. Each command call works on a new
// object, so whatever must last between calls, such as callback ids, counts and the held node,
// sits in variables at file level. A test therefore calls a command once to start listening, does
// something in the scene, and calls again with another flag to read the record.
void* FidelityRig::creator()
{
    return new FidelityRig;
}

MSyntax FidelityRig::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag("-n", "-name", MSyntax::kString);
    syntax.addFlag("-l", "-lock");
    return syntax;
}

// Queues the whole rig in the modifier and then runs it through redoIt(), so the first run and a
// later redo take the same path. Under the default name the result is a transform "rig" with
// translateY 3 and a child "rigBox" with translateX 3.
MStatus FidelityRig::doIt(const MArgList& args)
{
    MStatus status;
    MArgDatabase parsed(syntax(), args, &status);
    if (!status)
        return status;
    m_name = parsed.isFlagSet("-n") ? parsed.flagArgumentString("-n", 0) : MString("rig");
    // The new node can be used at once as the target of the queued steps below, although it joins
    // the scene only when the modifier runs.
    MObject group = m_modifier.createNode("transform", &status);
    if (!status)
        return status;
    m_modifier.renameNode(group, m_name);
    m_modifier.newPlugValueDouble(MFnDependencyNode(group).findPlug("translateY", true), 3.0);
    // These command strings run in the order they were queued, after the rename and the translateY
    // value: the box must exist before it is parented, and the group must bear its name before a
    // command can find it.
    m_modifier.commandToExecute("polyCube -n " + m_name + "Box");
    m_modifier.commandToExecute("parent " + m_name + "Box " + m_name);
    // The back quotes are evaluated when the command runs, not when it is queued, so getAttr reads
    // the 3 set two steps earlier. This shows that API steps and commands share one order.
    m_modifier.commandToExecute("setAttr " + m_name + "Box.tx `getAttr " + m_name + ".ty`");
    // Queued last, because a locked node could no longer be renamed.
    if (parsed.isFlagSet("-l"))
        m_modifier.setNodeLockState(group, true);
    return redoIt();
}

MStatus FidelityRig::redoIt()
{
    MStatus status = m_modifier.doIt();
    // The result is set again after a redo, but not when the modifier failed.
    if (status)
        setResult(m_name);
    return status;
}

MStatus FidelityRig::undoIt()
{
    // The modifier takes back its steps, commands included, so nothing else has to be remembered
    // for undo.
    return m_modifier.undoIt();
}

namespace {

// Counts by topic: an event's name for -events, or the text of g_destroyedTopic for -destroyed.
// Both are read with -count.
std::map<std::string, int> g_heard;
std::vector<std::string> g_names; // owns the strings the event callbacks point at
// Shared by the listening commands of this file. A callback whose id is not added here cannot be
// removed by -stop or removeFidelityCallbacks().
MCallbackIdArray g_ids;
MIntArray g_messages;
// The answer of both file checks. They read it when they are called, so a new value also changes
// the answer of checks registered earlier.
bool g_allowFiles = true;

// The client data must point to a std::string that outlives the callback, since it is read at each
// call.
void heard(void* clientData)
{
    ++g_heard[*static_cast<std::string*>(clientData)];
}

void attributeChanged(MNodeMessage::AttributeMessage message, MPlug&, MPlug&, void*)
{
    g_messages.append(static_cast<int>(message));
}

void checkFile(bool* answer, void*)
{
    *answer = g_allowFiles;
}

MString g_checkedFile;

// Keeps the last file asked about, for -lastFile, before it gives the answer; the path is
// therefore recorded even when the operation is refused.
void checkNamedFile(bool* answer, MFileObject& file, void*)
{
    g_checkedFile = file.rawFullName();
    *answer = g_allowFiles;
}

std::string g_destroyedTopic = "destroyed";
// Its first entry is the marker "listening", so an empty array means that the callback has not
// been registered yet.
MStringArray g_failedConnections;

// Ends each entry with two digits, for source and destination, 1 when that plug was found. A
// missing destination alone gives "10" after the two names.
void connectionFailed(MPlug& source, MPlug& destination, const MString& sourceName,
    const MString& destinationName, void*)
{
    g_failedConnections.append(sourceName + " " + destinationName + " "
        + (source.isNull() ? "0" : "1") + (destination.isNull() ? "0" : "1"));
}

int g_keyableAsked = 0;

// Refuses only the change to unkeyable. For the other messages the decision keeps the value the
// host passed in, though the call is counted either way.
void keepKeyable(MPlug&, void*, MNodeMessage::KeyableChangeMsg message, bool& decision)
{
    ++g_keyableAsked;
    if (message == MNodeMessage::kMakeUnkeyable)
        decision = false;
}

// These four have empty bodies because -references tests only whether registering them is
// accepted.
void referenceChecked(bool*, MObject&, MFileObject&, void*) { }
void referenced(const MObject&, const MFileObject&, void*) { }
void namespaceRenamed(const MString&, const MString&, void*) { }
void colorSetChanged(MObject&, const MString&, MPolyMessage::ColorSetMessageType, void*) { }

} // namespace

// Can be called repeatedly: after the ids are cleared, a second call finds none and does nothing.
void removeFidelityCallbacks()
{
    if (g_ids.length() > 0)
        MMessage::removeCallbacks(g_ids);
    g_ids.clear();
}

void* FidelityListen::creator()
{
    return new FidelityListen;
}

MSyntax FidelityListen::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag("-e", "-events");
    syntax.addFlag("-c", "-count", MSyntax::kString);
    syntax.addFlag("-w", "-watch", MSyntax::kString);
    syntax.addFlag("-m", "-messages");
    syntax.addFlag("-af", "-allowFiles", MSyntax::kBoolean);
    syntax.addFlag("-cf", "-checkFiles", MSyntax::kBoolean);
    syntax.addFlag("-lf", "-lastFile");
    syntax.addFlag("-s", "-stop");
    syntax.addFlag("-d", "-destroyed", MSyntax::kString);
    syntax.addFlag("-fc", "-failedConnections");
    syntax.addFlag("-ref", "-references", MSyntax::kString);
    syntax.addFlag("-kk", "-keepKeyable", MSyntax::kString);
    return syntax;
}

MStatus FidelityListen::doIt(const MArgList& args)
{
    MStatus status;
    MArgDatabase parsed(syntax(), args, &status);
    if (!status)
        return status;
    // The flags are looked at one after another and the first one found is answered; the ones
    // after it are ignored.
    if (parsed.isFlagSet("-e")) {
        MStringArray names;
        MEventMessage::getEventNames(names);
        g_heard.clear();
        g_names.clear();
        g_names.reserve(names.length());
        for (unsigned int i = 0; i < names.length(); ++i)
            g_names.push_back(names[i].asChar());
        // Starts only when g_names is complete. Each callback gets the address of its string in
        // the vector, and adding more strings could move them. Iterating by reference is needed
        // for the same reason, as a copy would be gone after the loop.
        for (std::string& name : g_names) {
            const MCallbackId id
                = MEventMessage::addEventCallback(name.c_str(), heard, &name, &status);
            if (!status)
                return status;
            // Stored one by one, so if a later event is refused, the callbacks registered before
            // it can still be removed.
            g_ids.append(id);
        }
        setResult(static_cast<int>(names.length()));
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-c")) {
        // A topic that was never heard gives 0, because looking it up creates an entry with that
        // value.
        setResult(g_heard[parsed.flagArgumentString("-c", 0).asChar()]);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-w")) {
        MSelectionList list;
        MObject node;
        status = list.add(parsed.flagArgumentString("-w", 0));
        if (status)
            status = list.getDependNode(0, node);
        if (!status)
            return status;
        g_ids.append(MNodeMessage::addAttributeChangedCallback(node, attributeChanged));
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-m")) {
        // Reading empties the list, so each call answers only the messages since the last one.
        setResult(g_messages);
        g_messages.clear();
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-af")) {
        g_allowFiles = parsed.flagArgumentBool("-af", 0);
        for (MSceneMessage::Message check : {MSceneMessage::kBeforeNewCheck,
                 MSceneMessage::kBeforeOpenCheck, MSceneMessage::kBeforeSaveCheck}) {
            const MCallbackId id
                = MSceneMessage::addCheckCallback(check, checkFile, nullptr, &status);
            if (!status)
                return status;
            g_ids.append(id);
        }
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-cf")) {
        g_allowFiles = parsed.flagArgumentBool("-cf", 0);
        // Only operations that have a file are in this list, since the callback is handed one.
        for (MSceneMessage::Message check :
            {MSceneMessage::kBeforeOpenCheck, MSceneMessage::kBeforeSaveCheck,
                MSceneMessage::kBeforeImportCheck, MSceneMessage::kBeforeExportCheck}) {
            const MCallbackId id
                = MSceneMessage::addCheckFileCallback(check, checkNamedFile, nullptr, &status);
            if (!status)
                return status;
            g_ids.append(id);
        }
        // A check of an operation without a file is refused.
        MSceneMessage::addCheckFileCallback(
            MSceneMessage::kBeforeNewCheck, checkNamedFile, nullptr, &status);
        // The result is true only when the host refused the registration with exactly this code;
        // success or another error gives false.
        setResult(status == MStatus::kInvalidParameter);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-d")) {
        MSelectionList list;
        MObject node;
        status = list.add(parsed.flagArgumentString("-d", 0));
        if (status)
            status = list.getDependNode(0, node);
        if (!status)
            return status;
        // The topic lives at file level, so the pointer is still good when the node goes, long
        // after this command has ended.
        g_ids.append(MNodeMessage::addNodeDestroyedCallback(node, heard, &g_destroyedTopic));
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-fc")) {
        // The first call registers and answers just "listening"; later calls answer the marker
        // followed by the failures so far.
        if (g_failedConnections.length() == 0) {
            g_ids.append(MSceneMessage::addConnectionFailedCallback(connectionFailed));
            g_failedConnections.append("listening");
        }
        setResult(g_failedConnections);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-kk")) {
        MSelectionList list;
        MPlug plug;
        status = list.add(parsed.flagArgumentString("-kk", 0));
        if (status)
            status = list.getPlug(0, plug);
        if (!status)
            return status;
        g_ids.append(MNodeMessage::addKeyableChangeOverride(plug, keepKeyable, nullptr, &status));
        // The number of times the override has been asked up to now, so calling again with a plug
        // both adds an override and reads the count.
        setResult(g_keyableAsked);
        return status;
    }
    if (parsed.isFlagSet("-ref")) {
        // The reference and namespace callbacks this host accepts (it never calls them), and
        // the messages each refuses; returns 1 when every answer is as expected.
        MSelectionList list;
        MObject mesh;
        list.add(parsed.flagArgumentString("-ref", 0));
        list.getDependNode(0, mesh);
        // The s values belong to calls that must succeed, the r values to calls whose message does
        // not fit the callback and must be refused. The ids of the refused calls are not kept.
        MStatus s1, s2, s3, s4, r1, r2;
        g_ids.append(MSceneMessage::addCheckReferenceCallback(
            MSceneMessage::kBeforeLoadReferenceCheck, referenceChecked, nullptr, &s1));
        g_ids.append(MSceneMessage::addReferenceCallback(
            MSceneMessage::kAfterCreateReference, referenced, nullptr, &s2));
        g_ids.append(MSceneMessage::addNamespaceRenamedCallback(namespaceRenamed, nullptr, &s3));
        g_ids.append(MPolyMessage::addColorSetChangedCallback(mesh, colorSetChanged, nullptr, &s4));
        MSceneMessage::addCheckReferenceCallback(
            MSceneMessage::kBeforeSaveCheck, referenceChecked, nullptr, &r1);
        MSceneMessage::addReferenceCallback(MSceneMessage::kAfterSave, referenced, nullptr, &r2);
        const bool expected = s1 && s2 && s3 && s4 && r1 == MStatus::kInvalidParameter
            && r2 == MStatus::kInvalidParameter && MPolyMessage::deletedId() == 0xFFFFFFFFu;
        setResult(expected);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-lf")) {
        setResult(g_checkedFile);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-s")) {
        // The outcome goes into the result, 0 for success and the status code otherwise, while the
        // command itself succeeds, so a script can read the code.
        status = MMessage::removeCallbacks(g_ids);
        g_ids.clear();
        setResult(status == MStatus::kSuccess ? 0 : static_cast<int>(status.statusCode()));
        return MStatus::kSuccess;
    }
    // Reached when none of the flags above was given.
    displayError("fidelityListen: give a flag.");
    return MStatus::kInvalidParameter;
}

namespace {
// A handle and not a plain MObject, because the node may be deleted between the call that holds it
// and the one that asks about it with -valid.
MObjectHandle g_held;
} // namespace

void* FidelityHold::creator()
{
    return new FidelityHold;
}

MSyntax FidelityHold::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag("-v", "-valid");
    // None or one name: -valid needs none, and doIt() asks for exactly one when it has to hold a
    // node.
    syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    return syntax;
}

MStatus FidelityHold::doIt(const MArgList& args)
{
    MStatus status;
    MArgDatabase parsed(syntax(), args, &status);
    if (!status)
        return status;
    if (parsed.isFlagSet("-v")) {
        // A deleted node that undo could bring back may still be alive in memory without being
        // valid, so both are asked, and the object itself must not be null.
        setResult(g_held.isValid() && g_held.isAlive() && !g_held.object().isNull());
        return MStatus::kSuccess;
    }
    MStringArray names;
    parsed.getObjects(names);
    MSelectionList list;
    MObject node;
    // Read from left to right: names[0] is touched only when there is exactly one name, and the
    // node is fetched only when the list accepted it.
    if (names.length() != 1 || !list.add(names[0]) || !list.getDependNode(0, node)) {
        cerr << "fidelityHold: give one node" << endl;
        return MStatus::kInvalidParameter;
    }
    g_held = node;
    MFnDependencyNode fn(node);
    // There is one progress window for the whole application, so reserving fails while someone
    // else has it. The node is already held by then.
    if (!MProgressWindow::reserve())
        return MStatus::kFailure;
    MProgressWindow::setTitle("Holding");
    MProgressWindow::setProgressRange(0, 4);
    MProgressWindow::startProgress();
    // The last step equals the upper end of the range, so the bar is full before the window is
    // closed.
    for (int step = 1; step <= 4; ++step)
        MProgressWindow::setProgress(step);
    MProgressWindow::endProgress();
    MStreamUtils::writeCharBuffer(MStreamUtils::stdOutStream(), "attributes ");
    MStreamUtils::writeInt(MStreamUtils::stdOutStream(), static_cast<int>(fn.attributeCount()));
    cout << endl;
    setResult(static_cast<int>(g_held.hashCode() != 0));
    return MStatus::kSuccess;
}

namespace {
int g_importingSeen = 0;
void beforeImport(void*)
{
    // Adds 1 when the host says an import is running and 100 when it does not, so a wrong answer
    // stands out in the sum.
    g_importingSeen += MFileIO::isImportingFile() ? 1 : 100; // the import has begun
}
void afterImport(void*)
{
    // A correct import leaves 1 + 10 = 11, and a second one makes it 22. 110 would mean that the
    // import was not yet reported as running in the first callback.
    g_importingSeen += 10;
}
} // namespace

void* FidelityFileIO::creator()
{
    return new FidelityFileIO;
}

MSyntax FidelityFileIO::newSyntax()
{
    MSyntax syntax;
    syntax.addFlag("-i", "-import", MSyntax::kString);
    syntax.addFlag("-es", "-exportSelected", MSyntax::kString);
    syntax.addFlag("-ns", "-namespace", MSyntax::kString);
    syntax.addFlag("-m", "-messages");
    return syntax;
}

MStatus FidelityFileIO::doIt(const MArgList& args)
{
    MStatus status;
    MArgDatabase parsed(syntax(), args, &status);
    if (!status)
        return status;
    if (parsed.isFlagSet("-m")) {
        // Listens to the import messages once; later calls answer what they saw.
        static bool listening = false;
        if (!listening) {
            g_ids.append(MSceneMessage::addCallback(MSceneMessage::kBeforeImport, beforeImport));
            g_ids.append(MSceneMessage::addCallback(MSceneMessage::kAfterImport, afterImport));
            listening = true;
        }
        // The sum is never reset, so a test has to compare it with an earlier reading or know how
        // many imports came before.
        setResult(g_importingSeen);
        return MStatus::kSuccess;
    }
    if (parsed.isFlagSet("-i")) {
        const MString ns = parsed.isFlagSet("-ns") ? parsed.flagArgumentString("-ns", 0) : "";
        // A missing and an empty -namespace are treated alike: both pass null, so no namespace is
        // asked for.
        status = MFileIO::importFile(parsed.flagArgumentString("-i", 0), nullptr, false,
            ns.length() > 0 ? ns.asChar() : nullptr);
    } else if (parsed.isFlagSet("-es")) {
        status = MFileIO::exportSelected(parsed.flagArgumentString("-es", 0));
    } else {
        // Neither file was named, so there is nothing to do; -namespace alone also ends here.
        return MStatus::kInvalidParameter;
    }
    // A failed import or export gives a false result, not a failed command, so a test can check it
    // without a script error.
    setResult(status == MStatus::kSuccess);
    return MStatus::kSuccess;
}
