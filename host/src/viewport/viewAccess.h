// Internal access to the panel an M3dView refers to.
#pragma once

#include "viewport/panel.h"

#include <maya/M3dView.h>

/// Builds views on a panel index and reads a view's panel (M3dView keeps it private).
struct M3dViewAccess {
    static M3dView make(int panelIndex)
    {
        M3dView view;
        view.m_panel = panelIndex;
        return view;
    }
    static int index(const M3dView& view) { return view.m_panel; }
    /// The view's panel, or null for a view on no panel.
    static vnhost::viewport::Panel* panel(const M3dView& view)
    {
        return vnhost::viewport::Panels::instance().at(view.m_panel);
    }
};
