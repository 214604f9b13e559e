// A record of animation curve edits that can be undone and redone.
#pragma once

#include <maya/MStatus.h>

#include <memory>

namespace vnhost {
struct AnimCurveChangeRecord;
struct AnimCurveChangeAccess;
} // namespace vnhost

/// Pass one to MFnAnimCurve's edits to record them. undoIt puts every curve it touched back as it
/// was before its first recorded edit (latest edit first); redoIt carries the edits out again.
/// Each undo or redo dirties the curves' outputs and sends the curve-edited messages.
class OPENMAYA_EXPORT MAnimCurveChange {
public:
    MAnimCurveChange(MStatus* ReturnStatus = nullptr);
    virtual ~MAnimCurveChange();
    MAnimCurveChange(const MAnimCurveChange&) = delete;
    MAnimCurveChange& operator=(const MAnimCurveChange&) = delete;

    MStatus undoIt();
    MStatus redoIt();
    /// Whether nothing has been recorded.
    bool isEmpty() const;

private:
    friend struct vnhost::AnimCurveChangeAccess;
    std::unique_ptr<vnhost::AnimCurveChangeRecord> m_record;
};
