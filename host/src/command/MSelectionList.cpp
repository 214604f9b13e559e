// MSelectionList: an ordered list of selected nodes, DAG paths and plugs.
#include "command/selectionListData.h"
#include "dg/scene.h"
#include "dg/value.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <algorithm>

namespace vnhost {

namespace {

// Keeps an ordered selection list, turns text into its items and items back into text. A
// SelectionItem comes from ofNode(), ofPath() or ofPlug(), and SelectionListData holds the items,
// using sameAs() to find duplicates. MSelectionList wraps that data: its methods prune dead items
// before they use an index or compare, so positions count live items only. Names go through
// resolveSelectionText(), which tries components, plugs, wildcards and plain node names.
// Components are resolved and named by the hooks kept here, and without hooks an item is named by
// its path alone.
ComponentSelectionHooks& componentHooks()
{
    // Built on the first call, and returned by reference so that setComponentSelectionHooks() can
    // replace its contents.
    static ComponentSelectionHooks hooks;
    return hooks;
}

} // namespace

SelectionItem SelectionItem::ofNode(const MObject& node)
{
    // A DAG node is selected through a path to it, so that getDagPath works for it.
    if (node.hasFn(MFn::kDagNode)) {
        MDagPath path;
        // If no path is found, the node is kept as a plain Node item, and getDagPath() fails for
        // it.
        if (MDagPath::getAPathTo(node, path))
            return ofPath(path, MObject::kNullObj);
    }
    SelectionItem item;
    item.kind = Kind::Node;
    item.node = node;
    return item;
}

// Fills `node` from the path as well. The three makers all set it, so liveness, filters and node
// lookups work without asking for the kind.
SelectionItem SelectionItem::ofPath(const MDagPath& path, const MObject& component)
{
    SelectionItem item;
    item.kind = Kind::Dag;
    item.node = path.node();
    item.path = path;
    item.component = component;
    return item;
}

SelectionItem SelectionItem::ofPlug(const MPlug& plug)
{
    SelectionItem item;
    item.kind = Kind::Plug;
    // The owning node decides whether the plug's item is alive.
    item.node = plug.node();
    item.plug = plug;
    return item;
}

bool SelectionItem::isAlive() const
{
    // The null test comes first because get() is followed through its pointer.
    if (node.isNull() || !node.get()->isAlive())
        return false;
    // A node can outlive a path to it, for instance when it is moved under another parent, so a
    // DAG item needs both to be good.
    return kind != Kind::Dag || path.isValid();
}

bool SelectionItem::sameAs(const SelectionItem& other) const
{
    // Kinds are never mixed: a node and a plug on that node are two different items.
    if (kind != other.kind || node != other.node)
        return false;
    switch (kind) {
    case Kind::Node: return true;
    // Two instances of one shape share the node but differ in path, so they are separate items. So
    // are two different components on the same path.
    case Kind::Dag: return path == other.path && component == other.component;
    case Kind::Plug: return plug == other.plug;
    }
    return false;
}

// Gives one name per item, even when a component has several; texts() gives them all.
std::string SelectionItem::text() const
{
    switch (kind) {
    case Kind::Node: return MFnDependencyNode(node).name().str();
    case Kind::Dag:
        // This condition is the reverse of the early return in texts(). The two methods call each
        // other, and changing one condition alone could make them recurse without end. front() is
        // valid because texts() returns at least one name.
        if (!component.isNull() && componentHooks().suffixes)
            return texts().front();
        return path.partialPathName().str();
    case Kind::Plug: return plug.name().str();
    }
    return {};
}

void setComponentSelectionHooks(const ComponentSelectionHooks& hooks)
{
    componentHooks() = hooks;
}

std::vector<std::string> SelectionItem::texts() const
{
    if (kind != Kind::Dag || component.isNull() || !componentHooks().suffixes)
        return {text()};
    // A component is named through its shape's transform, as the user typed it.
    MDagPath owner = path;
    // With the path pCube1|pCubeShape1 the shape is popped, and a suffix f[3] gives pCube1.f[3].
    // The length test keeps a one-node path from being popped to nothing.
    if (owner.length() > 1 && owner.node().hasFn(MFn::kShape))
        owner.pop();
    const std::string prefix = owner.partialPathName().str() + ".";
    std::vector<std::string> names;
    for (const std::string& suffix : componentHooks().suffixes(component))
        names.push_back(prefix + suffix);
    // When the hook gives no suffix, the path's own name stands in, so the result is not empty.
    if (names.empty())
        names.push_back(path.partialPathName().str());
    return names;
}

void SelectionListData::prune()
{
    // remove_if keeps the order of the live items and moves them forward, so the indexes after a
    // dead item shift down.
    items.erase(std::remove_if(items.begin(), items.end(),
                    [](const SelectionItem& item) { return !item.isAlive(); }),
        items.end());
}

// Compares with sameAs() from the front and gives -1 when nothing matches.
int SelectionListData::indexOf(const SelectionItem& item) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].sameAs(item))
            return static_cast<int>(i);
    return -1;
}

void SelectionListData::add(const SelectionItem& item)
{
    // An item already in the list keeps its place and is not added twice.
    if (indexOf(item) < 0)
        items.push_back(item);
}

void SelectionListData::remove(const SelectionItem& item)
{
    const int index = indexOf(item);
    if (index >= 0)
        items.erase(items.begin() + index);
}

// Removing and adding again does not restore the order: toggling A in [A, B] gives [B], and
// toggling it once more gives [B, A].
void SelectionListData::toggle(const SelectionItem& item)
{
    const int index = indexOf(item);
    if (index >= 0)
        items.erase(items.begin() + index);
    else
        items.push_back(item);
}

bool hasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool matchesPattern(const std::string& pattern, const std::string& name)
{
    // Iterative glob match with backtracking to the last star.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    // For the pattern a*c and the name abcc, the star first stands for nothing, then for b. That
    // leaves the last c over, so the star takes bc, and the final c matches.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and the place in the name where its text starts; the star begins
            // by matching nothing.
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // A mismatch after a star: let the star take one more character and try the rest of
            // the pattern again from there. Only the latest star needs this, as an earlier one
            // gains nothing by growing.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so a* accepts the name a. Any other leftover
    // makes the match fail.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The world node is left out, so the pattern * does not select it.
bool isListable(const MObject& node)
{
    return !node.isNull() && node.get()->isAlive() && node.apiType() != MFn::kWorld;
}

// Appends what it finds to `items` and leaves earlier entries there. `error` may be null, and then
// no message is built.
MStatus resolveSelectionText(
    const std::string& text, std::vector<SelectionItem>& items, std::string* error)
{
    auto noMatch = [&]() {
        if (error)
            *error = Scene::instance().lookupError(text);
        return MStatus::kInvalidParameter;
    };
    if (text.empty())
        return noMatch();
    Scene& scene = Scene::instance();
    // The dot is looked for before wildcards, so text such as pCube1.f[*] goes to the component
    // hook or the plug lookup and is not matched against node names.
    if (text.find('.') != std::string::npos) {
        MStatus componentStatus;
        // The hook returns true when it has dealt with the text, and its status is then final,
        // even a failure. On false the text is tried as a plug.
        if (componentHooks().resolve
            && componentHooks().resolve(text, items, error, componentStatus))
            return componentStatus;
        MPlug plug;
        std::string plugError;
        if (!scene.resolvePlug(text, plug, &plugError)) {
            // The scene's own explanation is preferred; the general message is used only when it
            // gave none.
            if (error)
                *error = plugError.empty() ? "No object matches name: '" + text + "'." : plugError;
            return MStatus::kInvalidParameter;
        }
        items.push_back(SelectionItem::ofPlug(plug));
        return MStatus::kSuccess;
    }
    if (hasWildcard(text)) {
        // The vector may already hold items from the caller, so success is measured by growth and
        // not by whether it is empty.
        const size_t before = items.size();
        for (const MObject& node : scene.nodes()) {
            if (!isListable(node))
                continue;
            // The pattern is matched against the node's name, not its path.
            if (matchesPattern(text, MFnDependencyNode(node).name().str()))
                items.push_back(SelectionItem::ofNode(node));
        }
        return items.size() > before ? MStatus::kSuccess : noMatch();
    }
    const MObject node = scene.findNode(text);
    // Also catches a name that was not found, because a null object is not listable.
    if (!isListable(node))
        return noMatch();
    items.push_back(SelectionItem::ofNode(node));
    return MStatus::kSuccess;
}

} // namespace vnhost

namespace {

using vnhost::SelectionItem;

void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

// Null is tested before the node is reached through get(). Callers run this before hasFn().
bool usable(const MObject& object)
{
    return !object.isNull() && object.get()->isAlive();
}

} // namespace

MSelectionList::MSelectionList() : m_data(std::make_unique<vnhost::SelectionListData>()) { }

// Copies the items into data of its own, so later changes to one list do not reach the other. A
// copy constructor has to be written because a unique_ptr cannot be copied.
MSelectionList::MSelectionList(const MSelectionList& src)
    : m_data(std::make_unique<vnhost::SelectionListData>(*src.m_data))
{
}

MSelectionList::~MSelectionList() = default;

MSelectionList& MSelectionList::operator=(const MSelectionList& other)
{
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}

MStatus MSelectionList::clear()
{
    m_data->items.clear();
    return MStatus::kSuccess;
}

bool MSelectionList::isEmpty(MStatus* ReturnStatus) const
{
    // Counts through length(), so a list whose items have all died is empty.
    return length(ReturnStatus) == 0;
}

unsigned int MSelectionList::length(MStatus* ReturnStatus) const
{
    // Pruning is possible in a const method because m_data is a pointer and its target is not
    // const. A count taken earlier can be too high if nodes have died since.
    m_data->prune();
    setStatus(ReturnStatus, MStatus::kSuccess);
    return static_cast<unsigned int>(m_data->items.size());
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& depNode) const
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    // Works for the three kinds of item, a plug giving its owning node.
    depNode = m_data->items[index].node;
    return MStatus::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& dagPath, MObject& component) const
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    const SelectionItem& item = m_data->items[index];
    // A bad index gives kInvalidParameter, while an item of the wrong kind gives kFailure, so a
    // caller can tell the end of the list from an item to skip.
    if (item.kind != SelectionItem::Kind::Dag)
        return MStatus::kFailure;
    dagPath = item.path;
    // The shared null default must stay null.
    if (&component != &MObject::kNullObj)
        component = item.component;
    return MStatus::kSuccess;
}

MStatus MSelectionList::getPlug(unsigned int index, MPlug& plug) const
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    const SelectionItem& item = m_data->items[index];
    if (item.kind != SelectionItem::Kind::Plug)
        return MStatus::kFailure;
    plug = item.plug;
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MObject& object, const bool)
{
    if (!usable(object) || !object.hasFn(MFn::kDependencyNode))
        return MStatus::kInvalidParameter;
    m_data->prune();
    m_data->add(SelectionItem::ofNode(object));
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& object, const MObject& component, const bool)
{
    // An empty path names no node, so it is refused along with an invalid one.
    if (!object.isValid() || object.length() == 0)
        return MStatus::kInvalidParameter;
    m_data->prune();
    m_data->add(SelectionItem::ofPath(object, component));
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MString& matchString, const bool)
{
    std::vector<SelectionItem> items;
    // Text is resolved into a separate vector first, so a name that fails leaves the list
    // unchanged. No error text is asked for; the caller gets only the status.
    const MStatus status = vnhost::resolveSelectionText(matchString.str(), items, nullptr);
    if (!status)
        return status;
    m_data->prune();
    for (const SelectionItem& item : items)
        m_data->add(item);
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MPlug& plug, const bool)
{
    if (plug.isNull() || !usable(plug.node()))
        return MStatus::kInvalidParameter;
    m_data->prune();
    m_data->add(SelectionItem::ofPlug(plug));
    return MStatus::kSuccess;
}

MStatus MSelectionList::add(const MUuid&, bool)
{
    return MStatus::kNotImplemented;
}

MStatus MSelectionList::remove(unsigned int index)
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    m_data->items.erase(m_data->items.begin() + index);
    return MStatus::kSuccess;
}

MStatus MSelectionList::replace(unsigned int index, const MObject& item)
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    if (!usable(item) || !item.hasFn(MFn::kDependencyNode))
        return MStatus::kInvalidParameter;
    // The new item takes over the slot, so the items after it keep their indexes.
    m_data->items[index] = SelectionItem::ofNode(item);
    return MStatus::kSuccess;
}

MStatus MSelectionList::replace(unsigned int index, const MDagPath& item, const MObject& component)
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    if (!item.isValid() || item.length() == 0)
        return MStatus::kInvalidParameter;
    m_data->items[index] = SelectionItem::ofPath(item, component);
    return MStatus::kSuccess;
}

bool MSelectionList::hasItem(const MObject& item, MStatus* ReturnStatus) const
{
    m_data->prune();
    setStatus(ReturnStatus, MStatus::kSuccess);
    for (const SelectionItem& entry : m_data->items)
        if (entry.node == item)
            return true;
    return false;
}

bool MSelectionList::hasItem(
    const MDagPath& item, const MObject& component, MStatus* ReturnStatus) const
{
    m_data->prune();
    setStatus(ReturnStatus, MStatus::kSuccess);
    if (!item.isValid())
        return false;
    // Path and component must both match. If only some faces of a shape are listed, asking with a
    // null component gives false here but true from hasItemPartly().
    return m_data->indexOf(SelectionItem::ofPath(item, component)) >= 0;
}

bool MSelectionList::hasItemPartly(
    const MDagPath& item, const MObject& component, MStatus* ReturnStatus) const
{
    m_data->prune();
    setStatus(ReturnStatus, MStatus::kSuccess);
    if (!item.isValid())
        return false;
    // A null component accepts whatever entry lies on the path; otherwise the components must be
    // equal, and overlapping ones do not count.
    for (const SelectionItem& entry : m_data->items)
        if (entry.kind == SelectionItem::Kind::Dag && entry.path == item
            && (component.isNull() || entry.component == component))
            return true;
    return false;
}

MStatus MSelectionList::toggle(const MDagPath& item, const MObject& component)
{
    if (!item.isValid() || item.length() == 0)
        return MStatus::kInvalidParameter;
    m_data->prune();
    m_data->toggle(SelectionItem::ofPath(item, component));
    return MStatus::kSuccess;
}

MStatus MSelectionList::merge(const MSelectionList& other, const MergeStrategy strategy)
{
    m_data->prune();
    other.m_data->prune();
    // A copy: `other` may be this list.
    const std::vector<SelectionItem> items = other.m_data->items;
    for (const SelectionItem& item : items) {
        // Merging [B, C] into [A, B] gives [A, B, C] normally, [A, C] with kXORWithList and [A]
        // with kRemoveFromList. An unknown strategy fails at the first item, before anything has
        // changed.
        switch (strategy) {
        case kMergeNormal: m_data->add(item); break;
        case kXORWithList: m_data->toggle(item); break;
        case kRemoveFromList: m_data->remove(item); break;
        default: return MStatus::kInvalidParameter;
        }
    }
    return MStatus::kSuccess;
}

MStatus MSelectionList::merge(
    const MDagPath& object, const MObject& component, const MergeStrategy strategy)
{
    if (!object.isValid() || object.length() == 0)
        return MStatus::kInvalidParameter;
    // Wraps the path in a list of one, so that the strategies are handled in one place.
    MSelectionList single;
    single.add(object, component);
    return merge(single, strategy);
}

MStatus MSelectionList::intersect(const MSelectionList& other, bool)
{
    m_data->prune();
    other.m_data->prune();
    // Survivors keep this list's order. They are gathered apart and stored after the loop, since
    // `other` may be this same list and is still being searched.
    std::vector<SelectionItem> kept;
    for (const SelectionItem& item : m_data->items)
        if (other.m_data->indexOf(item) >= 0)
            kept.push_back(item);
    m_data->items = std::move(kept);
    return MStatus::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& array) const
{
    m_data->prune();
    array.clear();
    for (const SelectionItem& item : m_data->items)
        for (const std::string& text : item.texts())
            array.append(MString(text.c_str()));
    return MStatus::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& array) const
{
    m_data->prune();
    if (index >= m_data->items.size())
        return MStatus::kInvalidParameter;
    // Cleared only once the index is known to be good, so a failed call leaves the array as it
    // was.
    array.clear();
    for (const std::string& text : m_data->items[index].texts())
        array.append(MString(text.c_str()));
    return MStatus::kSuccess;
}
