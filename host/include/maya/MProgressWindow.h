// The progress window of long operations.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

/// All static. There is one progress window; reserve() takes it (false when it is taken) and
/// endProgress() gives it back. The calls that change it fail unless it was reserved. vnhost
/// has no windows: startProgress, each change of the progress and endProgress write a line on
/// standard error ("TITLE: STATUS 40% (40 of 100)"). It is never cancelled.
class OPENMAYA_EXPORT MProgressWindow {
public:
    static bool reserve();
    static MStatus startProgress();
    static MStatus endProgress();
    static MStatus setProgressRange(const int minValue, const int maxValue);
    static MStatus setProgressMin(const int minValue);
    static MStatus setProgressMax(const int maxValue);
    static MStatus setProgress(const int progress);
    static MStatus advanceProgress(const int amount);
    static MStatus setTitle(const MString& title);
    static MStatus setProgressStatus(const MString& progressStatus);
    static MStatus setInterruptable(const bool value);
    static bool isInterruptable(MStatus* ReturnStatus = nullptr);
    static bool isCancelled(MStatus* ReturnStatus = nullptr);
    static int progress(MStatus* ReturnStatus = nullptr);
    static int progressMin(MStatus* ReturnStatus = nullptr);
    static int progressMax(MStatus* ReturnStatus = nullptr);
    static MString title(MStatus* ReturnStatus = nullptr);
    static MString progressStatus(MStatus* ReturnStatus = nullptr);
    static const char* className();
};
