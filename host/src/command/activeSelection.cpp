// The session's active selection and hilite lists.
#include "command/activeSelection.h"

#include "command/selectionListData.h"
#include "dg/callbacks.h"

#include <maya/MMessage.h>
#include <maya/MSelectionList.h>

#include <map>

namespace vnhost {
namespace {

// Holds the active selection and the hilite list in one static record and tells listeners when the
// active one changes. setActiveSelection compares the new list with the old one, stores it, calls
// the listeners and then sends the SelectionChanged event, so both find the new list in place.
// Once installSelectionUpkeep has run, a node's removal reaches dropDeletedNode, which rebuilds
// the list without that node and goes through the same setter. Changes to the hilite list tell
// nobody.
struct Lists {
    MSelectionList active;
    MSelectionList hilite;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

Lists& lists()
{
    static Lists s_lists;
    return s_lists;
}

bool sameItems(const MSelectionList& a, const MSelectionList& b)
{
    const auto& left = a.data().items;
    const auto& right = b.data().items;
    if (left.size() != right.size())
        return false;
    // Items are compared place by place, so the same items in another order count as a change.
    for (size_t i = 0; i < left.size(); ++i)
        if (!left[i].sameAs(right[i]))
            return false;
    return true;
}

} // namespace

const MSelectionList& activeSelection()
{
    Lists& all = lists();
    // The returned reference is to the live list, so its content changes with the next
    // setActiveSelection.
    all.active.data().prune();
    return all.active;
}

void setActiveSelection(const MSelectionList& list)
{
    Lists& all = lists();
    // Both lists are pruned before they are compared, so a difference that pruning takes away is
    // not announced as a change.
    all.active.data().prune();
    MSelectionList next = list;
    next.data().prune();
    if (sameItems(all.active, next))
        return;
    all.active = next;
    // A copy: a listener may add or remove listeners.
    const auto listeners = all.listeners;
    for (const auto& [id, listener] : listeners)
        listener();
    messages::event("SelectionChanged");
}

const MSelectionList& hiliteList()
{
    Lists& all = lists();
    all.hilite.data().prune();
    return all.hilite;
}

void setHiliteList(const MSelectionList& list)
{
    lists().hilite = list;
    lists().hilite.data().prune();
}

int addSelectionListener(std::function<void()> listener)
{
    Lists& all = lists();
    const int id = all.nextListener++;
    all.listeners.emplace(id, std::move(listener));
    return id;
}

void removeSelectionListener(int id)
{
    lists().listeners.erase(id);
}

namespace {

bool involves(const SelectionItem& item, const MObject& node)
{
    if (item.node == node)
        return true;
    // A DAG item also counts when the node lies anywhere along its path, so deleting a parent
    // drops its selected descendants.
    if (item.kind == SelectionItem::Kind::Dag)
        for (const MObject& above : item.path.nodes())
            if (above == node)
                return true;
    return false;
}

void dropDeletedNode(MObject& node, void*)
{
    const MSelectionList& active = lists().active;
    const auto& items = active.data().items;
    bool found = false;
    for (const SelectionItem& item : items)
        found = found || involves(item, node);
    if (!found)
        return;
    // `items` refers to the live list, so the survivors are gathered in a list of their own, in
    // their old order.
    MSelectionList next;
    for (const SelectionItem& item : items)
        if (!involves(item, node))
            next.data().items.push_back(item);
    setActiveSelection(next);
}

} // namespace

void installSelectionUpkeep()
{
    // Makes a second call do nothing; otherwise one removal would run dropDeletedNode twice.
    static bool s_installed = false;
    if (s_installed)
        return;
    s_installed = true;
    // The static_cast makes the compiler check the callback's signature before the type is lost in
    // the untyped pointer.
    Callbacks::instance().add(topic::kNodeRemoved,
        reinterpret_cast<const void*>(static_cast<MMessage::MNodeFunction>(dropDeletedNode)),
        nullptr);
}

} // namespace vnhost
