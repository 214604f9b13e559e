// vnhostClick: a click of the select tool at a pixel of a model panel, and the start-up of the
// interaction area.
#include "command/activeSelection.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "interaction/picking.h"
#include "scene/session.h"
#include "viewport/panel.h"
#include "viewport/sceneDraw.h"
#include "viewport/viewAccess.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

namespace vnhost {

namespace {

constexpr const char* kCommand = "vnhostClick";

/// vnhostClick [-panel name] [-shift] [-ctrl] x y
///
/// Clicks the select tool at pixel (x, y) of the panel (the focused one by default), counted
/// from its bottom-left corner. The nearest object under the cursor is picked and its selection
/// path (a shape's transform) replaces the selection; with -shift it is toggled, with -ctrl
/// removed, with both added. A click that hits nothing clears the selection, or changes nothing
/// with a modifier. Undoable like select. Returns the picked path's name, "" on a miss.
class ClickCommand : public MPxCommand {
public:
    static void* creator() { return new ClickCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        syntax.addFlag("-sh", "-shift");
        syntax.addFlag("-ct", "-ctrl");
        syntax.addArg(MSyntax::kLong);
        syntax.addArg(MSyntax::kLong);
        return syntax;
    }
    bool isUndoable() const override { return true; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (!viewport::Panels::exist())
            return commandError(kCommand, "There are no model panels in batch mode.");
        viewport::Panels& panels = viewport::Panels::instance();
        int index = panels.focusIndex();
        if (parsed.isFlagSet("-p")) {
            const std::string name = parsed.flagArgumentString("-p", 0).str();
            index = panels.indexOf(name);
            if (index < 0)
                return viewport::unknownPanelError(kCommand, name);
        }
        viewport::Panel* panel = panels.at(index);
        const int x = parsed.commandArgumentInt(0, &status);
        const int y = status ? parsed.commandArgumentInt(1, &status) : 0;
        if (!status)
            return commandError(kCommand, "Give the pixel to click as two integers: x y.",
                MStatus::kInvalidParameter);
        if (x < 0 || y < 0 || x >= panel->width() || y >= panel->height())
            return commandError(kCommand,
                "The pixel (" + std::to_string(x) + ", " + std::to_string(y)
                    + ") is outside panel '" + panel->name() + "', which is "
                    + std::to_string(panel->width()) + " by " + std::to_string(panel->height())
                    + " pixels.",
                MStatus::kInvalidParameter);

        M3dView view = M3dViewAccess::make(index);
        std::vector<interaction::PickHit> hits;
        status = interaction::pickObjectsAt(view, x, y, hits);
        if (!status)
            return status;

        const bool shift = parsed.isFlagSet("-sh");
        const bool ctrl = parsed.isFlagSet("-ct");
        m_before = activeSelection();
        m_after = m_before;
        std::string picked;
        if (hits.empty()) {
            if (!shift && !ctrl)
                m_after.clear();
        } else {
            const interaction::PickHit& hit = hits.front();
            MSelectionList item;
            if (hit.items.length() > 0 && hit.component) {
                // The components a hilited shape's UI picked, as it gave them.
                item = hit.items;
                MStringArray names;
                item.getSelectionStrings(names);
                for (unsigned int i = 0; i < names.length(); ++i)
                    picked += std::string(i ? " " : "") + names[i].asChar();
            } else {
                const MDagPath path = interaction::selectionPathOf(hit.path);
                picked = path.partialPathName().asChar();
                item.add(path);
            }
            if (shift && ctrl)
                m_after.merge(item, MSelectionList::kMergeNormal);
            else if (shift)
                m_after.merge(item, MSelectionList::kXORWithList);
            else if (ctrl)
                m_after.merge(item, MSelectionList::kRemoveFromList);
            else
                m_after = item;
        }
        setResult(MString(picked.c_str()));
        return redoIt();
    }
    MStatus redoIt() override
    {
        setActiveSelection(m_after);
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        setActiveSelection(m_before);
        return MStatus::kSuccess;
    }

private:
    MSelectionList m_before;
    MSelectionList m_after;
};

} // namespace

void registerToolCommands();

void registerInteractionCommands()
{
    registerToolCommands();
    viewport::installObjectCapture();
    CommandRegistry::instance().registerBuiltin(
        kCommand, ClickCommand::creator, ClickCommand::newSyntax);
}

} // namespace vnhost
