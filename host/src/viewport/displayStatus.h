// Display status of the scene's objects (from the selection, templating and visibility) and the
// colours the views draw each status with.
#pragma once

#include <maya/M3dView.h>
#include <maya/MColor.h>

#include <memory>

class MDagPath;

namespace vnhost::viewport {

/// A palette entry: the table and the index in it.
struct PaletteEntry {
    M3dView::ColorTable table = M3dView::kDormantColors;
    unsigned int index = 0;
};

/// What is drawn: unselected meshes and locators differ in colour (black and navy wireframes);
/// every other status draws both alike.
enum class DrawnKind { Locator, Mesh };

/// The palette entry an object of that status is drawn with (MPxLocatorNode::color answers the
/// locator's). kTemplateColor entries have index 0: that table has one colour.
PaletteEntry statusPaletteEntry(M3dView::DisplayStatus status, DrawnKind kind = DrawnKind::Locator);

/// The colour of that entry in the host's palette (viewport/palette.h); host/README.md lists
/// them per status.
MColor statusColor(M3dView::DisplayStatus status, DrawnKind kind = DrawnKind::Locator);

/// The display status of the object at `path`, as a view draws it:
///   kInvisible       visibility off on it or an ancestor (not drawn); intermediate objects
///                    answer kIntermediateObject.
///   kLead            the last selected object;
///   kActive          another selected object;
///   kActiveTemplate  a selected object that is templated;
///   kTemplate        template on, on it or an ancestor;
///   kHilite          hilited (component mode);
///   kActiveAffected  a shape downstream, through DG connections, of a selected node;
///   kDormant         anything else.
/// A path counts as selected when it or one of its ancestors is on the active list, so
/// selecting a transform makes its shapes active (the lead one when it was selected last).
/// The cost is one walk of the selection and of the path's ancestors, plus a bounded walk of
/// connections downstream of the selected nodes.
M3dView::DisplayStatus displayStatusOf(const MDagPath& path);

/// As displayStatusOf for many paths of one pass: the selection and the affected set are
/// gathered once when the pass starts and reused for every object.
class DisplayStatusQuery {
public:
    DisplayStatusQuery();
    ~DisplayStatusQuery();
    DisplayStatusQuery(const DisplayStatusQuery&) = delete;
    DisplayStatusQuery& operator=(const DisplayStatusQuery&) = delete;

    M3dView::DisplayStatus statusOf(const MDagPath& path) const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace vnhost::viewport
