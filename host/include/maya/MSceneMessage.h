// Messages about the scene as a whole: new scenes, opening and saving files.
#pragma once

#include <maya/MMessage.h>

/// The host sends kBeforeNew/kAfterNew around `file -new`, kBeforeOpen/kAfterOpen around
/// `file -open` (the after-open message once the file's nodes exist) and kBeforeSave/kAfterSave
/// around `file -save` (after-save only when the file was written). Other messages are accepted
/// but never sent.
///
/// Check callbacks (addCheckCallback) of kBeforeNewCheck, kBeforeOpenCheck and kBeforeSaveCheck
/// run before the before-message of `file -new`, `-open` and `-save`, with the answer set to
/// true; one that sets it false cancels the operation ("File operation cancelled by user supplied
/// callback.", an error, and the command fails) and the later check callbacks are not asked.
/// File check callbacks (addCheckFileCallback: kBeforeOpenCheck and kBeforeSaveCheck are sent;
/// kBeforeImportCheck, kBeforeExportCheck, kBeforeReferenceCheck and kBeforeLoadReferenceCheck
/// are accepted) are asked first, with the file of the operation; changing the file object does
/// not redirect the operation. addStringArrayCallback fails with kNotImplemented and an error
/// naming the call.
///
/// Connection-failed callbacks are called for each connection a file being opened or imported
/// names that cannot be made, with the two plugs (null where the plug does not exist) and their
/// names as the file gives them. Reference callbacks (addCheckReferenceCallback: the
/// load-reference and create-reference checks; addReferenceCallback: the reference messages) and
/// namespace-renamed callbacks are accepted but never called: this host loads no references
/// (a file's reference lines are kept, not loaded) and has no namespaces.
class OPENMAYA_EXPORT MSceneMessage : public MMessage {
public:
    enum Message {
        kSceneUpdate = 0,
        kBeforeNew = 1,
        kAfterNew = 2,
        kBeforeImport = 3,
        kAfterImport = 4,
        kBeforeOpen = 5,
        kAfterOpen = 6,
        kBeforeFileRead = 7,
        kAfterFileRead = 8,
        kAfterSceneReadAndRecordEdits = 9,
        kBeforeExport = 10,
        kAfterExport = 11,
        kBeforeSave = 12,
        kAfterSave = 13,
        kBeforeReference = 14,
        kAfterReference = 15,
        kBeforeRemoveReference = 16,
        kAfterRemoveReference = 17,
        kBeforeImportReference = 18,
        kAfterImportReference = 19,
        kBeforeExportReference = 20,
        kAfterExportReference = 21,
        kBeforeUnloadReference = 22,
        kAfterUnloadReference = 23,
        kBeforeSoftwareRender = 24,
        kAfterSoftwareRender = 25,
        kBeforeSoftwareFrameRender = 26,
        kAfterSoftwareFrameRender = 27,
        kSoftwareRenderInterrupted = 28,
        kMayaInitialized = 29,
        kMayaExiting = 30,
        kBeforeNewCheck = 31,
        kBeforeOpenCheck = 32,
        kBeforeSaveCheck = 33,
        kBeforeImportCheck = 34,
        kBeforeExportCheck = 35,
        kBeforeLoadReference = 36,
        kAfterLoadReference = 37,
        kBeforeLoadReferenceCheck = 38,
        kBeforeReferenceCheck = 39,
        kBeforeCreateReferenceCheck = kBeforeReferenceCheck,
        kBeforePluginLoad = 40,
        kAfterPluginLoad = 41,
        kBeforePluginUnload = 42,
        kAfterPluginUnload = 43,
        kBeforeCreateReference = 44,
        kAfterCreateReference = 45,
        kExportStarted = 46,
        kBeforeLoadReferenceAndRecordEdits = 47,
        kAfterLoadReferenceAndRecordEdits = 48,
        kBeforeCreateReferenceAndRecordEdits = 49,
        kAfterCreateReferenceAndRecordEdits = 50,
        kLast = 51
    };

    static MCallbackId addCallback(Message msg, MMessage::MBasicFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addCheckCallback(Message msg, MMessage::MCheckFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addCheckFileCallback(Message msg, MMessage::MCheckFileFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addCheckReferenceCallback(Message msg,
        MMessage::MCheckObjectFileFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addReferenceCallback(Message msg, MMessage::MObjectFileFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addConnectionFailedCallback(MMessage::MConnFailFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addNamespaceRenamedCallback(MMessage::MTwoStringFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addStringArrayCallback(Message msg, MMessage::MStringArrayFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
};
