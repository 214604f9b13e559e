// The session's active selection and hilite lists.
#pragma once

#include <functional>

class MSelectionList;

namespace vnhost {

/// The active selection, in selection order. Change it through setActiveSelection so that
/// listeners hear of it.
const MSelectionList& activeSelection();
/// Replaces the active selection; listeners are called when it changed.
void setActiveSelection(const MSelectionList& list);

/// The hilite list (objects whose components are shown for selection).
const MSelectionList& hiliteList();
void setHiliteList(const MSelectionList& list);

/// Listeners are called after every change of the active selection (the selection-changed
/// message uses one). Returns an id for removeSelectionListener.
int addSelectionListener(std::function<void()> listener);
void removeSelectionListener(int id);

/// From now on a node's deletion takes it (and every path through it) out of the active list
/// at once, telling the listeners, as the real host does. Called at start-up.
void installSelectionUpkeep();

} // namespace vnhost
