// The animation manipulator tool: its selection context, which keeps vnAnimManipulator
// containers on the selected transforms, and the context command that makes and configures it.
#pragma once

#include <maya/MMessage.h>
#include <maya/MPxContextCommand.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MString.h>
#include <maya/MTime.h>

/// While the tool is active it rebuilds its containers from the active selection whenever the
/// selection changes, the current time changes or one of its settings changes. The settings
/// are shared by every context of the class, and constructing a context resets them.
class vnAnimManipulatorSelectionContext : public MPxSelectionContext {
public:
    vnAnimManipulatorSelectionContext();
    ~vnAnimManipulatorSelectionContext() override;

    void toolOnSetup(MEvent& event) override;
    void toolOffCleanup() override;
    void getClassName(MString& name) const override;

    /// Deletes the containers and makes new ones for the active selection; also the
    /// selection-changed callback (the context as client data).
    static void updateManipulators(void* data);
    static void TimeChangeCallback(MTime& time, void* data);

    void SetTransformMode(int mode);
    void SetRotateMode(int mode);
    void SetPivotMode(int mode);
    void SetCamera(const MString& name);
    void SetDisplayMode(int mode);
    void SetMultiMode(bool value);

    static int m_mode;
    static int m_rotateMode;
    static int m_pivotMode;
    static MString m_camera;
    static int m_displayMode;
    static bool m_multiMode;

private:
    void removeCallbacks();

    MCallbackId m_selectionCallback = 0;
    MCallbackId m_timeCallback = 0;
};

/// vnAnimManipulatorContext [-m U] [-rm U] [-p U] [-c S] [-dm U] [-mm B] [NAME]; -e and -q.
class vnAnimManipulatorContext : public MPxContextCommand {
public:
    vnAnimManipulatorContext();
    static void* creator();

    MStatus doEditFlags() override;
    MStatus doQueryFlags() override;
    MPxContext* makeObj() override;
    MStatus appendSyntax() override;

private:
    vnAnimManipulatorSelectionContext* m_context = nullptr;
};
