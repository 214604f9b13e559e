// The commands of the fidelity test plug-in.
#pragma once

#include <maya/MDGModifier.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

/// fidelityRig -n NAME [-lock]: a group with a cube under it, made through one MDGModifier whose
/// script commands run in order with its own edits; -lock locks the group. Undoable.
class FidelityRig : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
    MStatus redoIt() override;
    MStatus undoIt() override;
    bool isUndoable() const override { return true; }

private:
    MDGModifier m_modifier;
    MString m_name;
};

/// fidelityListen: the plug-in's callbacks.
///   -events            listen to every event the host lists (counts reset)
///   -count NAME        how often the event was heard since
///   -watch NODE        record the attribute-changed messages of NODE
///   -messages          the recorded message bits, oldest first (cleared)
///   -allowFiles BOOL   what the before-new/open/save check callbacks answer
///   -checkFiles BOOL   adds file check callbacks of open, save, import and export answering
///                      BOOL (returns
///                      whether one for a new scene, which has no file, was refused)
///   -lastFile          the file the last file check callback was given
///   -destroyed NODE    count the node's node-destroyed calls under the name "destroyed"
///   -failedConnections start listening to failed connections of files; later calls return
///                      them ("SOURCE DESTINATION" and whether each plug exists: "01")
///   -keepKeyable PLUG  add a keyable-change override of PLUG that refuses to make it (or a
///                      child) unkeyable; returns how often the overrides were asked so far
///   -references MESH   add reference, namespace and colour set callbacks (1 when each was
///                      accepted and wrong messages refused)
///   -stop              remove every callback with MMessage::removeCallbacks (returns its status
///                      as an int: 0 for success)
class FidelityListen : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
};

/// fidelityHold NODE: holds the node in an MObjectHandle and walks its attributes with a
/// progress window, printing the count through MStreamUtils; fidelityHold -valid: whether the
/// held node is still valid (0 after it was deleted).
class FidelityHold : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
};

/// fidelityFileIO -import PATH [-namespace NS] | -exportSelected PATH: the MFileIO calls
/// (returns whether they succeeded); -messages: listen to the import messages, returning 1 per
/// before-import heard while MFileIO::isImportingFile (100 when not) and 10 per after-import.
class FidelityFileIO : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
};

/// Removes what FidelityListen left (called at unload).
void removeFidelityCallbacks();
