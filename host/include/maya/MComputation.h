// A long computation the user may interrupt, with its progress.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

/// With showProgressBar, progress lines go to standard error as MProgressWindow's do. vnhost
/// has no interactive user to press Escape: isInterruptRequested() is always false.
class OPENMAYA_EXPORT MComputation {
public:
    MComputation();
    virtual ~MComputation();
    void beginComputation(
        bool showProgressBar = false, bool isInterruptable = true, bool useWaitCursor = true);
    bool isInterruptRequested();
    void endComputation();
    MStatus setProgressRange(const int minValue, const int maxValue);
    MStatus setProgress(const int amount);
    MStatus setProgressStatus(const MString& status);
    int progressMin(MStatus* ReturnStatus = nullptr) const;
    int progressMax(MStatus* ReturnStatus = nullptr) const;
    int progress(MStatus* ReturnStatus = nullptr) const;
    static const char* className();

private:
    bool m_running = false;
    bool m_showing = false;
    int m_min = 0, m_max = 100, m_progress = 0;
    MString m_status;
};
