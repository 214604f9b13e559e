// MItSelectionList: walking a selection list, optionally only items of one type.
#include "command/selectionListData.h"

#include <maya/MDagPath.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MStringArray.h>

namespace {

// Steps an index over the items of a selection list and hands out the current one as a node, DAG
// path, plug or string. The constructor prunes dead items and moves to the first match; next(),
// reset() and setFilter() rely on skipFiltered() too, so the index rests on a matching item or at
// the end. The getters leave the index alone and answer kFailure once the walk is over.
void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

} // namespace

MItSelectionList::MItSelectionList(
    const MSelectionList& list, MFn::Type filter, MStatus* ReturnStatus)
    : m_list(list), m_filter(filter)
{
    // This class prunes only here. An item that dies during the walk keeps its slot, so the index
    // stays true, and getDependNode(), getDagPath() and getPlug() refuse it through isAlive().
    m_list.data().prune();
    skipFiltered();
    setStatus(ReturnStatus, MStatus::kSuccess);
}

MItSelectionList::~MItSelectionList() = default;

void MItSelectionList::skipFiltered()
{
    const auto& items = m_list.data().items;
    // kInvalid stands for no filter, so the index stays where it is.
    if (m_filter == MFn::kInvalid)
        return;
    // The test is on the item's node, so a plug passes when its owning node matches. With a
    // transform at 0 and a mesh at 1, the filter kMesh moves the index from 0 to 1.
    while (m_index < items.size() && !items[m_index].node.hasFn(m_filter))
        ++m_index;
}

bool MItSelectionList::isDone(MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_index >= m_list.data().items.size();
}

MStatus MItSelectionList::next()
{
    // Fails only when the walk was already over. With two unfiltered items, the second call moves
    // the index from 1 to 2 and succeeds, and the third fails.
    if (m_index >= m_list.data().items.size())
        return MStatus::kFailure;
    ++m_index;
    skipFiltered();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::reset()
{
    m_index = 0;
    skipFiltered();
    return MStatus::kSuccess;
}

MStatus MItSelectionList::getDependNode(MObject& depNode)
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size())
        return MStatus::kFailure;
    if (!items[m_index].isAlive())
        return MStatus::kFailure;
    depNode = items[m_index].node;
    return MStatus::kSuccess;
}

MStatus MItSelectionList::getDagPath(MDagPath& dagPath, MObject& component)
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size())
        return MStatus::kFailure;
    const vnhost::SelectionItem& item = items[m_index];
    if (item.kind != vnhost::SelectionItem::Kind::Dag || !item.isAlive())
        return MStatus::kFailure;
    dagPath = item.path;
    // A caller may pass the shared null object to say it wants no component; writing to it would
    // change it for everyone.
    if (&component != &MObject::kNullObj)
        component = item.component;
    return MStatus::kSuccess;
}

MStatus MItSelectionList::getDagPath(MDagPath& dagPath)
{
    MObject component;
    return getDagPath(dagPath, component);
}

MStatus MItSelectionList::getPlug(MPlug& plug)
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size())
        return MStatus::kFailure;
    const vnhost::SelectionItem& item = items[m_index];
    if (item.kind != vnhost::SelectionItem::Kind::Plug || !item.isAlive())
        return MStatus::kFailure;
    plug = item.plug;
    return MStatus::kSuccess;
}

MStatus MItSelectionList::getStrings(MStringArray& array)
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size())
        return MStatus::kFailure;
    array.clear();
    // A dead item gives an empty array and still kSuccess, unlike the other getters.
    if (items[m_index].isAlive())
        array.append(MString(items[m_index].text()));
    return MStatus::kSuccess;
}

MItSelectionList::selItemType MItSelectionList::itemType(MStatus* ReturnStatus)
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return kUnknownItem;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    switch (items[m_index].kind) {
    case vnhost::SelectionItem::Kind::Dag: return kDagSelectionItem;
    case vnhost::SelectionItem::Kind::Node: return kDNselectionItem;
    case vnhost::SelectionItem::Kind::Plug: return kPlugSelectionItem;
    }
    return kUnknownItem;
}

MStatus MItSelectionList::setFilter(MFn::Type filter)
{
    m_filter = filter;
    // The old position may not match the new filter, so the walk starts again.
    return reset();
}

bool MItSelectionList::hasComponents(MStatus* ReturnStatus) const
{
    const auto& items = m_list.data().items;
    if (m_index >= items.size()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return !items[m_index].component.isNull();
}
