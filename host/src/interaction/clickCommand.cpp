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
constexpr const char* kMarqueeCommand = "vnhostMarquee";

/// vnhostClick [-panel name] [-shift] [-ctrl] x y
///
/// Clicks the select tool at pixel (x, y) of the panel (the focused one by default), counted
/// from its bottom-left corner. The nearest object under the cursor is picked and its selection
/// path (a shape's transform) replaces the selection; with -shift it is toggled, with -ctrl
/// removed, with both added. A click that hits nothing clears the selection, or changes nothing
/// with a modifier. Undoable like select. Returns the picked path's name, "" on a miss.
///
/// vnhostMarquee [-panel name] [-shift] [-ctrl] x0 y0 x1 y1
///
/// The select tool's marquee: everything drawn in the rectangle with those corners, in the
/// order drawn, with the click's modifiers applied to each. Returns the picked names.
class ClickCommand : public MPxCommand {
public:
    explicit ClickCommand(bool marquee) : m_marquee(marquee) { }
    static void* creator() { return new ClickCommand(false); }
    static void* marqueeCreator() { return new ClickCommand(true); }
    static MSyntax syntaxWith(int pixels)
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        syntax.addFlag("-sh", "-shift");
        syntax.addFlag("-ct", "-ctrl");
        for (int i = 0; i < pixels; ++i)
            syntax.addArg(MSyntax::kLong);
        return syntax;
    }
    static MSyntax newSyntax() { return syntaxWith(2); }
    static MSyntax marqueeSyntax() { return syntaxWith(4); }
    bool isUndoable() const override { return true; }

    MStatus doIt(const MArgList& args) override
    {
        const char* const name = m_marquee ? kMarqueeCommand : kCommand;
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (!viewport::Panels::exist())
            return commandError(name, "There are no model panels in batch mode.");
        viewport::Panels& panels = viewport::Panels::instance();
        int index = panels.focusIndex();
        if (parsed.isFlagSet("-p")) {
            const std::string panelName = parsed.flagArgumentString("-p", 0).str();
            index = panels.indexOf(panelName);
            if (index < 0)
                return viewport::unknownPanelError(name, panelName);
        }
        viewport::Panel* panel = panels.at(index);
        const unsigned int count = m_marquee ? 4 : 2;
        int pixel[4] = {0, 0, 0, 0};
        for (unsigned int i = 0; i < count && status; ++i)
            pixel[i] = parsed.commandArgumentInt(i, &status);
        if (!status)
            return commandError(name,
                m_marquee ? "Give the marquee's corners as four integers: x0 y0 x1 y1."
                          : "Give the pixel to click as two integers: x y.",
                MStatus::kInvalidParameter);
        for (unsigned int i = 0; i < count; i += 2) {
            const int x = pixel[i], y = pixel[i + 1];
            if (x < 0 || y < 0 || x >= panel->width() || y >= panel->height())
                return commandError(name,
                    "The pixel (" + std::to_string(x) + ", " + std::to_string(y)
                        + ") is outside panel '" + panel->name() + "', which is "
                        + std::to_string(panel->width()) + " by " + std::to_string(panel->height())
                        + " pixels.",
                    MStatus::kInvalidParameter);
        }

        M3dView view = M3dViewAccess::make(index);
        std::vector<interaction::PickHit> hits;
        status = m_marquee
            ? interaction::pickObjectsIn(view, pixel[0], pixel[1], pixel[2], pixel[3], hits)
            : interaction::pickObjectsAt(view, pixel[0], pixel[1], hits);
        if (!status)
            return status;
        // A click takes the nearest hit only.
        if (!m_marquee && hits.size() > 1)
            hits.resize(1);

        const bool shift = parsed.isFlagSet("-sh");
        const bool ctrl = parsed.isFlagSet("-ct");
        m_before = activeSelection();
        m_after = m_before;
        MSelectionList items;
        for (const interaction::PickHit& hit : hits) {
            if (hit.items.length() > 0 && hit.component)
                // The components a hilited shape's UI picked, as it gave them.
                items.merge(hit.items);
            else
                items.add(interaction::selectionPathOf(hit.path));
        }
        MStringArray names;
        items.getSelectionStrings(names);
        std::string picked;
        for (unsigned int i = 0; i < names.length(); ++i)
            picked += std::string(i ? " " : "") + names[i].asChar();
        if (items.length() == 0) {
            if (!shift && !ctrl)
                m_after.clear();
        } else if (shift && ctrl) {
            m_after.merge(items, MSelectionList::kMergeNormal);
        } else if (shift) {
            m_after.merge(items, MSelectionList::kXORWithList);
        } else if (ctrl) {
            m_after.merge(items, MSelectionList::kRemoveFromList);
        } else {
            m_after = items;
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
    const bool m_marquee;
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
    CommandRegistry::instance().registerBuiltin(
        kMarqueeCommand, ClickCommand::marqueeCreator, ClickCommand::marqueeSyntax);
}

} // namespace vnhost
